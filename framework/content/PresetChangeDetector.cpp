#include "framework/content/PresetChangeDetector.h"

#include "framework/content/ItemNames.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/threads/ThreadRole.h"

PresetChangeDetector::PresetChangeDetector (const ContentTypeInfo& type, ParameterManager& parameterManager)
    : manager (parameterManager),
      nameParameter (dynamic_cast<StringParameter*> (parameterManager.getParameter (type.nameParameterIndex)))
{
    manager.addListenerToRanges (makeParameterIndexRanges (type.ranges), this, true);
}

PresetChangeDetector::~PresetChangeDetector()
{
    manager.removeListenerFromAll (this);
    cancelPendingUpdate();
}

void PresetChangeDetector::parameterChanged (Parameter* parameter)
{
    if (parameter == nullptr || manager.isExcludedFromPreset (parameter->getIndex()))
        return;

    if (suspended.load() != 0)
        return;

    markChanged();
}

void PresetChangeDetector::markChanged()
{
    if (changed.exchange (1) != 0)
        return;

    renamePending.store (1);

    // Posting a message allocates and locks, which the audio thread must
    // never do (an offline render may run on the message thread); other
    // threads leave the flag to the owner's timer.
    if (ThreadRole::isMessageThread() && ! ThreadRole::isAudioThread())
        triggerAsyncUpdate();
}

void PresetChangeDetector::reset()
{
    ThreadRole::assertMessageThread();
    suspended.store (0);
    changed.store (0);
    renamePending.store (0);
    cancelPendingUpdate();
}

bool PresetChangeDetector::dispatchPendingRename()
{
    ThreadRole::assertMessageThread();

    // A reset that raced with the mark leaves changed at 0: nothing to show.
    if (renamePending.exchange (0) == 0 || changed.load() == 0 || nameParameter == nullptr)
        return false;

    const auto currentName = nameParameter->getText();

    if (ItemNames::isMarkedEdited (currentName))
        return false;

    nameParameter->setValueFromText (juce::String::charToString (ItemNames::editedMark) + currentName, true);
    return true;
}

void PresetChangeDetector::handleAsyncUpdate()
{
    dispatchPendingRename();
}
