/*
 * Puts a plug-in's editor view into an X11 window and serves as that view's frame. Opening and
 * closing run as tasks on the host's UI thread while the caller waits. The order is view, display
 * connection, window, frame, then attach; closing detaches and releases the view before the window
 * and the connection go. A preparation that fails part-way leaves through the same closing code,
 * so a non-null view marks a completed preparation. Resize requests from the view come back
 * through the frame and end in onSize.
 */
#include "plugin/barehost/EditorWindow.h"

#include "plugin/barehost/HostThread.h"

#include <X11/Xlib.h>

#include <mutex>

namespace BareHost
{

namespace
{
Display* asDisplay (void* display)
{
    return static_cast<Display*> (display);
}

// Xlib keeps one error handler for the whole process, so the count is shared by every
// EditorWindow. It is atomic because an error is reported on whichever thread is using the failing
// connection.
std::atomic<int> xErrors { 0 };

// Xlib ignores the value returned; that the handler returns at all is what lets the process go on.
int countXError (Display*, XErrorEvent*)
{
    ++xErrors;
    return 0;
}

void installHostXErrorHandler()
{
    // Later windows do not install the handler again, so one that was set in the meantime stays in
    // place.
    static std::once_flag installed;
    std::call_once (installed, [] { XSetErrorHandler (countXError); });
}
} // namespace

EditorWindow::EditorWindow (Steinberg::Vst::IEditController& controllerToUse, HostThread& uiThread,
                            Placement placementToUse)
    : controller (controllerToUse), ui (uiThread), placement (placementToUse)
{
}

// Waits for the UI thread unless it runs there, so that thread must still be able to take tasks.
// After an earlier close() it finds nothing left to do.
EditorWindow::~EditorWindow()
{
    close();
}

bool EditorWindow::open()
{
    bool opened = false;
    // The task may refer to the local because runAndWait returns after the task has run. A failed
    // preparation skips attach(), which keeps its reason in failure.
    ui.runAndWait ([this, &opened] { opened = prepareOnUiThread() && attach(); });
    return opened;
}

bool EditorWindow::prepare()
{
    bool prepared = false;
    ui.runAndWait ([this, &prepared] { prepared = prepareOnUiThread(); });
    return prepared;
}

bool EditorWindow::attach()
{
    using namespace Steinberg;
    // Without a successful preparation there is nothing to attach; failure is left as it was.
    if (view == nullptr || window == 0)
        return false;

    // The window's number itself travels in the pointer argument; it is not an address to read
    // from.
    if (view->attached (reinterpret_cast<void*> (window), kPlatformTypeX11EmbedWindowID) != kResultOk)
    {
        failure = "the view did not attach to the window";
        return false;
    }

    attached = true;
    return true;
}

void EditorWindow::remove()
{
    // The exchange clears the flag as it reads it, so a remove() made by the test and the one in
    // closeOnUiThread() give a single removed() for each successful attach.
    if (view != nullptr && attached.exchange (false))
        view->removed();
}

Steinberg::tresult EditorWindow::setContentScale (float factor)
{
    // A successful queryInterface hands over a reference, which is given back once the factor is
    // set.
    Steinberg::IPlugViewContentScaleSupport* scaling = nullptr;
    if (view == nullptr
        || view->queryInterface (Steinberg::IPlugViewContentScaleSupport::iid, reinterpret_cast<void**> (&scaling))
               != Steinberg::kResultOk
        || scaling == nullptr)
        return Steinberg::kNoInterface;

    const auto result = scaling->setContentScaleFactor (factor);
    scaling->release();
    return result;
}

void EditorWindow::close()
{
    ui.runAndWait ([this] { closeOnUiThread(); });
}

bool EditorWindow::prepareOnUiThread()
{
    using namespace Steinberg;
    // The failure paths below release the view again, so a view found here already has its window
    // and frame.
    if (view != nullptr)
        return true;

    view = controller.createView (Vst::ViewType::kEditor);
    if (view == nullptr)
    {
        failure = "the controller made no editor view";
        return false;
    }

    if (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
    {
        // closeOnUiThread() does not touch failure, so the reason outlasts the clean-up.
        failure = "the view does not embed in an X11 window";
        closeOnUiThread();
        return false;
    }

    installHostXErrorHandler();
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        failure = "no X display (is DISPLAY set?)";
        closeOnUiThread();
        return false;
    }

    // X refuses a window with a zero side, so a view that reports no usable size gets 400 by 300.
    if (view->getSize (&viewSize) != kResultOk || viewSize.getWidth() <= 0 || viewSize.getHeight() <= 0)
        viewSize = ViewRect (0, 0, 400, 300);

    auto* x = asDisplay (display);
    // Off screen starts 100 pixels past the right edge: on a display 1920 wide, left is 2020.
    const auto left = placement == Placement::onScreen ? 0 : DisplayWidth (x, DefaultScreen (x)) + 100;
    window = XCreateSimpleWindow (x, DefaultRootWindow (x), left, 0, static_cast<unsigned> (viewSize.getWidth()),
                                  static_cast<unsigned> (viewSize.getHeight()), 0, 0, 0);
    XMapWindow (x, window);
    // Waits until the server has handled the requests. A view that reaches the window over its own
    // connection could otherwise name one that the server does not know yet.
    XSync (x, False);

    // Set before attach(), so the view can already ask for the run loop or a resize while it
    // attaches.
    view->setFrame (this);
    return true;
}

void EditorWindow::closeOnUiThread()
{
    if (view != nullptr)
    {
        // The view is detached while its window still exists, and loses the frame before its
        // reference is given up.
        remove();
        view->setFrame (nullptr);
        view->release();
        view = nullptr;
    }

    if (display != nullptr)
    {
        if (window != 0)
            XDestroyWindow (asDisplay (display), window);
        XCloseDisplay (asDisplay (display));
        display = nullptr;
        window = 0;
    }
}

Steinberg::tresult PLUGIN_API EditorWindow::resizeView (Steinberg::IPlugView* resized, Steinberg::ViewRect* newSize)
{
    // The last test also turns down requests when no view is held, since resized is not null by
    // then.
    if (resized == nullptr || newSize == nullptr || resized != view)
        return Steinberg::kInvalidArgument;

    ++resizeCount;
    const auto rect = *newSize;
    // Runs at once when the view calls from the UI thread; another thread waits here. Either way
    // onSize has returned before resizeView does.
    ui.runAndWait (
        [this, rect]
        {
            resizeWindow (rect);
            if (view != nullptr)
                view->onSize (&viewSize);
        });
    return Steinberg::kResultTrue;
}

void EditorWindow::resizeWindow (const Steinberg::ViewRect& rect)
{
    // The size is recorded even when a side is zero or negative, but X is asked for positive sizes
    // alone.
    viewSize = rect;
    if (display != nullptr && window != 0 && rect.getWidth() > 0 && rect.getHeight() > 0)
    {
        XResizeWindow (asDisplay (display), window, static_cast<unsigned> (rect.getWidth()),
                       static_cast<unsigned> (rect.getHeight()));
        XSync (asDisplay (display), False);
    }
}

int EditorWindow::xErrorCount()
{
    return xErrors.load();
}

Steinberg::tresult PLUGIN_API EditorWindow::queryInterface (const Steinberg::TUID iid, void** object)
{
    // The run loop is the host thread, a separate object, so the frame passes the question on to
    // it.
    if (Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::Linux::IRunLoop::iid))
        return ui.queryInterface (iid, object);
    return queryOnly<Steinberg::IPlugFrame> (this, iid, object);
}

} // namespace BareHost
