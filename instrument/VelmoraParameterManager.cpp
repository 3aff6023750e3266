#include "instrument/VelmoraParameterManager.h"

#include "framework/threads/ThreadRole.h"
#include "instrument/Velmora.h"
#include "instrument/parameters/CalibrationCurveParameters.h"
#include "instrument/parameters/DistortionCurveParameters.h"
#include "instrument/parameters/EqCurveParameters.h"
#include "instrument/parameters/LimiterCurveParameters.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
template<typename Kind>
Kind* findParameterOfKind (const ParameterManager& manager, ParamId id)
{
    return dynamic_cast<Kind*> (manager.getParameter (id));
}

// The buttons that edit the selected step: its notes, octaves and attributes.
constexpr ParamRange stepEditToggles { ParamId::patternToggleNoteC, ParamId::patternToggleVibrato };
// The buttons that pick a pattern of the bank and a bank.
constexpr ParamRange patternAndBankSelectors { ParamId::selectPattern1, ParamId::selectBankD };

constexpr bool isValidOrder (int orderValue) noexcept
{
    if (orderValue < 0 || orderValue > 43210)
        return false;

    auto seen = 0;

    for (auto position = 0; position < VelmoraParameterManager::numEffects; ++position)
    {
        const auto digit = orderValue % 10;
        orderValue /= 10;

        if (digit >= VelmoraParameterManager::numEffects || (seen & (1 << digit)) != 0)
            return false;

        seen |= 1 << digit;
    }

    return true;
}

constexpr int numValidOrders = 120; // 5!

// Every valid order in ascending order, for the nearest-value search.
constexpr std::array<int, numValidOrders> makeValidOrders() noexcept
{
    std::array<int, numValidOrders> orders {};
    auto count = 0;

    for (auto candidate = 1234; candidate <= 43210 && count < numValidOrders; ++candidate)
        if (isValidOrder (candidate))
            orders[(size_t) count++] = candidate;

    return orders;
}

constexpr auto validOrders = makeValidOrders();

static_assert (validOrders.front() == 1234 && validOrders.back() == 43210);
// "FX Chain Order" spans exactly the valid orders.
static_assert (ParamTable::of (ParamId::fxChainOrder).minimum == validOrders.front()
               && ParamTable::of (ParamId::fxChainOrder).maximum == validOrders.back());

int findPosition (const VelmoraParameterManager::EffectOrder& order, int effect) noexcept
{
    // Decoded orders hold each effect once, so the direction of the search
    // does not matter; 0 answers for a number that names no effect.
    for (auto position = VelmoraParameterManager::numEffects - 1; position >= 0; --position)
        if (order[(size_t) position] == effect)
            return position;

    return 0;
}

// Semitones from the coarse and fine (cent) parts, within the range of "Tuning".
float combineTuning (int coarseSemitones, float fineCents) noexcept
{
    constexpr auto& tuningRange = ParamTable::of (ParamId::tuning);
    return (float) juce::jlimit (tuningRange.minimum, tuningRange.maximum,
                                 (double) coarseSemitones + (double) fineCents * 0.01);
}

bool isEffectNumber (int number) noexcept
{
    return juce::isPositiveAndBelow (number, VelmoraParameterManager::numEffects);
}
} // namespace

//==============================================================================
VelmoraParameterManager::VelmoraParameterManager (Velmora* pluginOwner, const void* definitionText,
                                                  int definitionTextSize)
    : ParameterManager (definitionText, definitionTextSize), owner (pluginOwner)
{
}

VelmoraParameterManager::~VelmoraParameterManager() = default;

//==============================================================================
bool VelmoraParameterManager::isMidiAssignable (const Parameter& parameter) const
{
    const auto id = paramIdAt (parameter.getIndex());

    // Mode switches and step-editing buttons are editor settings, not
    // performance controls.
    if (id == ParamId::tuningExtended || id == ParamId::sequencerMode || id == ParamId::patternFollow
        || id == ParamId::stepAutoIncrement || stepEditToggles.contains (id))
        return false;

    // Selecting patterns and banks by controller is a live-mode feature.
    if (patternAndBankSelectors.contains (id))
        return sequencerMode == nullptr || sequencerMode->getIntValue() == 0;

    return ParameterManager::isMidiAssignable (parameter);
}

