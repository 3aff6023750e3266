#include "instrument/Velmora.h"

#include "instrument/VelmoraContentTypes.h"
#include "instrument/VelmoraParameterManager.h"
#include "instrument/parameters/ParamIndexSets.h"

#include <VelmoraResources.h>

Velmora::Velmora()
    : BasePlugin (std::make_unique<VelmoraParameterManager> (this, VelmoraResources::PluginParameters_xml,
                                                             VelmoraResources::PluginParameters_xmlSize)),
      content (installContent (std::make_unique<VelmoraContent> (*this))),
      processor (*this, getVelmoraParameters(), content)
{
    static_assert (ParamTable::all.size() == numProductParameters && ParamTable::all.beginIndex() == 0,
                   "the product's parameters fill the indices from 0 without a gap");

    content.onSceneApplied = [this]
    {
        if (! restoringState)
            processor.requestAllNotesOff();
    };

    // The sequencer's notifications and the content flags are raised on the
    // audio thread too; the parameters' timer hands them to the message thread.
    getParameterManager().setDeferredSweep (
        [this]
        {
            content.dispatchPendingChanges();
            dispatchPendingLatencyReport();
            processor.getSequencer().dispatchPendingNotifications();
            content.dispatchContentFlags();
        });
}

Velmora::~Velmora()
{
    getParameterManager().setDeferredSweep ({});
    content.onSceneApplied = nullptr;
}

VelmoraParameterManager& Velmora::getVelmoraParameters() const noexcept
{
    return static_cast<VelmoraParameterManager&> (getParameterManager());
}

juce::String Velmora::getDeveloperPassphraseDigest() const
{
    return VELMORA_DEVELOPER_PASSPHRASE_MD5;
}

juce::SparseSet<int> Velmora::getHostParameterRanges() const
{
    // The synthesis, calibration and effect parameters, up to the output volume.
    return indexSetOf ({ ParamRange { ParamGroup::synthesis.first, ParamId::outputVolume } });
}

bool Velmora::isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout) const
{
    return layout.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

std::unique_ptr<juce::XmlElement> Velmora::createStateTree()
{
    ScenePreset scene;
    content.storeStateToPreset (&scene, ContentKind::scene);
    return scene.createXml (getParameterManager(), true);
}

void Velmora::restoreStateTree (const juce::XmlElement* element)
{
    if (element == nullptr)
        return;

    // A state without banks or randomizer settings (an older project) still
    // restores its values; its banks come back empty, as it was saved with.
    ScenePreset preset;
    if (! preset.readXml (element, getParameterManager(), false))
        return;

    // A host restores during playback too (undo, preset recall, A/B
    // compare): the notes that sound go on instead of being cut, and the
    // sequencer goes on into the restored pattern (stateApplied).
    const juce::ScopedValueSetter<bool> restoring (restoringState, true);
    content.loadPreset (&preset, ContentKind::scene, true);

    // A state of the earlier layout kept every parameter in this section:
    // its kept-out and editor settings still apply, but none of its buttons
    // are pressed again (they belong to no kind).
    if (preset.getVersion() == VelmoraContentTypes::earlierSceneVersion)
        for (const ContentTypeId type : { ContentTypes::notPresetableType, ContentTypes::editorType })
            content.loadPreset (&preset, type, true);
}

void Velmora::stateApplied()
{
    // The selected pattern (restored with the editor's section, after the
    // scene) is part of the state: the next block plays it, whatever the
    // sequencer had queued or was playing, and its values show in the
    // state's "Pattern Main" from here on, not only once an editor opens.
    content.showSelectedPatternInParameters();
    processor.requestSelectedPatternNext();
}

const void* Velmora::getDefaultStateData() const
{
    return VelmoraResources::DefaultState_xml;
}

int Velmora::getDefaultStateSize() const
{
    return VelmoraResources::DefaultState_xmlSize;
}

//==============================================================================
void Velmora::parameterChanged (Parameter* parameter)
{
    processor.parameterChanged (parameter);
    BasePlugin::parameterChanged (parameter);
}

void Velmora::prepareToPlay (bool sampleRateChanged, bool blockSizeChanged)
{
    processor.prepareToPlay (getHostSampleRate(), sampleRateChanged, blockSizeChanged);
}

void Velmora::reseedRandomizer()
{
    // The time in milliseconds, truncated to 32 bits.
    const auto seed = (std::int32_t) (std::uint32_t) juce::Time::currentTimeMillis();
    if (auto* parameter = getParameterManager().getParameter (ParamId::randomizerSeed))
        parameter->setIntValue (seed, true);
}

void Velmora::defaultStateApplied()
{
    reseedRandomizer();
    content.dispatchContentFlags();
}

PluginAudioProcessor::BusesProperties Velmora::getBusesProperties()
{
    return PluginAudioProcessor::BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}
