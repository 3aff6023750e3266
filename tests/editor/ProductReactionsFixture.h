#pragma once

#include "editor/EditorMouse.h"
#include "editor/ProductBindingSupport.h"
#include "framework/content/PresetChangeDetector.h"
#include "instrument/VelmoraContentTypes.h"

#include <gtest/gtest.h>

/** The product's editor on its shipped skins, driven as a user drives it:
    the mouse on the skin's own widgets (whose parameters then reach the
    editor through their listeners), the parameters as a host sets them,
    and the message loop run until the editor has heard. */
namespace ProductReactions
{
constexpr int external = 0, sequencer = 1, arpeggio = 2;
constexpr int live = 0, host = 1;
constexpr int pianoRoll = 0, keyboard = 1;

struct Fixture : ProductBinding::Fixture
{
    Fixture()
    {
        // The parameters' news and the sequencer's reach the editor on the
        // parameters' timer.
        settle();
    }

    /** Long enough for a parameter's news and what the editor sets in turn. */
    void pump() { GuiTestSupport::pumpMessages (80); }

    juce::Component& widget (const juce::String& name)
    {
        auto* found = find (name);

        if (found == nullptr)
        {
            ADD_FAILURE() << "no element " << name;
            static juce::Component none;
            return none;
        }

        return *found;
    }

    template<class Widget>
    Widget& widgetAs (const juce::String& name)
    {
        return dynamic_cast<Widget&> (widget (name));
    }

    void press (const juce::String& name, juce::ModifierKeys modifiers = {})
    {
        EditorMouse::press (editor(), widget (name), modifiers);
        pump();
    }

    void release (const juce::String& name, juce::ModifierKeys modifiers = {})
    {
        EditorMouse::release (editor(), widget (name), modifiers);
        pump();
    }

    void click (const juce::String& name, juce::ModifierKeys modifiers = {})
    {
        press (name, modifiers);
        release (name, modifiers);
    }

    int value (ParamId id) { return parameters().getIntValue (id); }

    /** The pattern the editor edits, in the bank of the play mode. */
    Pattern& selectedPattern()
    {
        auto* pattern = editor().getCurrentPattern();
        EXPECT_NE (pattern, nullptr);
        static Pattern none;
        return pattern != nullptr ? *pattern : none;
    }

    /** Sequencer mode, the layout and the view, the first pattern selected. */
    void showPatterns (int playMode = sequencer, int sequencerMode = live, int view = pianoRoll)
    {
        set (ParamId::playMode, playMode);
        set (ParamId::sequencerMode, sequencerMode);
        set (ParamId::seqView, view);
        set (ParamId::selectedPattern, 0);
        settle();
    }

    int frameStateOf (const juce::String& name) { return widgetAs<ImgButton> (name).getFrameState(); }

    bool sceneMarkedChanged()
    {
        auto* detector = velmora().getContentTypes().getChangeDetector (ContentKind::scene);
        return detector != nullptr && detector->isChanged();
    }

    void clearSceneMark() { velmora().getContentTypes().resetChanged (ContentKind::scene); }
};
} // namespace ProductReactions