bool VelmoraParameterManager::isValueShown (const Parameter& parameter) const
{
    const auto id = paramIdAt (parameter.getIndex());

    // Buttons and triggers have no value worth a label; the other settings
    // here are shown by their own widgets.
    if (id == ParamId::pitchBendRange || id == ParamId::accentedNoteVelocity || id == ParamId::nonAccentedNoteVelocity
        || id == ParamId::accentVelocityThreshold || ParamGroup::patternControl.contains (id)
        || id == ParamId::randomizerDraw || ParamGroup::liveOverride.contains (id))
        return false;

    return ParameterManager::isValueShown (parameter);
}

FloatParameter* VelmoraParameterManager::createFloatParameter (int index, const juce::String& name,
                                                               const juce::String& subtype, float minimum,
                                                               float maximum, float value)
{
    switch (paramIdAt (index))
    {
        case ParamId::c21C22DcFilter: return new C21C22Parameter (index, name, minimum, maximum, value);
        case ParamId::c13AccentCapacitor: return new C13Parameter (index, name, minimum, maximum, value);
        case ParamId::tm5OctaveWidth: return new TM5Parameter (index, name, minimum, maximum, value);
        case ParamId::eqLowGain:
        case ParamId::eqMidLowGain:
        case ParamId::eqMidHighGain:
        case ParamId::eqHighGain:
        case ParamId::distortionPreEqGain: return new EQGainParameter (index, name, minimum, maximum, value);
        case ParamId::eqLowFreq:
        case ParamId::eqMidLowFreq:
        case ParamId::eqMidHighFreq:
        case ParamId::eqHighFreq: return new EQFrqParameter (index, name, minimum, maximum, value);
        case ParamId::eqLowWidth:
        case ParamId::eqMidLowWidth:
        case ParamId::eqMidHighWidth:
        case ParamId::eqHighWidth:
        case ParamId::distortionPreEqWidth: return new EQBandwidthParameter (index, name, minimum, maximum, value);
        case ParamId::chorusOutputVolume:
        case ParamId::outputVolume: return new LimiterVolumeParameter (index, name, minimum, maximum, value);
        case ParamId::limiterRatio: return new LimiterRatioParameter (index, name, minimum, maximum, value);
        case ParamId::limiterAttack: return new LimiterAttackParameter (index, name, minimum, maximum, value);
        case ParamId::limiterRelease: return new LimiterReleaseParameter (index, name, minimum, maximum, value);
        case ParamId::distortionTiltFreq: return new TiltFreqParameter (index, name, minimum, maximum, value);
        case ParamId::distortionColorFreq: return new EDColorFrequency (index, name, minimum, maximum, value);
        case ParamId::distortionPreHpFreq: return new EDHPFrequency (index, name, minimum, maximum, value);
        case ParamId::distortionPreEqFreq: return new DistortionPreEQFreq (index, name, minimum, maximum, value);
        case ParamId::distortionVolume: return new EDVolumeParameter (index, name, minimum, maximum, value);
        default: return ParameterManager::createFloatParameter (index, name, subtype, minimum, maximum, value);
    }
}

