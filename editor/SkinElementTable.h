/*
 * Describes, as constant data, what the editor expects of a skin, one row per element name. A row
 * joins the element's class, whether it may be absent, its frame count, its parameter and its
 * click behaviour; small implicit conversions let the parameter column take product ids and plain
 * indices alike. Code that walks the table turns a row's kind into the skin's own type text with
 * typeName() and tests the parameter as an int against noParameter. Everything is constexpr, so
 * the rows need no set-up before use and can be checked at compile time.
 */
#pragma once

#include "framework/parameters/ParameterManager.h"

#include <VelmoraParameterIds.h>

#include <array>

/** The skin elements the product editor binds by name: every product skin
    must hold each of them, of its class, with the frames its role needs and
    bound to its parameter, the optional ones included (a skin may leave
    those out, switching their feature off). One table serves both the
    editor's binding, which looks the elements up in this order, and the
    skin lint, which checks the shipped skins against it; names are exact
    ("Pattern Vibratto" is spelled so).

    frames: the frame count of the element's image strip; 0 where the editor
    relies on none (panels, displays, knobs). parameter: what the skin binds
    the element to, noParameter where the editor drives it itself. press:
    how an image button behaves on a click (momentary buttons show their
    frame states and are pressed only while held; a toggle keeps its state,
    and a bound toggle saves it in its parameter). */
namespace SkinElements
{
// The class an element must have. The kind also limits the other columns: in the table each
// imgButton has a press of momentary or toggle and all other kinds have none, and only imgButton,
// imgAnim and imgSwitch carry a frame count above 0. A new kind needs its own case in typeName().
enum class Kind
{
    // Panels have no parameter and no frame count in any row. Where a panel has a second form with
    // "Alt" in its name, that form has a row of its own, because nothing derives one name from the
    // other.
    panel,
    // The frame count goes with the binding: bound buttons have 4 or 6 frames, unbound ones 2 or
    // 3. "Select Pattern 01" is bound and has 6, while "Pattern Step 01" is unbound and has 3.
    imgButton,
    // No row of this kind has a parameter, so the editor has to choose the frame itself. The
    // counts run from 2, as for the "DiodeL_" and "DiodeR_" lights, to 12 for "Cover".
    imgAnim,
    // Only "Sequencer Mode" is bound. The two insert selectors and "Seq Editor Mode" have
    // noParameter, so their position is not held by a parameter and the editor has to keep it.
    imgSwitch,
    // These rows are all bound and all optional. Their 0 frames put no demand on the length of the
    // knob's strip.
    imgKnob,
    // Required in every row. Most show a bound parameter, but "InsertModelName" and its "Alt" form
    // have noParameter, so the editor has to supply their text.
    presetNameDisplay,
    // Each of these rows is bound, so the number shown comes from its parameter and the editor has
    // no value of its own to push.
    numericDisplay,
    // Used for the two delay scales, both bound and both optional.
    enumDisplay
};

// Kept apart from the kind because image buttons come in both sorts: "Insert Save" is momentary
// and "Insert1Active" is a toggle, though both are unbound with 2 frames. Neither the frame count
// nor the binding tells them apart, so the row has to say it.
enum class Press
{
    // For the kinds that are not image buttons. It does not mean that the element ignores the
    // mouse: knobs and switches have it too.
    none,
    // A momentary button may still be bound: "Pattern Key C" has a parameter and 4 frames. Being
    // pressed and the state its frames show are therefore two different things, and the pressed
    // state must not be read as the parameter's value.
    momentary,
    // Only "AccVol Link2" and "Pattern Step Auto Inc" are bound toggles. The "Active" buttons of
    // the inserts have noParameter, so their state is not saved through a parameter of their own
    // and the editor has to carry it.
    toggle
};

// Negative, so that it cannot be taken for a position in a list of parameters. Test for it before
// using an index to look a parameter up.
inline constexpr int noParameter = -1;

/** The index of what an element is bound to: a product parameter, one of the
    framework's own (ParameterManager::presetNameIndex) or noParameter. */
struct BoundParameter
{
    // Holds the plain index whichever constructor made it, so a reader cannot tell from the value
    // alone whether a product id or an int was written in the row.
    int index;

