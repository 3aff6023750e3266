#pragma once

#include "framework/parameters/ParameterController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/** A text button with an icon before or after its text. The icon is drawn
    in opaque black and recoloured to the button's text colours, one copy
    per state (off, on, each under the mouse and disabled), so a state change
    only swaps which copy is shown. It may drive a boolean parameter: the
    toggle state follows the parameter, and every state change writes the
    toggle state back (only a real change notifies).

    Message thread only. */
class TextButtonWithIcon : public juce::TextButton, public ParameterController
{
public:
    enum class IconSide
    {
        left,
        right
    };

    explicit TextButtonWithIcon (const juce::String& name);
    /** Copies the icon; null leaves the button without one. */
    TextButtonWithIcon (const juce::String& name, const juce::Drawable* icon);
    ~TextButtonWithIcon() override;

    /** Replaces the six copies with new copies of the drawing and recolours
        them; null removes the icon. */
    void setIcon (const juce::Drawable* icon);
    /** Recolours the copies from the colours they have to the button's
        current text colours. */
    void updateIconColours();
    /** Sets the size to fit text, icon and gaps at that height (-1 for the
        current height). */
    void changeWidthToFitText (int height = -1);
    /** Icon size relative to the button height. */
    void setIconWidthFactor (float factor);
    float getIconWidthFactor() const noexcept { return iconWidthFactor; }
    void setIconSide (IconSide side);

    juce::Rectangle<int> getIconBounds() const noexcept { return iconBounds; }
    /** The copy shown now (for tests and the gallery); null without an icon. */
    const juce::Drawable* getShownIcon() const noexcept { return shownCopy; }

    // juce::Component
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void resized() override;

    // ParameterController
    void parameterValueChanged (Parameter& parameter) override;

protected:
    void paintButton (juce::Graphics& g, bool over, bool down) override;
    void buttonStateChanged() override;

private:
    enum Copy
    {
        off,
        on,
        offOver,
        onOver,
        offDisabled,
        onDisabled,
        numCopies
    };

    Copy pickCopy() const;
    void showCopy (Copy copy);
    void fitShownCopy();

    std::array<std::unique_ptr<juce::Drawable>, numCopies> copies;
    std::array<juce::Colour, numCopies> appliedColours;
    IconSide iconSide = IconSide::left;
    float gapFactor = 0.65f;
    float iconWidthFactor = 0.75f;
    juce::Drawable* shownCopy = nullptr;
    juce::Rectangle<int> iconBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextButtonWithIcon)
};
