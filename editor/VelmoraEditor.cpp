/*
 * Attaches the instrument's editor to the plug-in's content, sequencer and randomizer, and
 * detaches it again when the editor goes. In between it answers the base's questions about
 * tooltips and the about box, and a periodic refresh polls the randomizer, the meter and the
 * tempo. Skin elements are reached through the bound table by position, and each lookup here is
 * checked for null before use. Resizes are only recorded at first and are applied later from the
 * message loop.
 */
#include "editor/VelmoraEditor.h"
#include "browser/ContentBrowser.h"
#include "framework/content/ContentSource.h"
#include "instrument/VelmoraContentTypes.h"

#include <VelmoraEditorResources.h>

// The product editor's construction, the hooks of the base it answers
// itself, and the periodic refresh.

VelmoraEditor::VelmoraEditor (Velmora& instrument)
    : BasePluginEditor (instrument),
      velmora (instrument),
      sequencer (instrument.getProcessor().getSequencer()),
      randomizer (instrument.getContent().getRandomizer()),
      velmoraParameters (static_cast<VelmoraParameterManager&> (instrument.getParameterManager())),
      noteVelocitySettings (instrument),
      synthesisSettings (instrument),
      patternEditor (&randomizer)
{
    createBrowsers();

    // Registered once; the plug-in outlives the editor.
    velmora.getContent().addListener (this);
    sequencer.addListener (this);

    installMenuBuilders();
    installBankCallbacks();

    // Keys pressed while no editor was open are no news to this one.
    for (const auto key : VelmoraProcessor::patternKeys)
        velmora.getProcessor().takePatternKeyPress (key);
    fillDistortionModelNames();

    // The randomizer's preset name shows its edits ("*").
    randomizer.onPresetModified = [this]
    { parameterManager->setValueFromText (ParamId::randomizerPreset, randomizer.getPreset().name); };

    // A braced list needs one element type, so both windows are cast to their common base class.
    for (auto* window :
         { static_cast<WindowComponent*> (&noteVelocitySettings), static_cast<WindowComponent*> (&synthesisSettings) })
    {
        window->fitToContent();
        // Adding the child this way does not make it visible; the window waits until it is asked
        // for.
        addChildComponent (window);
    }
}

VelmoraEditor::~VelmoraEditor()
{
    // The resizer's own destructor cancels too, but it runs only after this whole body, so a
    // pending resize is dropped before the teardown begins.
    resizer.cancelPendingUpdate();
    // The editor leaves every list and callback of the plug-in, which
    // outlives it.
    randomizer.onPresetModified = nullptr;
    velmora.getContent().getSequencerBank().onPatternChanged = nullptr;
    velmora.getContent().getArpeggiatorBank().onPatternChanged = nullptr;
    sequencer.removeListener (this);
    velmora.getContent().removeListener (this);
    // Inside a destructor this virtual call resolves to this class's own version. It has to run
    // here, while the members that refer to the skin still exist.
    releaseSkin();
    removeChildComponent (&noteVelocitySettings);
    removeChildComponent (&synthesisSettings);
    deleteBrowsers();
}

void VelmoraEditor::fillDistortionModelNames()
{
    // The model menu lists the factory models only; without them it is empty.
    if (auto* factory = plugin.getContentTypes().getFactorySource (ContentKind::distortion))
    {
        distortionModelNames = factory->getItemNames();
        // Natural order compares digits as numbers, so a name ending in 2 comes before one ending
        // in 10.
        distortionModelNames.sortNatural();
    }
}

//==============================================================================
namespace
{
// The synced delay times of each side: the scale and the fraction of a beat.
constexpr ParamRange leftDelayRate { ParamId::delayLScale, ParamId::delayLRateDenominator };
constexpr ParamRange rightDelayRate { ParamId::delayRScale, ParamId::delayRRateDenominator };
constexpr ParamRange delayRates = leftDelayRate.through (rightDelayRate);
constexpr ParamRange randomizerAmounts { ParamId::randomizerNoteAmount, ParamId::randomizerVibratoAmount };

// Placement and offset of the tooltips both ask this one test, so they cannot disagree about which
// knobs have theirs below.
bool isCalibrationParameter (int index)
{
    return ParamGroup::calibration.from (ParamId::tm3CutoffTuning).containsIndex (index);
}
} // namespace

// For a delay rate the result is the warning or an empty text, not the value. Each side asks about
// its own buffer, so a left delay that is too long leaves the right text empty.
juce::String VelmoraEditor::getParameterInfoText (Parameter& parameter)
{
    const auto id = paramIdAt (parameter.getIndex());

    if (leftDelayRate.contains (id))
        return velmoraParameters.isLeftDelayBufferExceeded() ? "Delay Buffer Size Exceeded" : "";

    if (rightDelayRate.contains (id))
        return velmoraParameters.isRightDelayBufferExceeded() ? "Delay Buffer Size Exceeded" : "";

    return parameter.getDisplayText();
}

