#pragma once

#include "framework/parameters/ParameterController.h"
#include "gui/lookandfeel/DefaultSliderLAF.h"
#include "gui/widgets/AnimatedComponent.h"
#include "gui/widgets/ContainedComponent.h"
#include "gui/widgets/ImageStrip.h"
#include "gui/widgets/StripFrameImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Skin;

/** A row of parameters edited at once, like the faders of a mixing desk
    (skin element "ImgMixer": "name", "x", "y", "background", "w", "h",
    "thumb", "borderGaps", "readOnly", strips "slider" and "display", child
    "parameters" with one "param" per column, container). Each column shows
    its parameter as a frame of the slider strip and, optionally, of the
    display strip below it. An invisible master slider over the slider row
    turns the pointer's height into a value; a press sets the column under
    the pointer and a drag every column it swept across, so one drag draws a
    curve. Alt takes the pressed column's own value along; the command key
    stops the sweep, leaving only the column where it stopped following the
    pointer. At most one gesture is open and a release ends it. Presses with
    Shift or the right button are left to the editor. Message thread only. */
class ImgMixer : public juce::Component,
                 public ImageStrippable,
                 public ParameterController,
                 public AnimatedComponent,
                 public ContainedComponent,
                 public WidgetIcon
{
public:
    class MasterSliderLF : public DefaultSliderLAF
    {
    public:
        explicit MasterSliderLF (ImgMixer& owner) : mixer (owner) {}
        int getSliderThumbRadius (juce::Slider&) override { return mixer.thumb / 2; }

        ImgMixer& mixer;
    };

    class MasterSlider : public juce::Slider
    {
    public:
        MasterSlider();
        void paint (juce::Graphics&) override {}
    };

    ImgMixer (const juce::ValueTree& element, Skin& skin);
    ~ImgMixer() override;

    void setReadOnly (bool shouldBeReadOnly);
    bool isReadOnly() const noexcept { return readOnly; }
    bool setBackground (const juce::Image& image);
    bool setNamedImageStrip (const juce::Identifier& attribute, const ImageStrip& strip) override;

    void updateSize();
    void layoutColumns();

    /** The column under a mixer x position: (n x x) / width, truncated and
        limited to the columns; 0 for a mixer without width. */
    int getColumnAt (float x) const;

    MasterSlider& getMasterSlider() noexcept { return masterSlider; }
    int getNumColumns() const noexcept { return sliderImages.size(); }
    StripFrameImage* getSliderImage (int column) const { return sliderImages[column]; }
    StripFrameImage* getDisplayImage (int column) const { return displayImages[column]; }
    bool hasDisplayRow() const noexcept { return displayRow; }

    int getCurrentFrame() override;
    bool setCurrentFrame (int frame) override;
    int getNumFrames() override;

    void parameterValueChanged (Parameter& parameter) override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void setColumnValue (int column, float value);
    void showColumn (int column);
    void layoutRow (juce::OwnedArray<StripFrameImage>& row, int frameWidth, int y);
    void endOpenGesture();

    MasterSliderLF lookAndFeel { *this };
    MasterSlider masterSlider;
    int dragColumn = -1;
    bool sweeping = false;
    float dragValue = 0.0f;
    int thumb = 0;
    juce::Image background;
    bool displayRow = false;
    bool borderGaps = false;
    bool readOnly = false;
    ImageStrip sliderStrip, displayStrip;
    juce::OwnedArray<StripFrameImage> sliderImages, displayImages;
    Parameter* gestureParameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgMixer)
};
