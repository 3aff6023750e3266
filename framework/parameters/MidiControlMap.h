#pragma once

#include "framework/parameters/Parameter.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class ParameterManager;

// Points each of the 128 MIDI continuous-controller numbers at no parameter or
// at one parameter; an incoming controller message sets its parameter to
// value / 127 as a normalised position (7-bit values: controllers 32..63 are
// controllers of their own, never combined with 0..31 into 14 bits; the MIDI
// channel plays no part). A parameter sits in at most one slot.
//
// MIDI learn: startLearning() names a target; while learning, the target
// follows the controller that was moved last, and every slot it leaves gets
// back the parameter it held before. stopLearning (true) keeps the result,
// stopLearning (false) restores the slots as they were when learning started.
//
// The map's XML element ("MidiControlMap"; "MidiCCMap" accepted when reading):
//     <MidiControlMap name="Product">
//       <assign CC="7" param="Cutoff"/>     one per assigned controller,
//     </MidiControlMap>                     in ascending controller number
// A map file holds that element as an XML document.
//
// Threads: the slots and the learn target are atomics. The audio thread calls
// handleControllerMessage() only; it allocates nothing, takes no lock and
// scans the 128 slots at most twice before the one parameter write (whose
// notification is the parameter's own). Everything else runs on the message
// thread (or under the message-manager lock), except the lookups marked
// "any thread". A load running while controller messages
// arrive may apply a message to the old or the new assignment, and a learning
// message that is in flight when stopLearning() runs may still move the
// target once.
class MidiControlMap
{
public:
    static constexpr int numControllers = 128;

    // The manager (not owned) must outlive the map; it answers name lookups
    // and which parameters may be MIDI-assigned. All slots empty, not
    // learning, no default file.
    explicit MidiControlMap (const ParameterManager& parameterManager);

    // Only the map's own name is compared with the files it reads: element
    // names are never used to build paths. Message thread.
    void setName (const juce::String& newName);
    const juce::String& getName() const noexcept { return name; }

    //==============================================================================
    // Assignments.

    // Moves the parameter to the controller number, or out of the map for -1,
    // replacing whatever sat there. Returns the number it had before (-1 for
    // none); when it already sits at that number nothing changes. Numbers
    // outside -1..127 and a null parameter change nothing. Message thread.
    int assign (Parameter* parameter, int controllerNumber);

    // The parameter's controller number, -1 when unassigned. Any thread,
    // lock-free.
    int getControllerFor (const Parameter* parameter) const noexcept;
    // The parameter at a controller number; null when empty or out of range.
    // Any thread, lock-free.
    Parameter* getParameterFor (int controllerNumber) const noexcept;

    //==============================================================================
    // MIDI learn; message thread.

    // Makes the parameter the learn target. The first call of a learning
    // session takes the backup of the slots; further calls only change the
    // target. Null is ignored.
    void startLearning (Parameter* parameter);
    // Nothing when not learning; otherwise ends learning and, unless `keep`,
    // restores every slot from the backup.
    void stopLearning (bool keep);
    // Any thread, lock-free.
    bool isLearning() const noexcept { return learnTarget.load() != nullptr; }
    Parameter* getLearnTarget() const noexcept { return learnTarget.load(); }

    //==============================================================================
    // Audio thread: learning, then the value of the slot's parameter, set with
    // notification (its synchronous listeners run here). Messages that are
    // not controller messages are ignored. No allocation, no lock.
    void handleControllerMessage (const juce::MidiMessage& message) noexcept;
    // The same for the data bytes of a controller message, for callers that
    // read a MIDI buffer's raw bytes; numbers outside 0..127 are ignored.
    void handleControllerMessage (int controllerNumber, int value) noexcept;

    //==============================================================================
    // XML and files; message thread.

    // The tag is "MidiControlMap" or "MidiCCMap", letter case ignored; false
    // for null.
    static bool isMapElement (const juce::XmlElement* element);
    // A map element whose "name" or "application" equals the map's name
    // (letter case ignored), or any map element when the map's name is empty.
    bool acceptsXml (const juce::XmlElement* element) const;

    // Replaces the map with the element's valid "assign" entries (a host's
    // state restores exactly the map it holds, empty included). Entries
    // naming unknown or non-assignable parameters, or controller numbers
    // outside 0..127, are skipped; a later entry for the same parameter moves
    // it, a later entry for the same controller replaces the earlier one.
    // Returns false, leaving the map as it was, when the element is not
    // accepted.
    bool loadFromXml (const juce::XmlElement* element);
    // The map element; the caller owns it. Allocates.
    std::unique_ptr<juce::XmlElement> createXml() const;

    // Reads the file as an XML document (through SafeXml) and loads its root
    // element as above, except that a file with "assign" entries of which
    // none is valid is taken for a mistake: it changes nothing and gives
    // false, as does an unreadable or malformed file.
    bool loadFromFile (const juce::File& file);
    // Writes createXml() with the framework's default XML format.
    bool saveToFile (const juce::File& file) const;

    // The default file is loaded by loadDefaultFile() only while its use flag
    // is set; nothing sets them unless asked, so the call is normally a no-op.
    void setDefaultFile (const juce::File& file, bool shouldUse);
    const juce::File& getDefaultFile() const noexcept { return defaultFile; }
    bool usesDefaultFile() const noexcept { return useDefaultFile; }
    // loadFromFile (default file) when the use flag is set; false otherwise.
    bool loadDefaultFile();

private:
    using Slots = std::array<Parameter*, numControllers>;

    bool loadEntries (const juce::XmlElement* element, bool keepMapWhenNothingIsValid);
    void learnController (Parameter* target, int controllerNumber) noexcept;
    void publishSlots (const Slots& newSlots);

    const ParameterManager& manager;
    juce::String name;

    std::array<std::atomic<Parameter*>, numControllers> slots {};
    std::atomic<Parameter*> learnTarget { nullptr };
    // Counts learning sessions, so that the audio thread can tell a restarted
    // learning of the same target from the one before.
    std::atomic<std::uint32_t> learnSession { 0 };
    Slots backup {};

    // Audio thread only.
    Parameter* lastLearnTarget = nullptr;
    std::uint32_t lastLearnSession = 0;
    int displacedIndex = -1;
    Parameter* displacedParameter = nullptr;

    juce::File defaultFile;
    bool useDefaultFile = false;

    JUCE_DECLARE_NON_COPYABLE (MidiControlMap)
};
