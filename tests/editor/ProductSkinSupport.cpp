/*
 * Prepares skins for tests: it lists the skin files in the bundle, parses the layout source,
 * builds a skin's component tree with parameters of its own, and puts such a tree into one of
 * several fixed views. The file list and the layout are made once and shared, while buildSkin
 * gives each caller a separate set of objects. showView takes a built root, sets visibility,
 * frames and switch values by component name, and has showInsertTabs do the insert row. It changes
 * only the widgets, never a parameter directly.
 */
#include "editor/ProductSkinSupport.h"

#include "editor/ProductSkinLint.h"
#include "gui/widgets/ImgAnim.h"
#include "gui/widgets/ImgButton.h"
#include "gui/widgets/ImgSwitch.h"
#include "instrument/VelmoraParameterManager.h"

#include <VelmoraResources.h>

namespace ProductSkinSupport
{
const std::vector<ShippedSkin>& shippedSkins()
{
    static const std::vector<ShippedSkin> skins = []
    {
        std::vector<ShippedSkin> found;
        const auto folder = juce::File (VELMORA_TEST_BUNDLE).getChildFile ("Contents/Resources/Skins");

        // Gives four entries, both themes at scale 1 and then both at scale 2. The file is named
        // after the width in pixels, 1180.nvkskin or 2360.nvkskin. Whether the file exists is not
        // tested here.
        for (const auto scale : { 1, 2 })
            for (const auto* theme : { "Light", "Dark" })
                found.push_back ({ theme, scale,
                                   folder.getChildFile (theme).getChildFile (juce::String (1180 * scale) + ".nvkskin") });

        return found;
    }();
    return skins;
}

const SkinLayout::Layout& productLayout()
{
    // Parsed on the first call and then shared, so references into it, such as those lineNamed
    // returns, stay valid for the whole run.
    static const SkinLayout::Layout layout = []
    {
        SkinLayout::Layout read;
        SkinLayout::parse (juce::File (VELMORA_TEST_SKIN_LAYOUT).loadFileAsString(), read);
        return read;
    }();
    return layout;
}

const SkinLayout::Description::Line& lineNamed (const juce::String& name)
{
    for (const auto& line : productLayout().descriptions.front().lines)
        if (line.attributes["name"] == name)
            return line;

    // An unknown name gives a reference to this empty line instead of a failure, so a caller that
    // depends on the line should check what it got. The static keeps the reference valid after the
    // return.
    static const SkinLayout::Description::Line none;
    return none;
}

// Each call makes a new manager, so values changed in one test do not reach another. The
// definitions are loaded before it is handed out.
std::unique_ptr<ParameterManager> makeParameters()
{
    auto manager = std::make_unique<VelmoraParameterManager> (nullptr, VelmoraResources::PluginParameters_xml,
                                                              VelmoraResources::PluginParameters_xmlSize);
    manager->loadDefinitions();
    return manager;
}

BuiltSkin buildSkin (const ShippedSkin& shipped)
{
    BuiltSkin built;
    // The parameters come first because the skin is given a plain pointer to them, and the root is
    // created by the skin. The three travel together in BuiltSkin and the parameters must not be
    // released before the skin.
    built.parameters = makeParameters();
    built.skin = std::make_unique<PackageSkin> (shipped.file, built.parameters.get());
    built.root = built.skin->createRootComponent();
    return built;
}

namespace
{
// A name the tree lacks is ignored without a message.
void setVisible (const std::map<juce::String, juce::Component*>& components, const juce::String& name, bool visible)
{
    if (const auto found = components.find (name); found != components.end())
        found->second->setVisible (visible);
}

// Null means either that the name is absent or that the component is of another class; callers
// test for it and leave the widget out.
template<typename Widget>
Widget* find (const std::map<juce::String, juce::Component*>& components, const juce::String& name)
{
    const auto found = components.find (name);
    return found != components.end() ? dynamic_cast<Widget*> (found->second) : nullptr;
}
} // namespace

juce::String nameOf (View view)
{
    switch (view)
    {
        case View::external: return "External";
        case View::sequencerPianoRoll: return "SequencerPianoRoll";
        case View::sequencerKeyboard: return "SequencerKeyboard";
        case View::sequencerHostRandomizer: return "SequencerHostRandomizer";
        case View::arpeggio: return "Arpeggio";
        case View::insertsExpanded: return "InsertsExpanded";
        case View::calibrationOpen: return "CalibrationOpen";
        case View::hiddenElsewhere: return "HiddenElsewhere";
    }

    return {};
}

const std::vector<View>& allViews()
{
    // Kept by hand: a new View has to be added here as well as to nameOf, which gives an empty
    // string for a value it does not know.
    static const std::vector<View> views { View::external,          View::sequencerPianoRoll,
                                           View::sequencerKeyboard, View::sequencerHostRandomizer,
                                           View::arpeggio,          View::insertsExpanded,
                                           View::calibrationOpen,   View::hiddenElsewhere };
    return views;
}

// selectedEffect is an index into effects, 0 to 4, not a position in the row. activeEffects has
// one bit per effect, bit 0 for EQ up to bit 4 for Limiter.
void showInsertTabs (juce::Component& root, int selectedEffect, int activeEffects)
{
    const auto components = ProductSkinLint::componentsByName (root);
    const auto show = [&components] (const juce::String& name, bool visible)
    { setVisible (components, name, visible); };
    // Maps position to effect, so the row reads Reverb, EQ, Delay, Chorus, Limiter. The same order
    // is used for the pictures, the on/off buttons and the selector.
    const int chain[] = { 2, 0, 1, 3, 4 };
    static const char* const effects[] = { "EQ", "Delay", "Reverb", "Chorus", "Limiter" };
    // These two serve only as sources of the picture strips, the light one for the selected tab
    // and the dark one for the rest, so they are hidden themselves.
    auto* light = find<ImgAnim> (components, "InsertTypeLight");
    auto* dark = find<ImgAnim> (components, "InsertTypeDark");
    show ("InsertTypeLight", false);
    show ("InsertTypeDark", false);

    for (const juce::String suffix : { "", " Alt" })
    {
        for (int position = 0; position < 5; ++position)
        {
            if (auto* type = find<ImgAnim> (components, "Insert" + juce::String (position + 1) + "Type" + suffix);
                type != nullptr && light != nullptr && dark != nullptr)
            {
                type->setImageStrip ((chain[position] == selectedEffect ? light : dark)->getImageStrip());
                type->setFrameIndex (chain[position]);
            }

            // The bit is looked up by effect, not by position: with 0b00111 the first three tabs
            // are on, since they hold effects 2, 0 and 1.
            if (auto* active = find<ImgButton> (components, "Insert" + juce::String (position + 1) + "Active" + suffix))
                active->setToggleState ((activeEffects & (1 << chain[position])) != 0, juce::dontSendNotification);
        }

        if (auto* selector = find<ImgSwitch> (components, "InsertSelector" + suffix))
        {
            selector->setRange (0.0, 4.0, 1.0);
            // Turns the effect back into its position: Delay is effect 1, found at index 2 of
            // chain, so the selector goes to 2. An effect outside 0 to 4 would give 5, beyond the
            // range set above.
            selector->setValue (
                (double) (std::find (std::begin (chain), std::end (chain), selectedEffect) - std::begin (chain)),
                juce::sendNotificationSync);
        }

        for (int effect = 0; effect < 5; ++effect)
            show (juce::String ("Insert ") + effects[effect] + " Panel" + suffix, effect == selectedEffect);
    }
}

// Returns the lower edge of the bottom panel on show, in its parent's coordinates. Panels fetched
// with at() must exist, or std::out_of_range is thrown; the other names may be missing. Frames and
// stacking order set for one view are not undone by a call for another.
int showView (juce::Component& root, View view)
{
    const auto components = ProductSkinLint::componentsByName (root);
    const auto show = [&components] (const juce::String& name, bool visible)
    { setVisible (components, name, visible); };

    const auto external = view == View::external;
    // True for the special views too: expanded inserts, open calibration and hiddenElsewhere all
    // show the sequencer running.
    const auto sequencer = view != View::external && view != View::arpeggio;
    const auto keyboard = view == View::sequencerKeyboard || view == View::hiddenElsewhere;
    const auto host = view == View::sequencerHostRandomizer;

    show ("External Bottom Panel", external);
    show ("Internal Bottom Panel", ! external);
    show ("Keyboard Panel", keyboard);
    show ("Piano Roll Panel", ! keyboard);
    show ("Pattern Live Panel", ! host);
    show ("Pattern Host Panel", host);
    show ("Start Stop Panel", view != View::arpeggio);
    show ("Pattern Random Panel", host);
    show ("Pattern Edit Panel", ! host);
    show ("Insert Tabs Panel Alt", view == View::insertsExpanded);

    if (view == View::insertsExpanded)
        components.at ("Insert Tabs Panel Alt")->toFront (false);

    // The pattern editor's place stays drawn, as the editor fills it.
    for (const auto* placeholder :
         { "Pattern Drag Placeholder", "Keyboard Drag Area Placeholder", "Piano Roll Drag Area Placeholder" })
        show (placeholder, false);

    // One set of slots is visible at a time, the note-named one for the host view and the numbered
    // one otherwise.
    for (int slot = 0; slot < 12; ++slot)
    {
        static const char* const notes[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        show ("Select Pattern " + juce::String (slot + 1).paddedLeft ('0', 2), ! host);
        show (juce::String ("Select Pattern ") + notes[slot], host);
    }

    // The selected pattern 2 of bank A, the sequencer playing pattern 5.

    if (auto* playing = find<ImgButton> (components, host ? "Select Pattern E" : "Select Pattern 05"))
        playing->setFrameState (2);

    if (auto* selected = find<ImgButton> (components, host ? "Select Pattern C#" : "Select Pattern 02"))
        selected->setFrameState (4);

    if (auto* bank = find<ImgButton> (components, host ? "Select Octave 0" : "Select Bank A"))
        bank->setFrameState (2);

    if (auto* playMode = find<ImgSwitch> (components, "Play Mode Switch"))
        playMode->setValue (external ? 0.0 : view == View::arpeggio ? 2.0 : 1.0, juce::sendNotificationSync);

    if (auto* start = find<ImgButton> (components, "Start Stop"))
        start->setFrameState (sequencer ? 2 : 0);

    if (auto* export_ = find<ImgButton> (components, "Pattern Export"))
        export_->setFrameState (view == View::arpeggio ? 1 : 0);

    if (auto* words = find<ImgAnim> (components, "Pattern Transpose_Inversion"))
        words->setFrameIndex (view == View::arpeggio ? 1 : 0);

    if (auto* editorMode = find<ImgSwitch> (components, "Seq Editor Mode"))
        editorMode->setValue (host ? 1.0 : 0.0, juce::sendNotificationSync);

    // The keypad on step 3 of part 1: note E, octave +1, accent.
    if (auto* step = find<ImgButton> (components, "Pattern Step 03"))
        step->setFrameState (1);

    if (auto* part = find<ImgButton> (components, "Pattern Part 1"))
        part->setFrameState (1);

    for (const auto* lit : { "Pattern Key E", "Pattern Octave Plus 1", "Pattern Accent" })
        if (auto* key = find<ImgButton> (components, lit))
            key->setFrameState (2);

    // Inserts: Reverb first, Delay selected and synced, EQ, Delay and
    // Reverb on.
    showInsertTabs (root, 1, 0b00111);

    // This view shows panels the others keep hidden, so that all the views together cover them.
    const auto elsewhere = view == View::hiddenElsewhere;
    show ("DelayTimePanel", elsewhere);
    show ("DelayScalePanel", ! elsewhere);
    show ("Tuning Extended Panel", elsewhere);
    show ("SeqDragPanel", elsewhere);

    if (elsewhere)
    {
        // Visibility alone is not enough, as these lie over other elements and could be drawn
        // beneath them. The false keeps the keyboard focus where it is.
        components.at ("SeqDragPanel")->toFront (false);
        components.at ("Tuning Extended Panel")->toFront (false);
    }

    const auto open = view == View::calibrationOpen || elsewhere;
    show ("Opened Calibration", open);
    show ("Closed Calibration", ! open);
    show ("Cover", elsewhere);

    // Raised last, so it ends up above any sibling raised before it.
    if (elsewhere)
        components.at ("Cover")->toFront (false);

    auto* bottom = components.at (external ? "External Bottom Panel" : "Internal Bottom Panel");
    return bottom->getBottom();
}
} // namespace ProductSkinSupport
