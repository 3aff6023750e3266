/*
 * Edits several parameters with one slider. The master slider handles the mouse first and turns
 * height into a value; the mixer listens to the same events, finds the column from x and writes
 * the value through setColumnValue, which also moves the open gesture from parameter to parameter.
 * Parameter changes come in through parameterValueChanged, and showColumn then sets the frames of
 * that column's images. A column's number is the index of its parameter and of its images alike.
 */
#include "gui/widgets/ImgMixer.h"

#include "framework/parameters/ParameterManager.h"
#include "gui/skin/PlaceholderIcons.h"
#include "gui/skin/Skin.h"
#include "gui/widgets/WidgetMouse.h"

#include <cmath>

ImgMixer::MasterSlider::MasterSlider()
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setSliderStyle (juce::Slider::LinearVertical);
    // The range of a normalised parameter value, so the mixer can write the slider's value
    // unconverted.
    setRange (0.0, 1.0);
    setValue (0.0, juce::dontSendNotification);
    // Always the pointer's height: modifier keys mean sweep and copy here,
    // never the slider's velocity mode.
    setVelocityModeParameters (1.0, 1, 0.0, false);
}

ImgMixer::ImgMixer (const juce::ValueTree& element, Skin& skin) : juce::Component (element["name"].toString())
{
    masterSlider.setLookAndFeel (&lookAndFeel);
    // The slider lies over the columns and takes the mouse. JUCE calls a component's own handler
    // before its listeners, so the slider's value is already up to date when the mixer's handlers
    // read it.
    masterSlider.addMouseListener (this, false);
    addAndMakeVisible (masterSlider);
    setTopLeftPosition ((int) element["x"], (int) element["y"]);

    if (element.hasProperty ("background"))
        setBackground (skin.getImage (element["background"].toString()));

    if (! background.isValid())
        setSize ((int) element["w"], (int) element["h"]);

    if (element.hasProperty ("thumb") && (int) element["thumb"] != thumb)
    {
        thumb = (int) element["thumb"];
        // The look and feel hands out half the thumb, so 21 gives a radius of 10; the slider must
        // be told to lay itself out again with it.
        masterSlider.sendLookAndFeelChange();
    }

    if (element.hasProperty ("borderGaps"))
        borderGaps = (bool) element["borderGaps"];

    if (element.hasProperty ("readOnly"))
        setReadOnly ((bool) element["readOnly"]);

    // Loaded before the parameters are attached: setNamedImageStrip then finds no columns and only
    // stores the strips and displayRow. With parameters attached it would create display images
    // itself, and the loop below would add a second set.
    loadNamedImageStrip (skin, element, "slider");
    loadNamedImageStrip (skin, element, "display");

    if (skin.getParameterManager() != nullptr)
        attachFromSkinChildren (element.getChildWithName ("parameters"), *skin.getParameterManager());

    for (int column = 0; column < getNumAttachedParameters(); ++column)
    {
        auto* sliderImage = sliderImages.add (new StripFrameImage());
        sliderImage->setImageStrip (sliderStrip);
        addAndMakeVisible (sliderImage);

        if (displayRow)
        {
            auto* displayImage = displayImages.add (new StripFrameImage());
            displayImage->setImageStrip (displayStrip);
            addAndMakeVisible (displayImage);
        }
    }

    updateSize();
    layoutColumns();
    // The images were added after the slider and would lie over it, so it is raised again to
    // receive the pointer.
    masterSlider.toFront (false);

    for (int column = 0; column < getNumColumns(); ++column)
        showColumn (column);

    if (! background.isValid() && (sliderImages.isEmpty() || ! sliderStrip.hasImage()))
        setIcon (this, WidgetIcon::createIcon (PlaceholderIcons::mixer), 100, 100);

    readContainer (element, *this);
}

ImgMixer::~ImgMixer()
{
    // A mixer destroyed in the middle of a drag gets no mouseUp, so the gesture is closed here.
    endOpenGesture();
    masterSlider.removeMouseListener (this);
    masterSlider.setLookAndFeel (nullptr);
}

