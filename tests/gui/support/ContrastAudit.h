#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** Reads every text a component tree shows, with the background beneath it,
    from the colour ids (or theme colours) each control draws with, and
    measures their contrast (ColourContrast). Nothing is rendered: the
    colours are those the controls look up, so a control that draws another
    colour than its ids say escapes it, and a control kind without a rule
    shows no text to it.

    The root and its visible descendants are walked from the root down; each is given to the
    rules, the ones added last first, until one takes it. A rule reports what
    the component fills its area with (which lies beneath its texts and its
    children) and the texts it draws. Texts of disabled components are left
    out, as inactive controls need not stand out; a rule can still report
    them where they carry information. */
namespace ContrastAudit
{
struct Text
{
    juce::String where;
    juce::Colour colour, background;
    double ratio = 0.0;
};

class Reader
{
public:
    Reader (juce::Component& component, juce::Colour beneath, juce::String path, std::vector<Text>& texts);

    juce::Component& component;

    /** The opaque colour beneath the component's own fill. */
    juce::Colour getBeneath() const noexcept { return beneath; }
    /** The opaque colour under texts drawn on the component's fill. */
    juce::Colour getBackground() const noexcept { return background; }

    /** The component paints its whole area in this colour (translucent ones
        are laid over what lies beneath). */
    void fill (juce::Colour colour);
    /** A text on the component's fill. */
    void text (const juce::String& what, juce::Colour colour);
    /** A text on a background of its own drawn over the component's fill. */
    void textOn (const juce::String& what, juce::Colour colour, juce::Colour ownBackground);
    /** As text and textOn, also while the component is disabled. */
    void informationText (const juce::String& what, juce::Colour colour);
    void informationTextOn (const juce::String& what, juce::Colour colour, juce::Colour ownBackground);
    /** A child that lies on a part painted in another colour than the fill. */
    void placeChildOn (juce::Component& child, juce::Colour colour);
    /** The children are not walked (the rule read what they show). */
    void skipChildren() noexcept { childrenSkipped = true; }

private:
    friend class Auditor;
    void add (const juce::String& what, juce::Colour colour, juce::Colour under, bool evenWhenDisabled);

    juce::Colour beneath, background;
    juce::String path;
    std::vector<Text>& texts;
    std::vector<std::pair<juce::Component*, juce::Colour>> childBackgrounds;
    bool childrenSkipped = false;
};

/** Returns true when it took the component. */
using Rule = std::function<bool (juce::Component&, Reader&)>;

/** A rule for one component class, tried on components of that class only. */
template<typename ComponentClass>
Rule ruleFor (std::function<void (ComponentClass&, Reader&)> read)
{
    return [read] (juce::Component& component, Reader& reader)
    {
        auto* typed = dynamic_cast<ComponentClass*> (&component);

        if (typed == nullptr)
            return false;

        read (*typed, reader);
        return true;
    };
}

class Auditor
{
public:
    /** With the rules of the toolkit's controls and JUCE's standard ones. */
    Auditor();

    /** Tried before every rule added earlier. */
    void addRule (Rule rule);

    /** Every text of the tree, the root drawn on the opaque background. */
    std::vector<Text> read (juce::Component& root, juce::Colour rootBackground) const;

    /** The texts of the tree below the minimum ratio, one line each; empty
        when every text reads. */
    juce::String findUnreadable (juce::Component& root, juce::Colour rootBackground) const;

    /** The popup-menu colours of a look-and-feel: its rows, plain and
        highlighted, on its menu background. */
    static std::vector<Text> readMenuColours (juce::LookAndFeel& lookAndFeel, const juce::String& where);

private:
    void walk (juce::Component& component, juce::Colour beneath, const juce::String& path,
               std::vector<Text>& texts) const;

    std::vector<Rule> rules;
};

/** One line per text below the minimum ratio. */
juce::String describeUnreadable (const std::vector<Text>& texts);
} // namespace ContrastAudit
