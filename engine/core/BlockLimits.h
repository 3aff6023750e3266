#pragma once

#include "engine/effects/chorus/ChorusEffect.h"
#include "engine/effects/delay/DelayEffect.h"
#include "engine/effects/distortion/ExtendedDistortion.h"
#include "engine/effects/equalizer/Equalizer.h"
#include "engine/effects/limiter/SoftClip.h"
#include "engine/voice/Voice.h"

#include <VelmoraParameterIds.h>

/** The engine's blocks as the product sets them up: the ranges their plain
    values are held within and the values they start at, read from the
    definition table, so that the blocks know nothing of the product's
    parameters and no range is written twice. The core builds its blocks
    with these; tests build blocks the same way. Where a block has choices or
    limits of its own (the delay's scales, the distortion's models and
    qualities, the equalizer's gain table), the table is checked here to
    agree with them. */
namespace BlockLimits
{
/** The range and default of a plain-valued parameter. */
constexpr SettingRange rangeOf (ParamId id) noexcept
{
    const auto& definition = ParamTable::of (id);
    return { definition.minimum, definition.maximum, definition.defaultValue };
}

inline constexpr int initialQuality = (int) ParamTable::of (ParamId::processingQuality).defaultValue;

inline constexpr ExtendedDistortion::Limits distortion {
    rangeOf (ParamId::distortionTiltFreq),   rangeOf (ParamId::distortionColorFreq),
    rangeOf (ParamId::distortionBias),       rangeOf (ParamId::distortionPreHpFreq),
    rangeOf (ParamId::distortionPreEqGain),  rangeOf (ParamId::distortionPreEqFreq),
    rangeOf (ParamId::distortionPreEqWidth), rangeOf (ParamId::distortionPostHpFreq),
    rangeOf (ParamId::distortionVolume),     initialQuality,
};

inline constexpr Voice::Limits voice {
    rangeOf (ParamId::tuning),         rangeOf (ParamId::c21C22DcFilter), rangeOf (ParamId::accentFilterEnv),
    rangeOf (ParamId::tm5OctaveWidth), rangeOf (ParamId::pitchBendRange), distortion,
};

inline constexpr Equalizer::InitialBands equalizer {
    { (float) ParamTable::of (ParamId::eqLowFreq).defaultValue,
      (float) ParamTable::of (ParamId::eqMidLowFreq).defaultValue,
      (float) ParamTable::of (ParamId::eqMidHighFreq).defaultValue,
      (float) ParamTable::of (ParamId::eqHighFreq).defaultValue },
    (float) ParamTable::of (ParamId::eqLowWidth).defaultValue,
};

inline constexpr ChorusEffect::Limits chorus { rangeOf (ParamId::chorusOutputVolume) };

//==============================================================================
// The table agrees with the blocks' own choices and limits.
static_assert (ParamTable::of (ParamId::distortionClipperMode).choiceCount == ExtendedDistortion::numModes);
static_assert (ParamTable::of (ParamId::distortionDynamicsOrd).choiceCount == ExtendedDistortion::numDynamicsOrders);
static_assert (ParamTable::of (ParamId::processingQuality).choiceCount == ExtendedDistortion::numQualities);
static_assert (ParamTable::of (ParamId::processingQuality).choiceCount == SoftClip<float>::maximumQuality + 1);

static_assert (ParamTable::of (ParamId::delayFbFilterType).choiceCount == DelayEffect::numFeedbackFilterTypes);
static_assert (ParamTable::of (ParamId::delayLScale).choiceCount == DelayEffect::numScales
               && ParamTable::of (ParamId::delayRScale).choiceCount == DelayEffect::numScales);
static_assert (ParamTable::of (ParamId::delayLRateNominator).minimum == DelayEffect::smallestFractionTerm
               && ParamTable::of (ParamId::delayLRateDenominator).minimum == DelayEffect::smallestFractionTerm
               && ParamTable::of (ParamId::delayRRateNominator).minimum == DelayEffect::smallestFractionTerm
               && ParamTable::of (ParamId::delayRRateDenominator).minimum == DelayEffect::smallestFractionTerm);

constexpr bool gainsFitTheEqualizer() noexcept
{
    for (const auto id : { ParamId::eqLowGain, ParamId::eqMidLowGain, ParamId::eqMidHighGain, ParamId::eqHighGain })
        if (ParamTable::of (id).minimum != Equalizer::minimumGainDb
            || ParamTable::of (id).maximum != Equalizer::maximumGainDb)
            return false;
    return true;
}
static_assert (gainsFitTheEqualizer());
} // namespace BlockLimits