// Read-only switches off clicks for the mixer and its children, so they go to whatever lies
// beneath; parameter changes are still shown.
void ImgMixer::setReadOnly (bool shouldBeReadOnly)
{
    readOnly = shouldBeReadOnly;
    masterSlider.setVisible (! readOnly);
    setInterceptsMouseClicks (! readOnly, ! readOnly);
}

bool ImgMixer::setBackground (const juce::Image& image)
{
    if (image != background)
    {
        background = image;

        if (background.isValid())
            updateSize();
    }

    repaint();
    // Tells whether there is a background now, not whether it changed.
    return background.isValid();
}

bool ImgMixer::setNamedImageStrip (const juce::Identifier& attribute, const ImageStrip& strip)
{
    if (attribute == juce::Identifier ("slider"))
    {
        if (! sliderStrip.setImage (strip))
            return false;

        for (auto* image : sliderImages)
            image->setImageStrip (sliderStrip);
    }
    else if (attribute == juce::Identifier ("display"))
    {
        if (! displayStrip.setImage (strip))
            return false;

        displayRow = displayStrip.hasImage();

        if (! displayRow)
            displayImages.clear();

        // Fills the row up to one image per attached parameter and keeps those already there.
        while (displayRow && displayImages.size() < getNumAttachedParameters())
            addAndMakeVisible (displayImages.add (new StripFrameImage()));

        for (auto* image : displayImages)
            image->setImageStrip (displayStrip);
    }
    else
    {
        return false;
    }

    updateSize();
    layoutColumns();
    return true;
}

// Only ever grows the mixer, because the current size is part of each maximum. Eight columns of 20
// pixels on a 200 pixel background give max(200, 160) = 200.
void ImgMixer::updateSize()
{
    const auto columns = getNumAttachedParameters();
    const auto frameWidth = juce::jmax (sliderStrip.getFrameWidth(), displayStrip.getFrameWidth());
    const auto width = juce::jmax (getWidth(), background.getWidth(), columns * frameWidth);
    const auto height =
        juce::jmax (getHeight(), background.getHeight(), sliderStrip.getFrameHeight() + displayStrip.getFrameHeight());

    if (width >= 1 && height >= 1)
        setSize (width, height);
}

void ImgMixer::resized()
{
    // Covers just the slider row, so the full value range spans the height of one slider frame;
    // without a strip it spans the whole mixer.
    masterSlider.setBounds (0, 0, getWidth(), sliderStrip.hasImage() ? sliderStrip.getFrameHeight() : getHeight());
    layoutColumns();
}

void ImgMixer::layoutRow (juce::OwnedArray<StripFrameImage>& row, int frameWidth, int y)
{
    const auto count = row.size();

    // One image without border gaps would make the divisor below 0.
    if (count < 2)
        return;

    const auto edges = borderGaps ? 1 : 0;
    // Shares the free width among the gaps. Four images of 20 in a width of 200 leave 120: without
    // border gaps that is 120 / 3 = 40 and x = 0, 60, 120, 180; with them 120 / 5 = 24 and x = 24,
    // 68, 112, 156.
    const auto gap = (double) (getWidth() - count * frameWidth) / (count + 2 * edges - 1);

    for (int index = 0; index < count; ++index)
        row.getUnchecked (index)->setTopLeftPosition ((int) std::round (edges * gap + index * (frameWidth + gap)), y);
}

void ImgMixer::layoutColumns()
{
    layoutRow (sliderImages, sliderStrip.getFrameWidth(), 0);

    if (displayRow)
        layoutRow (displayImages, displayStrip.getFrameWidth(), getHeight() - displayStrip.getFrameHeight());
}

int ImgMixer::getColumnAt (float x) const
{
    const auto columns = getNumAttachedParameters();

    if (columns == 0 || getWidth() <= 0)
        return 0;

    // With four columns over 200 pixels, x = 120 gives 2.4 and so column 2. A drag can leave the
    // mixer: x = 200 gives 4 and is limited to 3.
    return juce::jlimit (0, columns - 1, (int) ((double) columns * x / getWidth()));
}

int ImgMixer::getCurrentFrame()
{
    return sliderImages.isEmpty() ? 0 : sliderImages.getFirst()->getCurrentFrame();
}

