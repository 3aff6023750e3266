#pragma once

#include "plugin/barehost/Vst3Interfaces.h"

#include <atomic>
#include <string>

namespace BareHost
{

class HostThread;

/** The plug-in's editor view in a window of the host's, on the host's UI
    thread: open() creates the view ("editor"), an X11 window (Xlib, on the
    display DISPLAY names) and attaches the view to it as an
    X11EmbedWindowID; close() removes and releases the view and destroys
    the window. The frame it gives the view offers the UI thread's run loop
    (Steinberg::Linux::IRunLoop) and follows the view's resizeView. Both
    calls run on the UI thread and wait for it, from any thread; the UI
    thread and the controller must outlive the window.

    For a test that makes the view's calls itself, on a thread of its
    choosing: prepare() is open() without the attach (on the UI thread), and
    attach(), remove() and setContentScale() call the view on the calling
    thread. */
class EditorWindow final : public Steinberg::IPlugFrame
{
public:
    /** Where the host's window goes: off the screen unless a test clicks in
        it or reads its pixels, so that it never covers another test's
        window on the display the tests share. */
    enum class Placement
    {
        offScreen,
        onScreen
    };

    EditorWindow (Steinberg::Vst::IEditController& controller, HostThread& uiThread,
                  Placement placement = Placement::offScreen);
    ~EditorWindow();

    EditorWindow (const EditorWindow&) = delete;
    EditorWindow& operator= (const EditorWindow&) = delete;

    /** False, with the reason in error(), when the view could not be opened. */
    bool open();
    void close();

    bool prepare();
    bool attach();
    void remove();
    Steinberg::tresult setContentScale (float factor);

    bool isOpen() const noexcept { return view != nullptr; }
    /** The view, while the window has one. */
    Steinberg::IPlugView* plugView() const noexcept { return view; }
    /** The host's X window that the view is attached to; 0 before. */
    unsigned long windowId() const noexcept { return window; }
    const std::string& error() const noexcept { return failure; }
    /** The view's size, as it last told the frame or was asked for. */
    Steinberg::ViewRect size() const noexcept { return viewSize; }
    int resizeRequests() const noexcept { return resizeCount.load(); }

    /** The X errors that any connection of the process ran into since the
        first window opened. The host installs an X error handler then, as
        real hosts do (a plug-in does not install one, and Xlib's own ends the
        process); it counts the errors and lets them pass. Without a window
        manager (a bare Xvfb) JUCE's windows ask for window manager atoms
        that do not exist, a few BadAtom errors each time. */
    static int xErrorCount();

    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    bool prepareOnUiThread();
    void closeOnUiThread();
    void resizeWindow (const Steinberg::ViewRect& rect);

    Steinberg::Vst::IEditController& controller;
    HostThread& ui;
    const Placement placement;
    Steinberg::IPlugView* view = nullptr;
    void* display = nullptr; // Display*, kept out of this header with Xlib's macros
    unsigned long window = 0;
    Steinberg::ViewRect viewSize {};
    std::atomic<bool> attached { false };
    std::atomic<int> resizeCount { 0 };
    std::string failure;
};

} // namespace BareHost
