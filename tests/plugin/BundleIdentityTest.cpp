#include "plugin/BundleFixture.h"
#include "plugin/Vst3Component.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <array>
#include <cstring>
#include <map>

namespace BundleIdentityTest
{

// What a host learns of the instrument from its factory and its component.

namespace
{
using ClassId = std::array<unsigned char, 16>;

juce::uint32 fourCharacterCode (const char* code)
{
    return ((juce::uint32) (unsigned char) code[0] << 24) | ((juce::uint32) (unsigned char) code[1] << 16)
           | ((juce::uint32) (unsigned char) code[2] << 8) | (juce::uint32) (unsigned char) code[3];
}

// A VST3 class id from its four 32-bit words, each written most significant
// byte first (the layout on every platform but Windows).
ClassId classId (juce::uint32 first, juce::uint32 second, juce::uint32 third, juce::uint32 fourth)
{
    ClassId id {};
    const juce::uint32 words[] = { first, second, third, fourth };
    for (size_t word = 0; word < 4; ++word)
        for (size_t byte = 0; byte < 4; ++byte)
            id[word * 4 + byte] = (unsigned char) (words[word] >> (24 - 8 * byte));
    return id;
}

juce::String fromString128 (const Steinberg::Vst::String128 text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}
} // namespace

TEST (Bundle, FactoryDescribesTheInstrument)
{
    juce::String error;
    const auto descriptions = HostedPlugin::findDescriptions (builtBundle(), error);
    ASSERT_EQ (descriptions.size(), 1u) << error;

    const auto& description = descriptions.front();
    EXPECT_EQ (description.name, "Velmora 2");
    EXPECT_EQ (description.manufacturerName, "Norvik");
    EXPECT_EQ (description.version, "2.1.0");
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.pluginFormatName, "VST3");
}

TEST (Bundle, HasOneStereoOutputBusNoInputAndMidiBothWays)
{
    auto plugin = loadBuiltBundle();
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();

    EXPECT_EQ (instance.getBusCount (true), 0);
    ASSERT_EQ (instance.getBusCount (false), 1);
    EXPECT_EQ (instance.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (instance.acceptsMidi());
    EXPECT_TRUE (instance.producesMidi());
}

TEST (Bundle, ListsExactlyOneNamedProgram)
{
    // The single program lives in the component's VST3 program list. JUCE's
    // hosting side only lists programs that a program parameter selects, and
    // one program needs none, so the list is read from the component itself.
    auto plugin = loadBuiltBundle();
    ASSERT_NE (plugin, nullptr);

    auto* component = findComponent (plugin->getInstance());
    ASSERT_NE (component, nullptr);
    Steinberg::Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IUnitInfo_iid, (void**) &units), Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    ASSERT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    EXPECT_EQ (list.programCount, 1);

    Steinberg::Vst::UnitInfo root {};
    ASSERT_EQ (units->getUnitInfo (0, root), Steinberg::kResultOk);
    EXPECT_EQ (root.id, Steinberg::Vst::kRootUnitId);
    EXPECT_EQ (root.programListId, list.id);

    Steinberg::Vst::String128 name {};
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultOk);
    EXPECT_EQ (fromString128 (name), "Default");

    // No host parameter selects programs: there is nothing to select.
    EXPECT_EQ (plugin->getInstance().getNumPrograms(), 0);
    units->release();
}

TEST (Bundle, ClassIdsFollowTheMakerAndPluginCodes)
{
    // The host's projects store these ids; they come from the maker code
    // "nvkg" and the plug-in code "Vlm2" in JUCE's layout for a plug-in that
    // does not replace an older VST 2 one.
    const auto component = classId (0xABCDEF01, 0x9182FAEB, fourCharacterCode ("nvkg"), fourCharacterCode ("Vlm2"));
    const auto controller = classId (0xABCDEF01, 0x1234ABCD, fourCharacterCode ("nvkg"), fourCharacterCode ("Vlm2"));

    // Loaded through the host first, so the module is entered as hosts enter it.
    auto plugin = loadBuiltBundle();
    ASSERT_NE (plugin, nullptr);

    const Vst3Factory library (HostedPlugin::getBundleLibrary (builtBundle()));
    auto* factory = library.get();
    ASSERT_NE (factory, nullptr);

    std::map<std::string, ClassId> classes;
    for (Steinberg::int32 index = 0; index < factory->countClasses(); ++index)
    {
        Steinberg::PClassInfo info {};
        ASSERT_EQ (factory->getClassInfo (index, &info), Steinberg::kResultOk);
        ClassId id {};
        std::memcpy (id.data(), info.cid, id.size());
        classes[info.category] = id;
    }

    EXPECT_EQ (classes.size(), 2u);
    EXPECT_EQ (classes[kVstAudioEffectClass], component);
    EXPECT_EQ (classes[kVstComponentControllerClass], controller);

    // The component names the same controller to the host.
    Steinberg::TUID named {};
    ASSERT_EQ (findComponent (plugin->getInstance())->getControllerClassId (named), Steinberg::kResultOk);
    ClassId namedId {};
    std::memcpy (namedId.data(), named, namedId.size());
    EXPECT_EQ (namedId, controller);
}

} // namespace BundleIdentityTest