void VelmoraParameterManager::parametersLoaded()
{
    const ParameterManager& manager = *this;

    effectActive = { findParameterOfKind<StateParameter> (manager, ParamId::eqActive),
                     findParameterOfKind<StateParameter> (manager, ParamId::delayActive),
                     findParameterOfKind<StateParameter> (manager, ParamId::reverbActive),
                     findParameterOfKind<StateParameter> (manager, ParamId::chorusActive),
                     findParameterOfKind<StateParameter> (manager, ParamId::limiterActive) };
    fxChainOrder = findParameterOfKind<IntParameter> (manager, ParamId::fxChainOrder);
    tuningExtended = findParameterOfKind<StateParameter> (manager, ParamId::tuningExtended);
    tuning = findParameterOfKind<FloatParameter> (manager, ParamId::tuning);
    tuningCoarse = findParameterOfKind<IntParameter> (manager, ParamId::tuningCoarse);
    tuningFine = findParameterOfKind<FloatParameter> (manager, ParamId::tuningFine);
    playMode = findParameterOfKind<EnumParameter> (manager, ParamId::playMode);
    sequencerMode = findParameterOfKind<EnumParameter> (manager, ParamId::sequencerMode);
    selectedPattern = findParameterOfKind<IntParameter> (manager, ParamId::selectedPattern);
    enableMidiOut = findParameterOfKind<BoolParameter> (manager, ParamId::enableMidiOut);
    hostLink = findParameterOfKind<BoolParameter> (manager, ParamId::hostLink);
    accentedVelocity = findParameterOfKind<IntParameter> (manager, ParamId::accentedNoteVelocity);
    nonAccentedVelocity = findParameterOfKind<IntParameter> (manager, ParamId::nonAccentedNoteVelocity);
    accentThreshold = findParameterOfKind<IntParameter> (manager, ParamId::accentVelocityThreshold);

    if (playMode != nullptr)
        playModeNames = playMode->getChoices();

    for (auto* watched :
         std::initializer_list<Parameter*> { tuningExtended, accentedVelocity, nonAccentedVelocity, fxChainOrder })
        if (watched != nullptr)
            watched->addListener (this);

    // A definition table could start the order with a broken value; the
    // listener only sees later writes.
    if (fxChainOrder != nullptr)
        fxChainOrder->setIntValue (repairEffectOrder (fxChainOrder->getIntValue()), false);
}

//==============================================================================
void VelmoraParameterManager::parameterChanged (Parameter* parameter)
{
    switch (paramIdAt (parameter->getIndex()))
    {
        case ParamId::nonAccentedNoteVelocity:
        {
            // Writing the partner calls back here once, for the accented
            // velocity, and stops there because the pair is then ordered.
            const auto nonAccented = parameter->getIntValue();

            if (accentedVelocity != nullptr && accentedVelocity->getIntValue() <= nonAccented)
                accentedVelocity->setIntValue (nonAccented + 1, true);

            break;
        }

        case ParamId::accentedNoteVelocity:
        {
            const auto accented = parameter->getIntValue();

            if (nonAccentedVelocity != nullptr && nonAccentedVelocity->getIntValue() >= accented)
                nonAccentedVelocity->setIntValue (accented - 1, true);

            break;
        }

        case ParamId::tuningExtended:
            if (parameter->getBoolValue())
                splitTuning();
            else
                joinTuning();

            break;

        case ParamId::fxChainOrder:
        {
            // Hosts, MIDI controllers and old presets can write any number in
            // the range, and most of those repeat or miss an effect. We repair
            // instead of refusing: the nearest valid order depends only on the
            // value written (a preset or project always loads the same order,
            // whatever was loaded before), keeps the leading digits where it
            // can, and lets a controller swept over the range step through
            // every order instead of sticking at the last valid one. The
            // repairing write calls back here once and stops, the value being
            // valid then.
            const auto stored = parameter->getIntValue();
            const auto repaired = repairEffectOrder (stored);

            if (repaired != stored)
                parameter->setIntValue (repaired, true);

            break;
        }

        default: break;
    }
}

void VelmoraParameterManager::splitTuning()
{
    if (tuning == nullptr || tuningCoarse == nullptr || tuningFine == nullptr)
        return;

    const auto semitones = tuning->getValue();
    // setValue truncates toward zero like the fraction taken below, so the
    // two parts add up to the tuning with the same sign.
    tuningCoarse->setValue (semitones, true);
    tuningFine->setValue ((semitones - std::trunc (semitones)) * 100.0f, true);
}

void VelmoraParameterManager::joinTuning()
{
    if (tuning == nullptr || tuningCoarse == nullptr || tuningFine == nullptr)
        return;

    tuning->setValue (combineTuning (tuningCoarse->getIntValue(), tuningFine->getValue()), true);
}

float VelmoraParameterManager::getTuningSemitones() const
{
    if (tuningExtended != nullptr && tuningExtended->getBoolValue() && tuningCoarse != nullptr && tuningFine != nullptr)
        return combineTuning (tuningCoarse->getIntValue(), tuningFine->getValue());

    return tuning != nullptr ? tuning->getValue() : 0.0f;
}

int VelmoraParameterManager::getPlayModeIndex (const juce::String& name) const
{
    return juce::jmax (0, playModeNames.indexOf (name));
}

