#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Headless rendering for the GUI tests: components and drawing functions
    paint into software images, which the gallery also writes as PNGs into
    the build folder for a person to look at. */
namespace GuiTestSupport
{
/** The component's whole area, painted with its children, at scale 1. */
juce::Image renderComponent (juce::Component& component);

/** A width x height ARGB image cleared to the background, then painted. */
juce::Image renderDrawing (int width, int height, juce::Colour background,
                           const std::function<void (juce::Graphics&)>& paint);

/** Writes the image as <gallery folder>/<name>.png; false when it could not. */
bool saveToGallery (const juce::Image& image, const juce::String& name);

/** The gallery folder of this build. */
juce::File getGalleryFolder();

/** Pixel colour as ARGB, unpremultiplied. */
juce::uint32 pixelAt (const juce::Image& image, int x, int y);

/** Counts pixels in the area for which the test holds. */
int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test);

/** True when the cursor is one of JUCE's standard cursors, the normal one
    included; false for a cursor of an image. */
bool isStandardCursor (const juce::MouseCursor& cursor);

/** Pumps the message loop for that long (asynchronous updates, timers). */
void pumpMessages (int milliseconds);
/** Pumps the message loop until the condition holds or the time is up (a
    window system under load answers late); returns the condition. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int maximumMilliseconds);
} // namespace GuiTestSupport
