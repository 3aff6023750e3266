/*
 * Runs a set of independent checks over a skin and returns each one's findings as lines of text,
 * an empty list meaning no problem. Some checks walk a built component tree, some read only the
 * parsed layout, and others hold the two against each other. The tree checks mostly start from
 * componentsByName, which indexes components by ID, and then look up the names given by the
 * element table or the layout lines. The layout checks read the first description, except for the
 * contrast check, which goes through the palettes. checkReadoutsFit changes parameter values while
 * it measures and puts each one back.
 */
#include "editor/ProductSkinLint.h"

#include "editor/SkinElementTable.h"
#include "framework/parameters/ParameterController.h"
#include "framework/parameters/ParameterManager.h"
#include "gui/widgets/ContainedComponent.h"
#include "gui/widgets/EnumDisplay.h"
#include "gui/widgets/ImgAnim.h"
#include "gui/widgets/ImgButton.h"
#include "gui/widgets/ImgKnob.h"
#include "gui/widgets/ImgSwitch.h"
#include "gui/widgets/NumericDisplay.h"
#include "gui/widgets/Panel.h"
#include "gui/widgets/PresetNameDisplay.h"
#include "gui/widgets/TextDisplay.h"

#include <VelmoraParameterIds.h>

#include <set>

namespace ProductSkinLint
{
namespace
{
using SkinElements::Kind;

// Tests by dynamic_cast, so a class derived from the expected widget passes as well, and a null
// component gives false for every kind.
bool isOfKind (juce::Component* component, Kind kind)
{
    switch (kind)
    {
        case Kind::panel: return dynamic_cast<Panel*> (component) != nullptr;
        case Kind::imgButton: return dynamic_cast<ImgButton*> (component) != nullptr;
        case Kind::imgAnim: return dynamic_cast<ImgAnim*> (component) != nullptr;
        case Kind::imgSwitch: return dynamic_cast<ImgSwitch*> (component) != nullptr;
        case Kind::imgKnob: return dynamic_cast<ImgKnob*> (component) != nullptr;
        case Kind::presetNameDisplay: return dynamic_cast<PresetNameDisplay*> (component) != nullptr;
        case Kind::numericDisplay: return dynamic_cast<NumericDisplay*> (component) != nullptr;
        case Kind::enumDisplay: return dynamic_cast<EnumDisplay*> (component) != nullptr;
    }

    // Reached only by a value outside the cases above. The switch has no default, which lets the
    // compiler warn when a new Kind is added without a case.
    return false;
}

// Walks depth first, a parent before its children. Since emplace leaves an existing key alone, the
// first component met with an ID keeps it and later duplicates are ignored. The map holds plain
// pointers, valid only as long as the tree lives.
void collect (juce::Component& component, std::map<juce::String, juce::Component*>& found)
{
    if (const auto id = component.getComponentID(); id.isNotEmpty())
        found.emplace (id, &component);

    for (auto* child : component.getChildren())
        collect (*child, found);
}

// Reads only the first attached parameter. A null component, one that is no ParameterController,
// one with nothing attached and one whose first parameter is null all give noParameter, so callers
// can compare the result with the table without further tests.
int boundParameter (juce::Component* component)
{
    auto* controller = dynamic_cast<ParameterController*> (component);

    if (controller == nullptr || controller->getNumAttachedParameters() == 0)
        return SkinElements::noParameter;

    auto* parameter = controller->getParameter (0);
    return parameter != nullptr ? parameter->getIndex() : SkinElements::noParameter;
}

/** The elements the editor shows one at a time, or lays over others on
    purpose: they may share their place. */
bool mayOverlap (const juce::String& a, const juce::String& b)
{
    // Both names must stand in the same group. "Insert EQ Panel" and "Insert Delay Panel" may
    // share a place, but "Insert EQ Panel" and "Insert EQ Panel Alt" are in different groups, so
    // an overlap of those two is still reported.
    static const std::vector<juce::StringArray> alternates {
        { "External Bottom Panel", "Internal Bottom Panel" },
        { "Keyboard Panel", "Piano Roll Panel", "SeqDragPanel" },
        { "Pattern Live Panel", "Pattern Host Panel" },
        { "Pattern Edit Panel", "Pattern Random Panel" },
        { "Opened Calibration", "Closed Calibration", "Cover" },
        { "DelayTimePanel", "DelayScalePanel" },
        { "Insert EQ Panel", "Insert Delay Panel", "Insert Reverb Panel", "Insert Chorus Panel",
          "Insert Limiter Panel" },
        { "Insert EQ Panel Alt", "Insert Delay Panel Alt", "Insert Reverb Panel Alt", "Insert Chorus Panel Alt",
          "Insert Limiter Panel Alt" },
        { "Insert Tabs Panel Alt", "Expanded Inserts Backdrop", "Calibration Panel", "Distortion Section",
          "Master Section", "Insert Section" },
    };

    for (const auto& group : alternates)
        if (group.contains (a) && group.contains (b))
            return true;

    // Lie over others by design: the placeholders the editor replaces, the
    // hidden type pictures, the tabs over their selector, the extended
    // tuning over the plain one, the note-named pattern slots over the
    // numbered ones.
    const auto over = [] (const juce::String& name)
    {
        return name.endsWith ("Placeholder") || name.startsWith ("InsertType") || name.startsWith ("InsertSelector")
               || name == "Tuning Extended Panel";
    };

    // One such name is enough, whatever the other element is, so a new element whose name ends in
    // "Placeholder" or starts with "InsertType" is exempt from the overlap check altogether.
    if (over (a) || over (b))
        return true;

    // The last two characters tell the two sets apart: "Select Pattern C#" ends in "C#" and
    // "Select Pattern C" in a space and "C", neither all digits, while "Select Pattern 05" ends in
    // "05".
    const auto isNoteSlot = [] (const juce::String& name)
    { return name.startsWith ("Select Pattern ") && ! name.getLastCharacters (2).containsOnly ("0123456789"); };
    const auto isNumberedSlot = [] (const juce::String& name)
    { return name.startsWith ("Select Pattern ") && name.getLastCharacters (2).containsOnly ("0123456789"); };

    // Only a note slot over a numbered slot is allowed. Two slots of the same set that overlap are
    // still a problem, because they are on show together.
    if ((isNoteSlot (a) && isNumberedSlot (b)) || (isNoteSlot (b) && isNumberedSlot (a)))
        return true;

    // Elements of the plain tuning under the extended panel.
    const auto tuning = [] (const juce::String& name) { return name == "Tuning Knob" || name == "Tuning Value"; };
    return tuning (a) || tuning (b) ? (a == "Tuning Extended Panel" || b == "Tuning Extended Panel") : false;
}

// An element, text or label with the name used in messages and its area in the coordinates of the
// panel around it.
struct Placed
{
    juce::String name;
    juce::Rectangle<int> area;
};

/** The direct children of the panel on line index and their labels. */
std::vector<Placed> placedChildren (const SkinLayout::Description& description, size_t index,
                                    const SkinLayout::Layout& layout)
{
    std::vector<Placed> placed;
    const auto depth = description.lines[index].depth;

    // The lines are a tree written parent first, so the panel's descendants are the run of deeper
    // lines right after it. For a panel at depth 1 followed by depths 2, 3, 2 and 1, the two lines
    // at depth 2 are taken, the one at depth 3 is skipped, and the last line ends the run.
    for (auto child = index + 1; child < description.lines.size() && description.lines[child].depth > depth; ++child)
    {
        const auto& line = description.lines[child];

        if (line.depth != depth + 1 || line.type == "Box")
            continue;

        const auto name = line.attributes["name"];

        // Text lines are listed by what they say, which makes them recognisable in a message.
        if (line.type == "Text")
            placed.push_back ({ "text \"" + line.attributes["text"] + "\"", SkinLayout::boundsOf (line, layout) });
        else
            placed.push_back ({ name, SkinLayout::boundsOf (line, layout) });

        // A label takes up room of its own, so it is listed as a separate entry. The "label of "
        // prefix is what owner() strips later; the two must stay in step.
        if (const auto label = SkinLayout::labelBoundsOf (line, layout); ! label.isEmpty())
            placed.push_back ({ "label of " + name, label });
    }

    return placed;
}

// Maps a label back to its element, so that "label of Cutoff" and "Cutoff" count as one owner and
// may touch. Other names come back unchanged.
juce::String owner (const juce::String& placedName)
{
    return placedName.startsWith ("label of ") ? placedName.fromFirstOccurrenceOf ("label of ", false, false)
                                               : placedName;
}
} // namespace

std::map<juce::String, juce::Component*> componentsByName (juce::Component& root)
{
    std::map<juce::String, juce::Component*> found;
    collect (root, found);
    return found;
}

juce::StringArray checkRequiredElements (juce::Component& root)
{
    juce::StringArray problems;
    const auto components = componentsByName (root);

    // Each element can give several problems, but a missing one or one of the wrong class gives
    // just that one, since the later tests mean nothing for it.
    for (const auto& element : SkinElements::all)
    {
        const juce::String name (element.name);
        const auto found = components.find (name);

        if (found == components.end())
        {
            problems.add ("missing: " + name);
            continue;
        }

        auto* component = found->second;

        if (! isOfKind (component, element.kind))
        {
            problems.add (name + ": not a " + SkinElements::typeName (element.kind));
            continue;
        }

        // A frame count of zero in the table leaves the strip's frames unchecked.
        if (element.frames > 0)
            if (auto* strip = dynamic_cast<ImageStripComponent*> (component); strip->getNumFrames() != element.frames)
                problems.add (name + ": " + juce::String (strip->getNumFrames()) + " frames, not "
                              + juce::String (element.frames));

        // Works both ways: an element the table lists with noParameter is reported when it turns
        // out to be bound.
        if (const auto parameter = boundParameter (component); parameter != element.parameter)
            problems.add (name + ": bound to " + juce::String (parameter) + ", not "
                          + juce::String (element.parameter));

        // The message names what the button is, not what it should be: ": a toggle" means the
        // table asks for something other than a toggle.
        if (auto* button = dynamic_cast<ImgButton*> (component))
            if (button->getClickingTogglesState() != (element.press == SkinElements::Press::toggle))
                problems.add (name + (button->getClickingTogglesState() ? ": a toggle" : ": momentary"));
    }

    return problems;
}

juce::StringArray checkBoundControlsInPanels (juce::Component& root)
{
    juce::StringArray problems;
    // A std::function rather than a plain lambda, because the visitor calls itself through the
    // captured name for each child.
    std::function<void (juce::Component&)> visit = [&] (juce::Component& component)
    {
        if (boundParameter (&component) != SkinElements::noParameter)
        {
            auto* parent = component.getParentComponent();

            // A Container may stand between a control and its panel; it is stepped over, so the
            // control still counts as directly in the panel.
            if (dynamic_cast<ContainedComponent::Container*> (parent) != nullptr)
                parent = parent->getParentComponent();

            // The tests run from the closest to the widest and stop at the first failure, so a
            // control gives at most one problem. A null parent fails the cast and is reported here
            // too.
            if (dynamic_cast<Panel*> (parent) == nullptr)
                problems.add (component.getName() + ": bound, but not directly in a panel");
            else if (! parent->getLocalBounds().contains (component.getBoundsInParent()))
                problems.add (component.getName() + ": outside its panel");
            else if (! root.getLocalBounds().contains (root.getLocalArea (parent, component.getBoundsInParent())))
                problems.add (component.getName() + ": outside the editor");
        }

        for (auto* child : component.getChildren())
            visit (*child);
    };
    visit (root);
    return problems;
}

juce::StringArray checkScale (juce::Component& root, const SkinLayout::Layout& layout, int scale)
{
    juce::StringArray problems;
    const auto components = componentsByName (root);
    // Requires a layout with at least one description, since front() on an empty vector is
    // undefined; further descriptions are not looked at.
    const auto& description = layout.descriptions.front();

    if (root.getWidth() != description.width * scale || root.getHeight() != description.height * scale)
        problems.add ("the root is " + root.getBounds().toString());

    for (const auto& line : description.lines)
    {
        // Lines that are only drawn have no component to compare with.
        if (SkinLayout::isDrawnOnly (line))
            continue;

        const auto name = line.attributes["name"];
        const auto found = components.find (name);

        // A missing component is passed over here, so this check alone does not prove that the
        // tree is complete.
        if (found == components.end())
            continue;

        // Position and size are both multiplied: an element at 10, 20 and 30 wide is expected at
        // 20, 40 and 60 wide at scale 2. Both rectangles are relative to the parent, so a
        // misplaced panel is reported once and not again for each child.
        const auto area = SkinLayout::boundsOf (line, layout) * scale;
        const auto actual = found->second->getBoundsInParent();

        if (actual.getPosition() != area.getPosition())
            problems.add (name + " at " + actual.getPosition().toString() + ", not " + area.getPosition().toString());

        // Width is compared only for lines whose image is a known strip; other widgets are held to
        // their position alone. Height is not compared.
        if (layout.findStrip (line.attributes["img"]) != nullptr && actual.getWidth() != area.getWidth())
            problems.add (name + " is " + actual.toString() + ", not " + area.toString());
    }

    return problems;
}

juce::StringArray checkReadoutsFit (juce::Component& root, ParameterManager& parameters,
                                    const SkinLayout::Layout& layout, int scale)
{
    juce::StringArray problems;
    const auto components = componentsByName (root);

    for (const auto& line : layout.descriptions.front().lines)
    {
        const auto found = components.find (line.attributes["name"]);

        if (found == components.end())
            continue;

        auto* parameter = parameters.getParameterByName (line.attributes["param"]);
        auto* component = found->second;
        const auto room = SkinLayout::boundsOf (line, layout).getWidth() * scale;

        // A readout bound to a known parameter is tried with the parameter's own texts. Preset
        // name displays are kept out of this sweep.
        if (auto* display = dynamic_cast<TextDisplay*> (component);
            display != nullptr && parameter != nullptr && dynamic_cast<PresetNameDisplay*> (display) == nullptr)
        {
            // Kept so that the sweep leaves the shared parameter manager as it found it; later
            // readouts and checks use the same parameters.
            const auto before = parameter->getNormalisedValue();

            // Samples 41 evenly spaced values, 0.025 apart and including both ends. A parameter
            // with more distinct texts than that is sampled, not covered in full.
            for (int step = 0; step <= 40; ++step)
            {
                parameter->setNormalisedValue ((float) step / 40.0f, false);
                const auto text = parameter->getDisplayText();

                // Leaves two layout pixels free in total: a display 100 wide at scale 2 has 96 for
                // its text. The first text that is too wide ends the sweep, giving one problem per
                // readout.
                if (display->getFont().getStringWidthFloat (text) > (float) display->getWidth() - 2.0f * scale)
                {
                    problems.add (display->getName() + ": \"" + text + "\" does not fit");
                    break;
                }
            }

            parameter->setNormalisedValue (before, false);
        }
        else if (dynamic_cast<EnumDisplay*> (component) != nullptr
                 || dynamic_cast<NumericDisplay*> (component) != nullptr)
        {
            // These are judged by the width the component has in the tree, not by their text. A
            // well 40 wide in the layout gives 80 at scale 2, so a component 81 wide is reported.
            if (component->getWidth() > room)
                problems.add (component->getName() + ": " + juce::String (component->getWidth()) + " wide in a well of "
                              + juce::String (room));
        }
    }

    return problems;
}

juce::StringArray checkLayoutGeometry (const SkinLayout::Layout& layout)
{
    juce::StringArray problems;
    std::set<juce::String> names;
    const auto& description = layout.descriptions.front();

    for (size_t index = 0; index < description.lines.size(); ++index)
    {
        const auto& line = description.lines[index];

        if (SkinLayout::isDrawnOnly (line))
            continue;

        const auto name = line.attributes["name"];

        // A repeated name matters because componentsByName keeps only the first component of a
        // name, which would hide the second from the tree checks. The line is still examined
        // further if it is a panel.
        if (! names.insert (name).second)
            problems.add ("two elements named " + name);

        if (line.type != "Panel")
            continue;

        // The origin is 0, 0 because the children's areas are relative to the panel, not to the
        // editor.
        const juce::Rectangle<int> inside (0, 0, line.attributes["w"].getIntValue(),
                                           line.attributes["h"].getIntValue());
        const auto placed = placedChildren (description, index, layout);

        for (size_t i = 0; i < placed.size(); ++i)
        {
            if (! inside.contains (placed[i].area))
                problems.add (placed[i].name + " " + placed[i].area.toString() + " is cut by " + name);

            // Starting at i + 1 looks at each pair once, so an overlap is reported once and
            // nothing is compared with itself. Only neighbours in the same panel are compared.
            for (auto j = i + 1; j < placed.size(); ++j)
                if (placed[i].area.intersects (placed[j].area) && owner (placed[i].name) != owner (placed[j].name)
                    && ! mayOverlap (owner (placed[i].name), owner (placed[j].name)))
                    problems.add (placed[i].name + " overlaps " + placed[j].name + " in " + name);
        }
    }

    return problems;
}

juce::StringArray checkPatternGrid (juce::Component& root)
{
    juce::StringArray problems;
    const auto components = componentsByName (root);
    const auto find = [&components] (const juce::String& name)
    {
        const auto found = components.find (name);
        return found != components.end() ? found->second : nullptr;
    };
    auto* placeholder = find ("Pattern Drag Placeholder");
    auto* editorPlace = find ("Seq Editor Placeholder");

    // Without the placeholders there is no grid to measure the buttons against, so the check ends
    // with this one problem.
    if (placeholder == nullptr || editorPlace == nullptr)
        return { "no placeholder" };

    // The minimum is in pixels of the built tree and is not multiplied by the scale.
    if (editorPlace->getWidth() < 100 || editorPlace->getHeight() < 50)
        problems.add ("Seq Editor Placeholder is " + editorPlace->getBounds().toString());

    // The placeholder and the buttons may have different parents, so both are converted to the
    // root's coordinates before they are compared.
    const auto grid = root.getLocalArea (placeholder->getParentComponent(), placeholder->getBounds());
    static const char* const notes[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    // Slot 6 stands for both "Select Pattern 07" and "Select Pattern F#", which share a cell:
    // column 6 % 4 = 2, row 6 / 4 = 1.
    for (int slot = 0; slot < 12; ++slot)
        for (const auto& name : { "Select Pattern " + juce::String (slot + 1).paddedLeft ('0', 2),
                                  juce::String ("Select Pattern ") + notes[slot] })
        {
            auto* button = find (name);

            if (button == nullptr)
                continue;

            const auto centre = root.getLocalArea (button->getParentComponent(), button->getBounds()).getCentre();
            // Multiplying before the integer division keeps the precision: in a grid 200 wide, a
            // centre 125 from the left gives 125 * 4 / 200 = 2. jmax guards against dividing by
            // zero when the placeholder has no size.
            const auto column = (centre.x - grid.getX()) * 4 / juce::jmax (1, grid.getWidth());
            const auto row = (centre.y - grid.getY()) * 3 / juce::jmax (1, grid.getHeight());

            // The contains test is needed besides the cell numbers, since integer division rounds
            // towards zero and a centre just left of the grid would also come out as column 0.
            if (! grid.contains (centre) || column != slot % 4 || row != slot / 4)
                problems.add (name + " is not in cell " + juce::String (slot % 4) + ", " + juce::String (slot / 4));
        }

    return problems;
}

juce::StringArray checkContrast (const SkinLayout::Layout& layout)
{
    juce::StringArray problems;

    for (const auto& [theme, palette] : layout.palettes)
        for (const auto& [text, background] : SkinLayout::textColourPairs())
        {
            const auto a = palette.find (text), b = palette.find (background);

            // When both colours are missing, only the text colour is named. The ratio is compared
            // before it is rounded for the message, so 4.496 fails although it is printed as 4.50.
            if (a == palette.end() || b == palette.end())
                problems.add (theme + ": no colour " + (a == palette.end() ? text : background));
            else if (const auto ratio = SkinLayout::contrastRatio (a->second, b->second); ratio < 4.5)
                problems.add (theme + ": " + text + " on " + background + " reads at " + juce::String (ratio, 2));
        }

    return problems;
}

juce::StringArray checkParameterCoverage (const SkinLayout::Layout& layout, ParameterManager& parameters)
{
    juce::StringArray problems;
    // Keyed by parameter index and gathered over all lines first, because the control and the
    // readout of one parameter are often separate lines.
    std::map<int, juce::StringArray> shownBy, valueShownBy;
    const auto& description = layout.descriptions.front();

    for (const auto& line : description.lines)
    {
        const auto& a = line.attributes;
        auto* parameter = parameters.getParameterByName (a["param"]);

        // A line without a parameter is simply skipped; one that names a parameter the manager
        // does not know is a problem.
        if (parameter == nullptr)
        {
            if (a["param"].isNotEmpty())
                problems.add (a["name"] + ": no parameter " + a["param"]);

            continue;
        }

        const auto index = parameter->getIndex();
        const auto* strip = layout.findStrip (a["img"]);
        // A strip can carry its caption in its own picture: either a text or more than one glyph
        // counts.
        const auto captioned = strip != nullptr && (strip->text.isNotEmpty() || strip->glyphs.size() > 1);
        const auto labelled = a["label"].isNotEmpty() || captioned;

        // Readouts, switches drawn with their choices and buttons lit when on
        // show their value themselves; a knob shows it in a readout.
        if (line.type == "TextDisplay" || line.type == "PresetNameDisplay" || line.type == "EnumDisplay"
            || line.type == "NumericDisplay" || line.type == "ImgButton"
            || (line.type == "ImgSwitch" && strip != nullptr && strip->kind == "segments"))
            valueShownBy[index].add (a["name"]);

        // A text readout never counts as the control, even with a label. So a labelled knob fills
        // shownBy, a TextDisplay with the same parameter fills valueShownBy, and together they
        // satisfy the check. A preset name display counts here without a label.
        if (line.type != "TextDisplay" && labelled)
            shownBy[index].add (a["name"]);
        else if (line.type == "PresetNameDisplay")
            shownBy[index].add (a["name"]);
    }

    const auto& leftOut = parametersLeftOut();

    for (const auto id : ParamTable::all)
    {
        const auto index = parameterIndexOf (id);
        auto* parameter = parameters.getParameter (id);

        // An ID the manager does not hold is passed over.
        if (parameter == nullptr)
            continue;

        const auto reason = leftOut.find (id);
        const auto name = juce::String (index) + " \"" + parameter->getName() + "\"";

        if (reason != leftOut.end())
        {
            // Only shownBy is consulted, so a bare readout of a left-out parameter is no conflict,
            // while a labelled control is.
            if (shownBy.count (index) > 0)
                problems.add (name + " is left out, yet " + shownBy[index].joinIntoString (", ") + " shows it");
            else if (reason->second.isEmpty())
                problems.add (name + " is left out without a reason");

            continue;
        }

        // The missing control is reported first; the missing value is mentioned only when there is
        // a control.
        if (shownBy.count (index) == 0)
            problems.add (name + " has no labelled control");
        else if (valueShownBy.count (index) == 0)
            problems.add (name + " shows no value");
    }

    return problems;
}

const std::map<ParamId, juce::String>& parametersLeftOut()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // and callers may hold on to it.
    static const std::map<ParamId, juce::String> leftOut = []
    {
        std::map<ParamId, juce::String> reasons {
            { ParamId::eqActive, "the on/off button of its insert tab, which the editor binds by chain position" },
            { ParamId::delayActive, "the on/off button of its insert tab, which the editor binds by chain position" },
            { ParamId::reverbActive, "the on/off button of its insert tab, which the editor binds by chain position" },
            { ParamId::chorusActive, "the on/off button of its insert tab, which the editor binds by chain position" },
            { ParamId::limiterActive, "the on/off button of its insert tab, which the editor binds by chain position" },
            { ParamId::eqPreset, "shown by \"InsertModelName\", which the editor writes for the selected insert" },
            { ParamId::delayPreset, "shown by \"InsertModelName\", which the editor writes for the selected insert" },
            { ParamId::reverbPreset, "shown by \"InsertModelName\", which the editor writes for the selected insert" },
            { ParamId::chorusPreset, "shown by \"InsertModelName\", which the editor writes for the selected insert" },
            { ParamId::limiterPreset, "shown by \"InsertModelName\", which the editor writes for the selected insert" },
            { ParamId::pitchBendRange, "the synthesis settings window (\"Synthesis Settings\")" },
            { ParamId::fxChainOrder, "the order of the insert tabs: a tab dragged along the row moves its effect" },
            { ParamId::processingQuality, "the settings menu, \"Quality\"" },
            { ParamId::accentedNoteVelocity, "the note velocity settings window (settings menu, \"MIDI\")" },
            { ParamId::nonAccentedNoteVelocity, "the note velocity settings window (settings menu, \"MIDI\")" },
            { ParamId::accentVelocityThreshold, "the note velocity settings window (settings menu, \"MIDI\")" },
            { ParamId::enableMidiOut, "the settings menu, \"MIDI\" > \"Enable Midi Out\"" },
            { ParamId::selectedInsert, "the insert tabs: a click on a tab selects its insert" },
            { ParamId::hostLink, "the menu of \"Seq Live Mode Settings\", \"Host Link Active\"" },
            { ParamId::selectedPattern, "the pattern selector, whose buttons light the selected pattern" },
            { ParamId::seqView, "the settings menu, \"GUI\" > \"Sequencer View\"" },
            { ParamId::calibrationCoverOpenState, "\"Open Calibration\" and \"Close Calibration\" on the cover" },
            { ParamId::disableCalibrationCoverAnim, "the settings menu, \"GUI\" > \"Disable Calibration Cover Anim\"" },
            { ParamId::randomizerSeed, "drawn anew by each \"Draw\"; no setting of the musician's" },
        };

        // Assigning through operator[] replaces a reason already given above, so an ID in both
        // places ends up with this one.
        for (const auto id : ParamGroup::distortionInternal)
            reasons[id] = "inside the distortion model: the chosen model sets it";

        return reasons;
    }();
    return leftOut;
}
} // namespace ProductSkinLint
