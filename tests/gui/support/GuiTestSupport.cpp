/*
 * Paints components and drawing functions into software images, reads pixels back from them,
 * writes them as PNGs, and runs the message loop for tests that wait on asynchronous work. No
 * state is kept between calls: the image a render function returns is what the pixel functions and
 * saveToGallery take.
 */
#include "gui/support/GuiTestSupport.h"

namespace GuiTestSupport
{
juce::Image renderComponent (juce::Component& component)
{
    // At least 1 x 1, as an image needs an area: a component of 0 x 40 gives 1 x 40. The image
    // starts cleared, so what the component leaves unpainted stays transparent.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()),
                       true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // True ignores the component's own alpha, so a faded component is rendered at full strength.
    component.paintEntireComponent (g, true);
    return image;
}

juce::Image renderDrawing (int width, int height, juce::Colour background,
                           const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    paint (g);
    return image;
}

juce::File getGalleryFolder()
{
    return juce::File (VELMORA_TEST_GALLERY_FOLDER);
}

bool saveToGallery (const juce::Image& image, const juce::String& name)
{
    const auto folder = getGalleryFolder();

    if (! folder.createDirectory())
        return false;

    const auto file = folder.getChildFile (name + ".png");
    // A FileOutputStream appends to an existing file, so without this a second run would write its
    // PNG behind the old one.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}

juce::uint32 pixelAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

bool isStandardCursor (const juce::MouseCursor& cursor)
{
    for (int type = 0; type < juce::MouseCursor::NumStandardCursorTypes; ++type)
        if (cursor == (juce::MouseCursor::StandardCursorType) type)
            return true;

    return false;
}

int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test)
{
    int count = 0;
    // Parts of the area outside the image count nothing: of columns 8 to 12 in an image 10 wide,
    // only 8 and 9 are tested.
    const auto clipped = area.getIntersection (image.getBounds());

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                ++count;

    return count;
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpMessagesUntil (const std::function<bool()>& condition, int maximumMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) maximumMilliseconds;

    while (! condition())
    {
        // The time is checked after the condition, so the condition is tested once even with a
        // maximum of 0, and again after the last pump.
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        pumpMessages (5);
    }

    return true;
}
} // namespace GuiTestSupport