//==============================================================================
const VelmoraParameterManager::DelayBufferSource* VelmoraParameterManager::findDelayBufferSource() const
{
    if (owner == nullptr)
        return nullptr;

    // The synthesis core implements the interface once it has a delay effect;
    // until then (no core, or a core without one) the flags read false.
    return dynamic_cast<const DelayBufferSource*> (owner->getCore());
}

bool VelmoraParameterManager::isLeftDelayBufferExceeded() const
{
    ThreadRole::assertMessageThread();

    auto* source = findDelayBufferSource();
    return source != nullptr && source->isLeftDelayBufferExceeded();
}

bool VelmoraParameterManager::isRightDelayBufferExceeded() const
{
    ThreadRole::assertMessageThread();

    auto* source = findDelayBufferSource();
    return source != nullptr && source->isRightDelayBufferExceeded();
}

//==============================================================================
bool VelmoraParameterManager::isValidEffectOrder (int orderValue) noexcept
{
    return isValidOrder (orderValue);
}

int VelmoraParameterManager::repairEffectOrder (int orderValue) noexcept
{
    if (isValidOrder (orderValue))
        return orderValue;

    const auto above = std::lower_bound (validOrders.begin(), validOrders.end(), orderValue);

    if (above == validOrders.begin())
        return validOrders.front();

    if (above == validOrders.end())
        return validOrders.back();

    const auto below = std::prev (above);
    // 64 bits: the distance from a negative number may exceed the int range.
    const auto distanceBelow = (juce::int64) orderValue - *below;
    const auto distanceAbove = (juce::int64) *above - orderValue;
    return distanceBelow <= distanceAbove ? *below : *above;
}

VelmoraParameterManager::EffectOrder VelmoraParameterManager::decodeEffectOrder (int orderValue) noexcept
{
    auto remaining = repairEffectOrder (orderValue);
    EffectOrder order {};

    for (auto position = numEffects - 1; position >= 0; --position)
    {
        order[(size_t) position] = remaining % 10;
        remaining /= 10;
    }

    return order;
}

VelmoraParameterManager::EffectOrder VelmoraParameterManager::getCurrentEffectOrder() const
{
    // Decoding repairs again: a writer that skipped notification, or a reader
    // between an invalid write and its repair, still gets a valid order.
    return decodeEffectOrder (fxChainOrder != nullptr ? fxChainOrder->getIntValue() : defaultEffectOrder);
}

int VelmoraParameterManager::getEffectAtPosition (int position) const
{
    if (! isEffectNumber (position))
        return -1;

    return getCurrentEffectOrder()[(size_t) position];
}

int VelmoraParameterManager::getEffectPosition (int effect) const
{
    return findPosition (getCurrentEffectOrder(), effect);
}

void VelmoraParameterManager::moveEffect (int effect, int newPosition)
{
    if (fxChainOrder == nullptr || ! isEffectNumber (effect) || ! isEffectNumber (newPosition))
        return;

    auto order = getCurrentEffectOrder();
    const auto currentPosition = findPosition (order, effect);

    if (currentPosition == newPosition)
        return;

    // Lifting the effect out and inserting it elsewhere shifts the effects in
    // between by one place, toward the gap it left.
    if (currentPosition < newPosition)
        std::rotate (order.begin() + currentPosition, order.begin() + currentPosition + 1,
                     order.begin() + newPosition + 1);
    else
        std::rotate (order.begin() + newPosition, order.begin() + currentPosition, order.begin() + currentPosition + 1);

    auto joined = 0;

    for (const auto digit : order)
        joined = joined * 10 + digit;

    fxChainOrder->setIntValue (joined, true);
}

StateParameter* VelmoraParameterManager::getEffectActiveParameter (int position) const
{
    const auto effect = getEffectAtPosition (position);
    return isEffectNumber (effect) ? effectActive[(size_t) effect] : nullptr;
}

bool VelmoraParameterManager::isEffectAtPositionActive (int position) const
{
    auto* active = getEffectActiveParameter (position);
    return active != nullptr && active->getBoolValue();
}

void VelmoraParameterManager::setEffectAtPositionActive (int position, bool on, bool asGesture)
{
    auto* active = getEffectActiveParameter (position);

    if (active == nullptr)
        return;

    if (asGesture)
        active->beginGesture();

    active->setBoolValue (on, true);

    if (asGesture)
        active->endGesture();
}
