#include "tools/hostkit/HostedPlugin.h"

#include "tools/hostkit/SendableMidi.h"
#include "tools/hostkit/Vst3State.h"

#include <dlfcn.h>
#include <sys/utsname.h>

#include <map>

namespace
{
std::unique_ptr<juce::AudioPluginFormatManager> makeFormatManager()
{
    auto manager = std::make_unique<juce::AudioPluginFormatManager>();
    manager->addFormat (new juce::VST3PluginFormat());
    return manager;
}

/** Why JUCE's VST3 format found nothing in a bundle: its library missing, or
    the library's own loader error (an unresolved symbol shows up here). */
juce::String explainUnloadableBundle (const juce::File& bundle)
{
    const auto library = HostedPlugin::getBundleLibrary (bundle);

    if (! library.existsAsFile())
        return "no plug-in library in the bundle (expected " + library.getFullPathName() + ")";

    // The same flags as JUCE's loader, so that the same symbols must resolve.
    if (auto* handle = ::dlopen (library.getFullPathName().toRawUTF8(), RTLD_LOCAL | RTLD_NOW))
    {
        ::dlclose (handle);
        return "its library loads but exports no usable VST3 factory: " + library.getFullPathName();
    }

    return "its library cannot be loaded: " + juce::String (::dlerror());
}

} // namespace

std::vector<juce::PluginDescription> HostedPlugin::findDescriptions (const juce::File& bundle, juce::String& error)
{
    if (! bundle.exists())
    {
        error = "plug-in bundle not found: " + bundle.getFullPathName();
        return {};
    }

    juce::VST3PluginFormat format;

    if (! format.fileMightContainThisPluginType (bundle.getFullPathName()))
    {
        error = "not a VST3 bundle (a .vst3 folder): " + bundle.getFullPathName();
        return {};
    }

    // Asking JUCE to open a bundle without its library trips JUCE's
    // assertions and says nothing of the cause, so that case is found first.
    if (! getBundleLibrary (bundle).existsAsFile())
    {
        error = "no VST3 plug-in in " + bundle.getFullPathName() + ": " + explainUnloadableBundle (bundle);
        return {};
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());

    if (found.isEmpty())
    {
        error = "no VST3 plug-in in " + bundle.getFullPathName() + ": " + explainUnloadableBundle (bundle);
        return {};
    }

    std::vector<juce::PluginDescription> descriptions;

    for (const auto* description : found)
        descriptions.push_back (*description);

    return descriptions;
}

juce::File HostedPlugin::getBundleLibrary (const juce::File& bundle)
{
    // The VST3 layout on Linux names the folder after the machine (uname),
    // as JUCE's loader does.
    struct utsname machine
    {
    };
    const auto machineName = ::uname (&machine) == 0 ? juce::String (machine.machine) : juce::String ("x86_64");

    return bundle.getChildFile ("Contents")
        .getChildFile (machineName + "-linux")
        .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
}

std::unique_ptr<HostedPlugin> HostedPlugin::create (const juce::PluginDescription& description, double sampleRateHz,
                                                    int maximumBlockSize, juce::String& error)
{
    // On the message thread the VST3 format creates the instance in this call;
    // from any other thread it would post to a message loop and wait on it.
    JUCE_ASSERT_MESSAGE_THREAD

    auto manager = makeFormatManager();
    juce::String message;
    auto instance = manager->createPluginInstance (description, sampleRateHz, maximumBlockSize, message);

    if (instance == nullptr)
    {
        error = "cannot create " + description.name + " from " + description.fileOrIdentifier
                + (message.isNotEmpty() ? ": " + message : juce::String());
        return nullptr;
    }

    return std::unique_ptr<HostedPlugin> (new HostedPlugin (std::move (manager), std::move (instance), description));
}

std::unique_ptr<HostedPlugin> HostedPlugin::load (const juce::File& bundle, double sampleRateHz, int maximumBlockSize,
                                                  juce::String& error)
{
    const auto descriptions = findDescriptions (bundle, error);

    if (descriptions.empty())
        return nullptr;

    return create (descriptions.front(), sampleRateHz, maximumBlockSize, error);
}

HostedPlugin::HostedPlugin (std::unique_ptr<juce::AudioPluginFormatManager> manager,
                            std::unique_ptr<juce::AudioPluginInstance> pluginInstance,
                            const juce::PluginDescription& pluginDescription)
    : formatManager (std::move (manager)), instance (std::move (pluginInstance)), description (pluginDescription)
{
}

