#pragma once

#include "gui/widgets/GUIController.h"
#include "gui/widgets/StripFrameImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Shows one integer parameter (a note) as four image digits: "P.", the
    note letter, a sharp sign or a dash, and the octave (skin element
    "PatternNumberDisplay": "notePatternMin", "notePatternMax", "left",
    "top", "width", "height", child "gfx" naming the four strips
    "firstDigit" .. "fourthDigit"). Frame 0 of every strip is blank; a
    disabled display blanks all four. Digits without an image draw their
    character as text. Message thread only. */
class PatternNumberDisplay : public GUIController, public juce::Component
{
public:
    /** One digit: its frame number is its whole state, kept unclamped (the
        strip shows the nearest frame it has). */
    class PatternNumberDisplayDigit : public StripFrameImage
    {
    public:
        explicit PatternNumberDisplayDigit (int frameCountToUse) : frameCount (frameCountToUse) {}

        void setDigitFrame (int frame);
        int getDigitFrame() const noexcept { return digitFrame; }
        int getFrameCount() const noexcept { return frameCount; }
        /** The character a frame stands for; empty when it has none. */
        virtual juce::String getTextForFrame (int frame) const;

        void paint (juce::Graphics& g) override;

    private:
        int frameCount;
        int digitFrame = 0;
    };

    class PatternNumberDisplayFirstDigit : public PatternNumberDisplayDigit
    {
    public:
        PatternNumberDisplayFirstDigit() : PatternNumberDisplayDigit (12) {}
        juce::String getTextForFrame (int frame) const override;
    };

    class PatternNumberDisplaySecondDigit : public PatternNumberDisplayDigit
    {
    public:
        PatternNumberDisplaySecondDigit() : PatternNumberDisplayDigit (19) {}
        juce::String getTextForFrame (int frame) const override;
    };

    class PatternNumberDisplayThirdDigit : public PatternNumberDisplayDigit
    {
    public:
        PatternNumberDisplayThirdDigit() : PatternNumberDisplayDigit (13) {}
        juce::String getTextForFrame (int frame) const override;
    };

    class PatternNumberDisplayFourthDigit : public PatternNumberDisplayDigit
    {
    public:
        PatternNumberDisplayFourthDigit() : PatternNumberDisplayDigit (11) {}
        juce::String getTextForFrame (int frame) const override;
    };

    explicit PatternNumberDisplay (const juce::String& name);
    ~PatternNumberDisplay() override;

    void readFromXml (const juce::XmlElement& element, Skin& skin) override;
    void parameterValueChanged (Parameter& parameter) override;
    void enablementChanged() override;

    /** Clamped to the range; redraws when the clamped value changed. */
    void setValue (int newValue);
    int getValue() const noexcept { return value; }

    int getNumDigits() const noexcept { return digits.size(); }
    PatternNumberDisplayDigit* getDigit (int index) const { return digits[index]; }

private:
    void updateDigits();

    juce::OwnedArray<PatternNumberDisplayDigit> digits;
    int value = 0;
    int notePatternMin = 0;
    int notePatternMax = 127;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternNumberDisplay)
};
