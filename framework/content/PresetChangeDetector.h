#pragma once

#include "framework/parameters/Parameter.h"
#include "framework/plugin/ContentTypeInfo.h"

#include <juce_events/juce_events.h>

#include <atomic>

class ParameterManager;

// Watches the parameters of one content type and marks the type's current
// item name with a leading "*" (ItemNames::editedMark) once the user edits
// any of them after an item was loaded: "Init" becomes "*Init", once, until
// reset() (the plug-in's applyPreset resets it after applying a preset, and
// suspends it while the preset's values go in).
//
// Threads. parameterChanged() runs on whatever thread changed the parameter,
// the audio thread included (host automation): there it only exchanges
// atomics and never posts a message. The rename itself runs on the message
// thread:
// - a change made on the message thread triggers an asynchronous update,
//   which renames once the current call returns;
// - a change made on any other thread leaves a flag that only
//   dispatchPendingRename() takes. The owner MUST call it from a
//   message-thread timer (the plug-in's sweep of pending parameter
//   notifications, BasePlugin::dispatchPendingContentChanges); without that
//   call, automation never marks the item.
// reset() and the rename run on the message thread only.
//
// Registers itself as a synchronous listener of every parameter of the type
// while the plug-in is built, and removes itself in the destructor; both on
// the message thread, never while values may change. The manager must outlive
// the detector.
class PresetChangeDetector : public Parameter::Listener, private juce::AsyncUpdater
{
public:
    // Finds the type's name parameter (none unless a StringParameter sits at
    // its name-parameter index: the detector then tracks edits but renames
    // nothing) and listens to the parameters in the type's ranges.
    PresetChangeDetector (const ContentTypeInfo& type, ParameterManager& manager);
    ~PresetChangeDetector() override;

    // Any thread, lock-free: ignores parameters kept out of presets and
    // changes while suspended; otherwise markChanged().
    void parameterChanged (Parameter* parameter) override;

    // Any thread, lock-free. The first mark after a reset asks for the rename.
    void markChanged();
    // Any thread, lock-free: changes are ignored until reset().
    void suspend() noexcept { suspended.store (1); }

    // Message thread: clean again, not suspended, and a rename still waiting
    // is dropped (it belonged to the item before).
    void reset();

    // Message thread: performs a rename that a change asked for, if any.
    // True when it renamed (a name that already starts with "*" is left as
    // it is, and so is a missing name parameter: false).
    bool dispatchPendingRename();

    bool isChanged() const noexcept { return changed.load() != 0; }
    bool isSuspended() const noexcept { return suspended.load() != 0; }
    bool isRenamePending() const noexcept { return renamePending.load() != 0; }
    StringParameter* getNameParameter() const noexcept { return nameParameter; }

private:
    void handleAsyncUpdate() override;

    ParameterManager& manager;
    StringParameter* nameParameter = nullptr;
    std::atomic<int> changed { 0 };
    std::atomic<int> suspended { 0 };
    std::atomic<int> renamePending { 0 };

    JUCE_DECLARE_NON_COPYABLE (PresetChangeDetector)
};