HostedPlugin::~HostedPlugin()
{
    release();
    instance->setPlayHead (nullptr);
    instance.reset();
}

void HostedPlugin::prepare (double sampleRateHz, int maximumBlockSize, bool offline)
{
    // Any rate: a host may offer one that the plug-in cannot play.
    jassert (maximumBlockSize > 0);
    release();

    instance->setNonRealtime (offline);
    instance->setRateAndBufferSizeDetails (sampleRateHz, maximumBlockSize);
    instance->prepareToPlay (sampleRateHz, maximumBlockSize);

    prepared = true;
    preparedSampleRateHz = sampleRateHz;
    preparedMaximumBlockSize = maximumBlockSize;
}

void HostedPlugin::release()
{
    if (! prepared)
        return;

    instance->releaseResources();
    prepared = false;
}

std::vector<HostedParameterInfo> HostedPlugin::listParameters() const
{
    // The tree holds each parameter in exactly one group; the root group
    // itself has no id, so parameters directly in it get an empty one.
    std::map<const juce::AudioProcessorParameter*, const juce::AudioProcessorParameterGroup*> groupOf;

    for (const auto* group : instance->getParameterTree().getSubgroups (true))
        for (const auto* parameter : group->getParameters (false))
            groupOf[parameter] = group;

    std::vector<HostedParameterInfo> list;
    const auto& parameters = instance->getParameters();

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto* parameter = parameters[index];
        HostedParameterInfo info;
        info.index = index;
        info.name = parameter->getName (1024);
        info.label = parameter->getLabel();
        info.defaultValue = parameter->getDefaultValue();
        info.currentValue = parameter->getValue();
        info.defaultText = parameter->getText (info.defaultValue, 1024);
        info.currentText = parameter->getCurrentValueAsText();
        info.numSteps = parameter->getNumSteps();
        info.isAutomatable = parameter->isAutomatable();

        if (const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (parameter))
            info.parameterId = hosted->getParameterID();

        if (const auto found = groupOf.find (parameter); found != groupOf.end())
        {
            info.groupId = found->second->getID();
            info.groupName = found->second->getName();
        }

        list.push_back (info);
    }

    return list;
}

juce::AudioProcessorParameter* HostedPlugin::findParameter (const juce::String& name) const
{
    for (auto* parameter : instance->getParameters())
        if (parameter->getName (1024) == name)
            return parameter;

    return nullptr;
}

juce::Result HostedPlugin::setParameterNormalised (const juce::String& name, float normalisedValue)
{
    auto* parameter = findParameter (name);

    if (parameter == nullptr)
        return juce::Result::fail ("unknown parameter '" + name + "'");

    parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalisedValue));
    return juce::Result::ok();
}

juce::Result HostedPlugin::setParameterText (const juce::String& name, const juce::String& text)
{
    auto* parameter = findParameter (name);

    if (parameter == nullptr)
        return juce::Result::fail ("unknown parameter '" + name + "'");

    parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, parameter->getValueForText (text)));
    return juce::Result::ok();
}

juce::MemoryBlock HostedPlugin::getState() const
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return state;
}

juce::Result HostedPlugin::setState (const juce::MemoryBlock& state)
{
    // The host wrapper ignores data it cannot parse without saying so, so the
    // envelope is checked here to report a bad file instead of a silent no-op
    // (and through SafeXml, so that a hostile file cannot harm the host side).
    if (! Vst3State::split (state))
        return juce::Result::fail ("not a saved VST3 plug-in state");

    instance->setStateInformation (state.getData(), (int) state.getSize());
    return juce::Result::ok();
}

juce::Result HostedPlugin::saveStateToFile (const juce::File& file) const
{
    const auto state = getState();

    if (! file.getParentDirectory().createDirectory() || ! file.replaceWithData (state.getData(), state.getSize()))
        return juce::Result::fail ("cannot write state file " + file.getFullPathName());

    return juce::Result::ok();
}

juce::Result HostedPlugin::loadStateFromFile (const juce::File& file)
{
    juce::MemoryBlock state;

    if (! file.existsAsFile() || ! file.loadFileAsData (state))
        return juce::Result::fail ("cannot read state file " + file.getFullPathName());

    if (const auto result = setState (state); result.failed())
        return juce::Result::fail (result.getErrorMessage() + ": " + file.getFullPathName());

    return juce::Result::ok();
}

void HostedPlugin::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    SendableMidi::removeUnsendable (midi, scratchMidi);
    instance->processBlock (audio, midi);
}

void HostedPlugin::pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
