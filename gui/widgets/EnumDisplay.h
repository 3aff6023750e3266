#pragma once

#include "framework/parameters/ParameterController.h"
#include "gui/widgets/ContainedComponent.h"
#include "gui/widgets/ImageStripComponent.h"
#include "gui/widgets/PopupHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

class EnumDisplay;
class EnumParameter;
class Skin;

/** One choice of a picker: its image in a black frame of the border's
    thickness, lit a little under the mouse. */
class Tile : public juce::Component
{
public:
    Tile (const juce::Image& image, int borderThickness);
    void paint (juce::Graphics& g) override;

private:
    juce::ImageButton button;
    int border;
};

/** A grid of tiles, one per choice, shown in front of the editor; a click
    on a tile chooses it and deletes the picker (nothing of it is touched
    after that). With show values, the hovered choice's name is shown in a
    label under its tile. */
class Picker : public juce::Component
{
public:
    static constexpr int margin = 5;
    static constexpr int gap = 4;

    Picker (EnumDisplay& display, const ImageStrip& strip, int tileBorder, int tilesInRow, bool showValues);

    int getHoveredTile() const noexcept { return hovered; }
    juce::Rectangle<int> getSelection() const noexcept { return selection; }
    Tile* getTile (int index) const { return tiles[index]; }
    int getNumTiles() const noexcept { return tiles.size(); }

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    int tileIndexOf (juce::Component* component) const;

    EnumDisplay& display;
    EnumParameter* parameter = nullptr;
    juce::Rectangle<int> selection;
    int hovered = -1;
    juce::Point<int> labelAnchor;
    juce::OwnedArray<Tile> tiles;
    bool showValues;
};

/** Shows and edits an enumeration parameter (skin element "EnumDisplay"):
    a frame of an image strip, or its choice name over a shadow text. A
    combo-box display (mode 0) opens a picker of tiles; a cyclic button
    (mode 1) steps to the next choice, after the last the first; a vertical
    slider (mode 2) turns drags over it into choices. The wheel steps in
    every mode, clamped. A display without choices opens nothing and steps
    nowhere. Shift and right-button presses are left to the editor.

    The picker opens on the editor's PopupHost when one is among the
    display's parents. Message thread only. */
class EnumDisplay : public juce::Component,
                    public ImageStripComponent,
                    public ParameterController,
                    public PopupHost::Callback,
                    public ContainedComponent,
                    public WidgetIcon
{
public:
    enum Mode
    {
        comboBox = 0,
        cyclicButton = 1,
        verticalSlider = 2
    };

    enum ColourIds
    {
        backgroundColourId = (int) 0xf0009000,
        textColourId = (int) 0xf0009001,
        shadowColourId = (int) 0xf0009002
    };

    /** Covers its display and turns vertical drags into choices. */
    class FrontSlider : public juce::Slider, public ParameterController
    {
    public:
        explicit FrontSlider (EnumDisplay& owner);

        void mouseDown (const juce::MouseEvent& event) override;
        void mouseDrag (const juce::MouseEvent& event) override;
        void mouseUp (const juce::MouseEvent& event) override;
        void paint (juce::Graphics&) override {}
        void parentHierarchyChanged() override;
        void parentSizeChanged() override;
        void startedDragging() override;
        void stoppedDragging() override;
        void valueChanged() override;
        void parameterValueChanged (Parameter& parameter) override;
        void parameterAttached (Parameter& parameter) override;

    private:
        EnumDisplay& display;
    };

    explicit EnumDisplay (const juce::String& name = {});
    EnumDisplay (const juce::ValueTree& element, Skin& skin);
    ~EnumDisplay() override;

    using AnimatedComponent::addListener;
    using AnimatedComponent::removeListener;

    /** Writes the choice in a gesture, tells the controller listeners and,
        when asked, deletes the open picker. A listener may delete the
        display: nothing is touched after that. */
    void setValue (int choice, bool closePicker);
    /** Opens a new picker (replacing an open one) when there are choices. */
    void showPicker();
    Picker* getPicker() const noexcept { return picker.get(); }
    FrontSlider* getFrontSlider() const noexcept { return frontSlider.get(); }

    int getMode() const noexcept { return mode; }
    EnumParameter* getEnumParameter() const noexcept { return parameter; }
    const ImageStrip& getPickerStrip() const noexcept { return pickerStrip; }
    /** The strip the picker's tiles come from: the picker strip when it has
        an image, else the display's own. */
    const ImageStrip& getTileStrip() const;
    /** The number of choices, 0 without a parameter. */
    int getNumChoices() const;
    const juce::Font& getFont() const noexcept { return font; }
    const juce::String& getShadowText() const noexcept { return shadowText; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void colourChanged() override { repaint(); }

    void popupHidden (juce::Component& popup) override;

    void imageStripChanged() override;
    void frameChanged() override { repaint(); }

    bool acceptsParameter (Parameter* candidate) override;
    void parameterValueChanged (Parameter& changed) override;
    void parameterAttached (Parameter& attached) override;

    int getCurrentFrame() override;
    bool setCurrentFrame (int frame) override;
    int getNumFrames() override;

private:
    friend class Picker;

    static bool isPlainLeftPress (const juce::MouseEvent& event);
    void closePicker();
    void makeTextPickerStrip();

    std::unique_ptr<Picker> picker;
    std::unique_ptr<FrontSlider> frontSlider;
    int tilesInRow = 0;
    int tileBorder = 1;
    bool showValues = true;
    int mode = comboBox;
    EnumParameter* parameter = nullptr;
    juce::String shadowText;
    int justification = juce::Justification::centredLeft;
    ImageStrip pickerStrip;
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnumDisplay)
};
