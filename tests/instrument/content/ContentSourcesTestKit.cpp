/*
 * Runs content sources against a live state held in plain members, with user files below a
 * temporary root that exists as long as the plug-in object. Storing and applying mirror each
 * other: the base class does its part first, then a scene preset also exchanges both banks and the
 * randomizer settings with those members. Patterns computed from a seed give tests repeatable data
 * to compare.
 */
#include "ContentSourcesTestKit.h"

#include "instrument/parameters/ParamIndexSets.h"

namespace ContentSourcesTestKit
{
ContentPlugin::ContentPlugin()
    : BasePlugin (std::make_unique<VelmoraParameterManager> (nullptr, VelmoraResources::PluginParameters_xml,
                                                             VelmoraResources::PluginParameters_xmlSize)),
      root (juce::File::createTempFile ("velmora-content"))
{
    // createTempFile only picks an unused path, so the folder has to be made here.
    root.createDirectory();
    installContent (std::make_unique<Content> (*this));
    // The scene section holds "Play Mode" alone here: enough to show that
    // values travel with the banks.
    getContentTypes().define (indexSetOf ({ ParamId::playMode }), -1, ContentKind::scene, "2.0");
}

ContentPlugin::~ContentPlugin()
{
    root.deleteRecursively();
}

juce::File ContentPlugin::Content::getUserFolder (ContentTypeId type) const
{
    return plugin.root.getChildFile ("UserStore").getChildFile ("Type " + juce::String (type.number()));
}

juce::String ContentPlugin::Content::getExtension (ContentTypeId type) const
{
    // Indexed by ContentKinds::indexOf, so the order must follow that index; a type number without
    // a kind gets an empty extension.
    static const char* const extensions[] = { ".vl2scn", ".vl2snt", ".vl2clb", ".vl2dst", ".vl2eql", ".vl2dly",
                                              ".vl2rvb", ".vl2chr", ".vl2lmt", ".vl2seq", ".vl2arp", ".vl2rnd" };
    const auto kind = contentKindOf (type.number());
    return kind ? juce::String (extensions[ContentKinds::indexOf (*kind)]) : juce::String();
}

void ContentPlugin::Content::storeStateToPreset (Preset* preset, ContentTypeId type)
{
    ContentTypes::storeStateToPreset (preset, type);

    // The cast yields null for every other preset class, which leaves the banks out.
    if (auto* scene = dynamic_cast<ScenePreset*> (preset))
    {
        scene->getSequencerBank().copyPatternsFrom (plugin.sequencerBank);
        scene->getArpeggiatorBank().copyPatternsFrom (plugin.arpeggiatorBank);
        scene->getRandomizerPreset() = plugin.instrument.preset;
    }
}

void ContentPlugin::Content::applyPreset (const Preset* preset, ContentTypeId type, bool notify)
{
    ContentTypes::applyPreset (preset, type, notify);

    if (const auto* scene = dynamic_cast<const ScenePreset*> (preset))
    {
        plugin.sequencerBank.copyPatternsFrom (scene->getSequencerBank());
        plugin.arpeggiatorBank.copyPatternsFrom (scene->getArpeggiatorBank());
        plugin.instrument.preset = scene->getRandomizerPreset();
        // Counted whatever notify says.
        ++plugin.scenesApplied;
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
    // Set before the steps are filled, since the loop runs to this length. Seed 8 gives rate 4,
    // modifier 2, shuffle 0.1 and 9 steps, the first with note 8, octave 4 and no flags.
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