bool VelmoraEditor::showsTooltipFor (int parameterIndex)
{
    const auto id = paramIdAt (parameterIndex);

    if (delayRates.contains (id))
        return true;

    // The Keyboard view counts only in Sequencer mode: with sequencerView at 1 but another play
    // mode, the answer is false.
    return (id == ParamId::patternShuffle || id == ParamId::patternStepLength) && isKeyboardView();
}

int VelmoraEditor::getTooltipPlacement (int parameterIndex)
{
    // The calibration knobs sit right under the synthesis section's values:
    // their tooltip hangs below them.
    if (isCalibrationParameter (parameterIndex))
        return juce::Justification::centredBottom;

    return BasePluginEditor::getTooltipPlacement (parameterIndex);
}

// Keep this in step with getTooltipPlacement. Positive y points down, so a calibration tooltip
// moves 10 pixels further below its knob, while the default moves 10 pixels up.
juce::Point<int> VelmoraEditor::getTooltipOffset (int parameterIndex)
{
    if (isCalibrationParameter (parameterIndex))
        return { 0, 10 };

    if (randomizerAmounts.containsIndex (parameterIndex))
        return {};

    return { 0, -10 };
}

juce::Rectangle<int> VelmoraEditor::getAboutArea()
{
    auto* bottom = bound.get<element ("Internal Bottom Panel")>();

    if (bottom == nullptr)
        return BasePluginEditor::getAboutArea();

    // The panel's bounds are relative to its parent, so they are converted to editor coordinates;
    // only then is the top edge the height above the section.
    const auto area = getLocalArea (bottom->getParentComponent(), bottom->getBounds());
    // Only the size matters; the origin stays 0, 0. Fractions round up: a width of 1180 and a top
    // edge at 501 give 944 by 401.
    return juce::Rectangle<float> (0.8f * (float) area.getWidth(), 0.8f * (float) area.getY())
        .getSmallestIntegerContainer();
}

std::unique_ptr<juce::Drawable> VelmoraEditor::getAboutLogo()
{
    return juce::Drawable::createFromImageData (VelmoraEditorResources::velmora_title_svg,
                                                VelmoraEditorResources::velmora_title_svgSize);
}

//==============================================================================
void VelmoraEditor::refreshDisplays (bool visible)
{
    // While the editor is hidden the tempo flag is not taken either, so a change is left for the
    // next visible pass.
    if (visible)
    {
        const auto& preset = randomizer.getPreset();
        // The order must match the four knobs that follow "Randomizer Note Amount" in the element
        // table, because the index serves both: index 2 is slide in each.
        const bool amountsInUse[] = { ! preset.allowedNotes.isEmpty(), preset.accentEnabled, preset.slideEnabled,
                                      preset.vibratoEnabled };
        constexpr auto firstAmount = element ("Randomizer Note Amount");

        for (int i = 0; i < 4; ++i)
        {
            if (auto* knob = bound.at<SkinElements::Kind::imgKnob> (firstAmount, i))
            {
                knob->setEnabled (amountsInUse[i]);
                knob->setAlpha (amountsInUse[i] ? 1.0f : 0.5f);
            }
        }

        // The core's meter is read without its lock: its levels are atomics.
        auto& engine = velmora.getProcessor().getEngine();
        // The meter's elements must stand in a row in the table, since LED n is found n places
        // after the first.
        constexpr auto firstLeft = element ("DiodeL_6");
        constexpr auto firstRight = element ("DiodeR_6");

        for (int led = 0; led < numMeterLeds; ++led)
        {
            if (auto* left = bound.at<SkinElements::Kind::imgAnim> (firstLeft, led))
                left->setFrameFromProportion (engine.getMeterLedLeft (led));

            if (auto* right = bound.at<SkinElements::Kind::imgAnim> (firstRight, led))
                right->setFrameFromProportion (engine.getMeterLedRight (led));
        }

        // A synchronised delay time depends on the tempo.
        if (velmora.getProcessor().takeTempoChanged())
            updateDelayWarnings();
    }

    BasePluginEditor::refreshDisplays (visible);
}

// Only stores the size; the update has to be triggered separately. Requests made before the
// message loop delivers it merge into one, and the last size wins.
void VelmoraEditor::AsyncEditorResizer::setWantedSize (int newWidth, int newHeight) noexcept
{
    width = newWidth;
    height = newHeight;
}

void VelmoraEditor::AsyncEditorResizer::handleAsyncUpdate()
{
    // Compared on delivery, not on request, as the editor may have reached the size meanwhile.
    if (editor.getWidth() != width || editor.getHeight() != height)
        editor.setSize (width, height);
}