    // Not explicit on purpose: the rows copy-initialise this member, so a bare
    // ParamId::patternName must convert by itself. An explicit constructor would stop the table
    // from compiling. It is constexpr because the table is, and so parameterIndexOf() has to be
    // usable in a constant expression as well.
    constexpr BoundParameter (ParamId id) noexcept : index (parameterIndexOf (id)) {}
    // Takes noParameter and the framework's index unchanged and checks no range. Any int is
    // accepted here, so a stray number in a row compiles and would stand as an index.
    constexpr BoundParameter (int frameworkIndex) noexcept : index (frameworkIndex) {}
    // Lets a row's parameter go straight into a comparison or a call that wants an int, such as
    // element.parameter == noParameter.
    constexpr operator int() const noexcept { return index; }
};

// An aggregate filled by position, so a field added or moved here changes the meaning of every
// row. The types catch some mistakes but not all: frames and parameter both accept an int, and {
// 2, noParameter } written the other way round still compiles as -1 frames and parameter 2. As
// BoundParameter has no default constructor, a row cannot leave it out, and the array size has to
// equal the number of rows: with one row too few the empty last element would not compile.
struct Element
{
    // Points to a string literal, so it stays valid for the whole run and nobody frees it. Compare
    // the text and not the pointer. The name is the key of the row and occurs once in the table;
    // case, spaces and underscores count, as in "InsertSelector" beside "Insert Expand".
    const char* name;
    // Decides which class the found element is expected to be, so it has to be checked before the
    // element is used as that class.
    Kind kind;
    // When true, the lookup may find nothing, and code that uses the element has to cope with its
    // absence. It belongs to the name and not to the feature: "Seq Drag Midi" is optional while
    // "Seq Drag Close" on the same subject is not.
    bool optional;
    // 0 is no demand rather than a demand for an empty strip, so a comparison of counts has to
    // leave those rows out.
    int frames;
    // Not unique, so it cannot serve as a key: "Select Pattern 01" and "Select Pattern C" both use
    // selectPattern1, and "Select Bank A" and "Select Octave 0" both use selectBankA. A search by
    // parameter has to expect more than one element, and a change of the value concerns all of
    // them.
    BoundParameter parameter;
    // Has a meaning for imgButton only. A new button row left at none would be the first of its
    // kind in the table.
    Press press;
};

/** The skin description's element type of a kind. */
constexpr const char* typeName (Kind kind)
{
    // There is no default case, so compilers that warn about unhandled enumerators can point here
    // when Kind grows. The results are literals that the caller must not free. As an example, the
    // "Cover" row has Kind::imgAnim and gives "ImgAnim".
    switch (kind)
    {
        // These texts are matched against the skin description, so they are data and not labels:
        // renaming an enumerator is harmless, but changing a text here breaks the match with the
        // skins.
        case Kind::panel: return "Panel";
        case Kind::imgButton: return "ImgButton";
        case Kind::imgAnim: return "ImgAnim";
        case Kind::imgSwitch: return "ImgSwitch";
        case Kind::imgKnob: return "ImgKnob";
        case Kind::presetNameDisplay: return "PresetNameDisplay";
        case Kind::numericDisplay: return "NumericDisplay";
        case Kind::enumDisplay: return "EnumDisplay";
    }

    // Reached only by a value outside the enumerators, such as one made by a cast. Without it the
    // function would run off its end, which is undefined for a function that returns a value.
    return "";
}

// In lookup order: the base's two, the named parts of the sections, the
// pattern keypad, then the families (pattern selectors, meters, inserts).
inline constexpr std::array<Element, 204> all { {
    { "Settings", Kind::imgAnim, false, 2, noParameter, Press::none },
    { "PresetName", Kind::presetNameDisplay, false, 0, ParameterManager::presetNameIndex, Press::none },
    { "Synthesis Preset Name", Kind::presetNameDisplay, false, 0, ParamId::synthesisPreset, Press::none },
    { "Synthesis Save", Kind::imgButton, false, 2, noParameter, Press::momentary },
    { "Synthesis Settings", Kind::imgButton, false, 2, noParameter, Press::momentary },
    { "Tuning Extended Panel", Kind::panel, true, 0, noParameter, Press::none },
    { "AccVol Link2", Kind::imgButton, false, 4, ParamId::envAccAccVolumeCouple, Press::toggle },
    { "DistortionModelName", Kind::presetNameDisplay, false, 0, ParamId::distortionModel, Press::none },
    { "InsertSelector", Kind::imgSwitch, false, 5, noParameter, Press::none },
    { "InsertTypeLight", Kind::imgAnim, false, 5, noParameter, Press::none },
    { "InsertTypeDark", Kind::imgAnim, false, 5, noParameter, Press::none },
    { "Insert Expand", Kind::imgButton, false, 2, noParameter, Press::momentary },
    { "Insert Save", Kind::imgButton, false, 2, noParameter, Press::momentary },
    { "InsertModelName", Kind::presetNameDisplay, false, 0, noParameter, Press::none },
    { "Calibration Panel", Kind::panel, false, 0, noParameter, Press::none },
    { "Opened Calibration", Kind::panel, true, 0, noParameter, Press::none },
    { "Close Calibration", Kind::imgButton, true, 2, noParameter, Press::momentary },
    { "Calibration Preset Name", Kind::presetNameDisplay, false, 0, ParamId::calibrationPreset, Press::none },
    { "Closed Calibration", Kind::panel, true, 0, noParameter, Press::none },
    { "Open Calibration", Kind::imgButton, true, 2, noParameter, Press::momentary },
    { "Cover", Kind::imgAnim, false, 12, noParameter, Press::none },
    { "Insert Tabs Panel Alt", Kind::panel, false, 0, noParameter, Press::none },
    { "InsertSelector Alt", Kind::imgSwitch, false, 5, noParameter, Press::none },
    { "Insert Save Alt", Kind::imgButton, false, 2, noParameter, Press::momentary },
    { "Insert Collapse", Kind::imgButton, false, 2, noParameter, Press::momentary },
    { "InsertModelName Alt", Kind::presetNameDisplay, false, 0, noParameter, Press::none },
    { "DelayTimePanel", Kind::panel, true, 0, noParameter, Press::none },
    { "DelayScalePanel", Kind::panel, true, 0, noParameter, Press::none },
    { "Delay R Scale", Kind::enumDisplay, true, 0, ParamId::delayRScale, Press::none },
    { "Delay L Scale", Kind::enumDisplay, true, 0, ParamId::delayLScale, Press::none },
    { "Delay Right Denominator", Kind::numericDisplay, true, 0, ParamId::delayRRateDenominator, Press::none },
    { "Delay Right Nominator", Kind::numericDisplay, true, 0, ParamId::delayRRateNominator, Press::none },
    { "Delay Left Denominator", Kind::numericDisplay, true, 0, ParamId::delayLRateDenominator, Press::none },
    { "Delay Left Nominator", Kind::numericDisplay, false, 0, ParamId::delayLRateNominator, Press::none },
    { "External Bottom Panel", Kind::panel, false, 0, noParameter, Press::none },
    { "Internal Bottom Panel", Kind::panel, false, 0, noParameter, Press::none },
    { "Sequencer Mode", Kind::imgSwitch, false, 2, ParamId::sequencerMode, Press::none },
    { "Pattern Live Panel", Kind::panel, true, 0, noParameter, Press::none },
    { "Pattern Drag Placeholder", Kind::panel, false, 0, noParameter, Press::none },
    { "Start Stop Panel", Kind::panel, true, 0, noParameter, Press::none },
    { "Seq Live Mode Settings", Kind::imgButton, false, 2, noParameter, Press::momentary },
    { "Start Stop", Kind::imgButton, true, 4, ParamId::sequencerStartStop, Press::momentary },
    { "Pattern Host Panel", Kind::panel, true, 0, noParameter, Press::none },
    { "SeqDragPanel", Kind::panel, false, 0, noParameter, Press::none },
    { "Seq Drag Midi", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "Seq Drag Pattern", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "Seq Drag Close", Kind::imgButton, false, 2, noParameter, Press::momentary },
    { "Keyboard Panel", Kind::panel, false, 0, noParameter, Press::none },
    { "Keyboard Drag Area Placeholder", Kind::panel, false, 0, noParameter, Press::none },
    { "Pattern Edit Panel Alt", Kind::panel, true, 0, noParameter, Press::none },
    { "Pattern Export Alt", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Name Alt", Kind::presetNameDisplay, false, 0, ParamId::patternName, Press::none },
    { "Piano Roll Panel", Kind::panel, false, 0, noParameter, Press::none },
    { "Piano Roll Drag Area Placeholder", Kind::panel, false, 0, noParameter, Press::none },
    { "Seq Editor Placeholder", Kind::panel, false, 0, noParameter, Press::none },
    { "Pattern Export", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Save", Kind::imgButton, false, 2, noParameter, Press::momentary },
    { "Pattern Name", Kind::presetNameDisplay, false, 0, ParamId::patternName, Press::none },
    { "Pattern Prev", Kind::imgButton, false, 2, noParameter, Press::momentary },
    { "Pattern Next", Kind::imgButton, false, 2, noParameter, Press::momentary },
    { "Seq Editor Mode", Kind::imgSwitch, false, 2, noParameter, Press::none },
    { "Pattern Edit Panel", Kind::panel, true, 0, noParameter, Press::none },
    { "Pattern Length Down", Kind::imgButton, false, 2, noParameter, Press::momentary },
    { "Pattern Length Up", Kind::imgButton, false, 2, noParameter, Press::momentary },
    { "Pattern Shuffle Down", Kind::imgButton, false, 2, noParameter, Press::momentary },
    { "Pattern Shuffle Up", Kind::imgButton, false, 2, noParameter, Press::momentary },
    { "Pattern Step Length", Kind::numericDisplay, true, 0, ParamId::patternStepLength, Press::none },
    { "Pattern Step Length Down", Kind::imgButton, false, 2, noParameter, Press::momentary },
    { "Pattern Step Length Up", Kind::imgButton, false, 2, noParameter, Press::momentary },
    { "Pattern Transpose_Inversion", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "Pattern Random Panel", Kind::panel, true, 0, noParameter, Press::none },
    { "Randomizer Transpose Down", Kind::imgButton, false, 2, noParameter, Press::momentary },
    { "Randomizer Transpose Up", Kind::imgButton, false, 2, noParameter, Press::momentary },
    { "Randomizer Preset", Kind::presetNameDisplay, false, 0, ParamId::randomizerPreset, Press::none },
    { "Randomizer Note Amount", Kind::imgKnob, true, 0, ParamId::randomizerNoteAmount, Press::none },
    { "Randomizer Accent Amount", Kind::imgKnob, true, 0, ParamId::randomizerAccentAmount, Press::none },
    { "Randomizer Slide Amount", Kind::imgKnob, true, 0, ParamId::randomizerSlideAmount, Press::none },
    { "Randomizer Vibrato Amount", Kind::imgKnob, true, 0, ParamId::randomizerVibratoAmount, Press::none },
    { "Pattern Step 01", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Step 02", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Step 03", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Step 04", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Step 05", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Step 06", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Step 07", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Step 08", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Step 09", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Step 10", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Step 11", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Step 12", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Step 13", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Step 14", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Step 15", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Step 16", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Part 1", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Part 2", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Part 3", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Part 4", Kind::imgButton, false, 3, noParameter, Press::momentary },
    { "Pattern Key C", Kind::imgButton, true, 4, ParamId::patternToggleNoteC, Press::momentary },
    { "Pattern Key Cis", Kind::imgButton, true, 4, ParamId::patternToggleNoteCis, Press::momentary },
    { "Pattern Key D", Kind::imgButton, true, 4, ParamId::patternToggleNoteD, Press::momentary },
    { "Pattern Key Dis", Kind::imgButton, true, 4, ParamId::patternToggleNoteDis, Press::momentary },
    { "Pattern Key E", Kind::imgButton, true, 4, ParamId::patternToggleNoteE, Press::momentary },
    { "Pattern Key F", Kind::imgButton, true, 4, ParamId::patternToggleNoteF, Press::momentary },
    { "Pattern Key Fis", Kind::imgButton, true, 4, ParamId::patternToggleNoteFis, Press::momentary },
    { "Pattern Key G", Kind::imgButton, true, 4, ParamId::patternToggleNoteG, Press::momentary },
    { "Pattern Key Gis", Kind::imgButton, true, 4, ParamId::patternToggleNoteGis, Press::momentary },
    { "Pattern Key A", Kind::imgButton, true, 4, ParamId::patternToggleNoteA, Press::momentary },
    { "Pattern Key Ais", Kind::imgButton, true, 4, ParamId::patternToggleNoteAis, Press::momentary },
    { "Pattern Key B", Kind::imgButton, true, 4, ParamId::patternToggleNoteB, Press::momentary },
    { "Pattern Octave Minus 1", Kind::imgButton, true, 4, ParamId::patternToggleOctaveMinus1, Press::momentary },
    { "Pattern Octave Base", Kind::imgButton, true, 4, ParamId::patternToggleOctaveBase, Press::momentary },
    { "Pattern Octave Plus 1", Kind::imgButton, true, 4, ParamId::patternToggleOctavePlus1, Press::momentary },
    { "Pattern Octave Plus 2", Kind::imgButton, true, 4, ParamId::patternToggleOctavePlus2, Press::momentary },
    { "Pattern Octave Plus 3", Kind::imgButton, true, 4, ParamId::patternToggleOctavePlus3, Press::momentary },
    { "Pattern Accent", Kind::imgButton, true, 4, ParamId::patternToggleAccent, Press::momentary },
    { "Pattern Slide", Kind::imgButton, true, 4, ParamId::patternToggleSlide, Press::momentary },
    { "Pattern Vibratto", Kind::imgButton, true, 4, ParamId::patternToggleVibrato, Press::momentary },
    { "Pattern Step Numbers", Kind::imgAnim, true, 4, noParameter, Press::none },
    { "Pattern Step Auto Inc", Kind::imgButton, true, 4, ParamId::stepAutoIncrement, Press::toggle },
    { "Select Pattern 01", Kind::imgButton, false, 6, ParamId::selectPattern1, Press::momentary },
    { "Select Pattern 02", Kind::imgButton, false, 6, ParamId::selectPattern2, Press::momentary },
    { "Select Pattern 03", Kind::imgButton, false, 6, ParamId::selectPattern3, Press::momentary },
    { "Select Pattern 04", Kind::imgButton, false, 6, ParamId::selectPattern4, Press::momentary },
    { "Select Pattern 05", Kind::imgButton, false, 6, ParamId::selectPattern5, Press::momentary },
    { "Select Pattern 06", Kind::imgButton, false, 6, ParamId::selectPattern6, Press::momentary },
    { "Select Pattern 07", Kind::imgButton, false, 6, ParamId::selectPattern7, Press::momentary },
    { "Select Pattern 08", Kind::imgButton, false, 6, ParamId::selectPattern8, Press::momentary },
    { "Select Pattern 09", Kind::imgButton, false, 6, ParamId::selectPattern9, Press::momentary },
    { "Select Pattern 10", Kind::imgButton, false, 6, ParamId::selectPattern10, Press::momentary },
    { "Select Pattern 11", Kind::imgButton, false, 6, ParamId::selectPattern11, Press::momentary },
    { "Select Pattern 12", Kind::imgButton, false, 6, ParamId::selectPattern12, Press::momentary },
    { "Select Bank A", Kind::imgButton, true, 6, ParamId::selectBankA, Press::momentary },
    { "Select Bank B", Kind::imgButton, true, 6, ParamId::selectBankB, Press::momentary },
    { "Select Bank C", Kind::imgButton, true, 6, ParamId::selectBankC, Press::momentary },
    { "Select Bank D", Kind::imgButton, true, 6, ParamId::selectBankD, Press::momentary },
    { "Select Pattern C", Kind::imgButton, false, 6, ParamId::selectPattern1, Press::momentary },
    { "Select Pattern C#", Kind::imgButton, false, 6, ParamId::selectPattern2, Press::momentary },
    { "Select Pattern D", Kind::imgButton, false, 6, ParamId::selectPattern3, Press::momentary },
    { "Select Pattern D#", Kind::imgButton, false, 6, ParamId::selectPattern4, Press::momentary },
    { "Select Pattern E", Kind::imgButton, false, 6, ParamId::selectPattern5, Press::momentary },
    { "Select Pattern F", Kind::imgButton, false, 6, ParamId::selectPattern6, Press::momentary },
    { "Select Pattern F#", Kind::imgButton, false, 6, ParamId::selectPattern7, Press::momentary },
    { "Select Pattern G", Kind::imgButton, false, 6, ParamId::selectPattern8, Press::momentary },
    { "Select Pattern G#", Kind::imgButton, false, 6, ParamId::selectPattern9, Press::momentary },
    { "Select Pattern A", Kind::imgButton, false, 6, ParamId::selectPattern10, Press::momentary },
    { "Select Pattern A#", Kind::imgButton, false, 6, ParamId::selectPattern11, Press::momentary },
    { "Select Pattern B", Kind::imgButton, false, 6, ParamId::selectPattern12, Press::momentary },
    { "Select Octave 0", Kind::imgButton, true, 6, ParamId::selectBankA, Press::momentary },
    { "Select Octave 1", Kind::imgButton, true, 6, ParamId::selectBankB, Press::momentary },
    { "Select Octave 2", Kind::imgButton, true, 6, ParamId::selectBankC, Press::momentary },
    { "Select Octave 3", Kind::imgButton, true, 6, ParamId::selectBankD, Press::momentary },
    { "DiodeL_6", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeL_3", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeL_0", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeL_m3", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeL_m6", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeL_m9", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeL_m12", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeL_m15", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeL_m18", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeL_m21", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeL_m24", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeR_6", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeR_3", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeR_0", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeR_m3", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeR_m6", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeR_m9", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeR_m12", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeR_m15", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeR_m18", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeR_m21", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "DiodeR_m24", Kind::imgAnim, true, 2, noParameter, Press::none },
    { "Insert1Type", Kind::imgAnim, false, 5, noParameter, Press::none },
    { "Insert2Type", Kind::imgAnim, false, 5, noParameter, Press::none },
    { "Insert3Type", Kind::imgAnim, false, 5, noParameter, Press::none },
    { "Insert4Type", Kind::imgAnim, false, 5, noParameter, Press::none },
    { "Insert5Type", Kind::imgAnim, false, 5, noParameter, Press::none },
    { "Insert1Active", Kind::imgButton, false, 2, noParameter, Press::toggle },
    { "Insert2Active", Kind::imgButton, false, 2, noParameter, Press::toggle },
    { "Insert3Active", Kind::imgButton, false, 2, noParameter, Press::toggle },
    { "Insert4Active", Kind::imgButton, false, 2, noParameter, Press::toggle },
    { "Insert5Active", Kind::imgButton, false, 2, noParameter, Press::toggle },
    { "Insert1Type Alt", Kind::imgAnim, false, 5, noParameter, Press::none },
    { "Insert2Type Alt", Kind::imgAnim, false, 5, noParameter, Press::none },
    { "Insert3Type Alt", Kind::imgAnim, false, 5, noParameter, Press::none },
    { "Insert4Type Alt", Kind::imgAnim, false, 5, noParameter, Press::none },
    { "Insert5Type Alt", Kind::imgAnim, false, 5, noParameter, Press::none },
    { "Insert1Active Alt", Kind::imgButton, false, 2, noParameter, Press::toggle },
    { "Insert2Active Alt", Kind::imgButton, false, 2, noParameter, Press::toggle },
    { "Insert3Active Alt", Kind::imgButton, false, 2, noParameter, Press::toggle },
    { "Insert4Active Alt", Kind::imgButton, false, 2, noParameter, Press::toggle },
    { "Insert5Active Alt", Kind::imgButton, false, 2, noParameter, Press::toggle },
    { "Insert EQ Panel", Kind::panel, true, 0, noParameter, Press::none },
    { "Insert Delay Panel", Kind::panel, true, 0, noParameter, Press::none },
    { "Insert Reverb Panel", Kind::panel, true, 0, noParameter, Press::none },
    { "Insert Chorus Panel", Kind::panel, true, 0, noParameter, Press::none },
    { "Insert Limiter Panel", Kind::panel, true, 0, noParameter, Press::none },
    { "Insert EQ Panel Alt", Kind::panel, true, 0, noParameter, Press::none },
    { "Insert Delay Panel Alt", Kind::panel, true, 0, noParameter, Press::none },
    { "Insert Reverb Panel Alt", Kind::panel, true, 0, noParameter, Press::none },
    { "Insert Chorus Panel Alt", Kind::panel, true, 0, noParameter, Press::none },
    { "Insert Limiter Panel Alt", Kind::panel, true, 0, noParameter, Press::none },
} };
} // namespace SkinElements
