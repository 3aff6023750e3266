#include "ContentSourcesTestKit.h"

#include "instrument/parameters/ParamIndexSets.h"

namespace ContentSourcesTestKit
{
ContentPlugin::ContentPlugin()
    : BasePlugin (std::make_unique<VelmoraParameterManager> (nullptr, VelmoraResources::PluginParameters_xml,
                                                             VelmoraResources::PluginParameters_xmlSize)),
      root (juce::File::createTempFile ("velmora-content"))
{
    root.createDirectory();
    // The scene section holds "Play Mode" alone here: enough to show that
    // values travel with the banks.
    getContentTypes().define (indexSetOf ({ ParamId::playMode }), -1, InstrumentContentTarget::sceneType, "2.0");
}

ContentPlugin::~ContentPlugin()
{
    root.deleteRecursively();
}

juce::File ContentPlugin::getUserContentFolder (int type) const
{
    return root.getChildFile ("UserStore").getChildFile ("Type " + juce::String (type));
}

juce::String ContentPlugin::getContentTypeExtension (int type) const
{
    static const char* const extensions[] = { ".vl2scn", ".vl2snt", ".vl2clb", ".vl2dst", ".vl2eql", ".vl2dly",
                                              ".vl2rvb", ".vl2chr", ".vl2lmt", ".vl2seq", ".vl2arp", ".vl2rnd" };
    return juce::isPositiveAndBelow (type, 12) ? juce::String (extensions[type]) : juce::String();
}

void ContentPlugin::storeStateToPreset (Preset* preset, int type)
{
    BasePlugin::storeStateToPreset (preset, type);

    if (auto* scene = dynamic_cast<ScenePreset*> (preset))
    {
        scene->getSequencerBank().copyPatternsFrom (sequencerBank);
        scene->getArpeggiatorBank().copyPatternsFrom (arpeggiatorBank);
        scene->getRandomizerPreset() = instrument.preset;
    }
}

void ContentPlugin::applyPreset (const Preset* preset, int type, bool notify)
{
    BasePlugin::applyPreset (preset, type, notify);

    if (const auto* scene = dynamic_cast<const ScenePreset*> (preset))
    {
        sequencerBank.copyPatternsFrom (scene->getSequencerBank());
        arpeggiatorBank.copyPatternsFrom (scene->getArpeggiatorBank());
        instrument.preset = scene->getRandomizerPreset();
        ++scenesApplied;
    }
}

Pattern makePattern (const juce::String& name, int seed)
{
    Pattern pattern (name);
    pattern.setDetails ({ { "Acid", "Tag " + juce::String (seed) }, "Author " + juce::String (seed), "Rolling" });
    pattern.setRate (1 + seed % 5);
    pattern.setModifier (seed % 3);
    pattern.setShuffle ((float) (seed % 7) / 10.0f);
    pattern.setStepLength (0.9f);
    pattern.setLength (1 + seed % 64);

    for (int i = 0; i < pattern.getLength(); ++i)
    {
        auto& step = pattern.getStep (i);
        setStepNote (step, (seed + i) % 12);
        setStepOctave (step, 1 + (seed + i) % 5);
        setStepFlags (step, (seed * 7 + i) % 8, true);
    }

    return pattern;
}

} // namespace ContentSourcesTestKit