int ImgMixer::getNumFrames()
{
    return sliderImages.isEmpty() ? 0 : sliderImages.getFirst()->getNumFrames();
}

bool ImgMixer::setCurrentFrame (int frame)
{
    if (sliderImages.isEmpty())
        return false;

    // A proportion rather than an index, as the two strips may differ in length: frame 5 of 11 is
    // 0.5, which is frame 1 on a display strip of three. Only the images change here; no parameter
    // is written.
    const auto proportion = sliderImages.getFirst()->getImageStrip().getProportionOfFrame (frame);

    for (auto* image : sliderImages)
        image->setFrameFromProportion (proportion);

    for (auto* image : displayImages)
        image->setFrameFromProportion (proportion);

    return true;
}

void ImgMixer::showColumn (int column)
{
    const auto* parameter = getParameter (column);

    if (parameter == nullptr)
        return;

    const auto proportion = parameter->getNormalisedValue();

    // OwnedArray returns null past its end, so a column without images is passed over.
    if (auto* image = sliderImages[column])
        image->setFrameFromProportion (proportion);

    if (auto* image = displayImages[column]; image != nullptr && displayRow)
        image->setFrameFromProportion (proportion);
}

void ImgMixer::parameterValueChanged (Parameter& parameter)
{
    // Goes on after a match, so a parameter bound to two columns updates both.
    for (int column = 0; column < getNumAttachedParameters(); ++column)
        if (getParameter (column) == &parameter)
            showColumn (column);
}

void ImgMixer::endOpenGesture()
{
    if (gestureParameter != nullptr)
        gestureParameter->endGesture();

    gestureParameter = nullptr;
}

void ImgMixer::setColumnValue (int column, float value)
{
    auto* parameter = getParameter (column);

    if (parameter == nullptr || ! std::isfinite (value))
        return;

    // The old gesture ends before the next begins, so a sweep over three parameters makes three
    // gestures in turn. Further writes to the same parameter stay inside its open gesture.
    if (parameter != gestureParameter)
    {
        endOpenGesture();
        gestureParameter = parameter;
        gestureParameter->beginGesture();
    }

    parameter->setNormalisedValue (value, true);
}

void ImgMixer::mouseDown (const juce::MouseEvent& event)
{
    if (WidgetMouse::isEditorGesture (event) || getNumAttachedParameters() == 0)
        return;

    // Events passed on by the master slider carry its coordinates, so they are converted to the
    // mixer's.
    const auto column = getColumnAt (event.getEventRelativeTo (this).position.x);
    sweeping = true;
    dragColumn = column;
    // With Alt the column keeps its own value, which the drag then carries to the others.
    dragValue = event.mods.isAltDown() ? getParameter (column)->getNormalisedValue() : (float) masterSlider.getValue();
    setColumnValue (column, dragValue);
}

void ImgMixer::mouseDrag (const juce::MouseEvent& event)
{
    if (WidgetMouse::isEditorGesture (event) || getNumAttachedParameters() == 0)
        return;

    const auto column = getColumnAt (event.getEventRelativeTo (this).position.x);

    if (event.mods.isCommandDown())
    {
        // Stays off until the next press, even if the command key is let go during the drag.
        sweeping = false;

        if (dragColumn >= 0)
            setColumnValue (dragColumn, (float) masterSlider.getValue());
    }

    if (! sweeping)
        return;

    if (! event.mods.isAltDown())
        dragValue = (float) masterSlider.getValue();

    // Starts at the last column handled, so a fast drag skips none: from column 1 to column 4 in
    // one event, columns 1 to 4 all take the value. If no column is recorded yet, it starts under
    // the pointer.
    const auto first = dragColumn < 0 ? column : dragColumn;

    for (int index = juce::jmin (first, column); index <= juce::jmax (first, column); ++index)
        setColumnValue (index, dragValue);

    dragColumn = column;
}

// Does not ask isEditorGesture, so an open gesture ends whatever modifiers are held at the
// release.
void ImgMixer::mouseUp (const juce::MouseEvent&)
{
    dragColumn = -1;
    endOpenGesture();
}

void ImgMixer::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, 0, 0);
}
