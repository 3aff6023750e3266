#include "framework/host/PluginAudioProcessor.h"

#include "framework/host/AudioProcessorEditorWrapper.h"
#include "framework/parameters/ParameterTextConversion.h"
#include "framework/threads/MessageRole.h"
#include "framework/threads/ThreadRole.h"

#include <limits>

PluginAudioProcessor::PluginAudioProcessor (const BusesProperties& buses, std::unique_ptr<BasePlugin> ownedPlugin,
                                            const PluginFolderRoots* folderRoots)
    : PluginAudioProcessor (
        buses, [&ownedPlugin] { return std::move (ownedPlugin); }, folderRoots)
{
}

PluginAudioProcessor::PluginAudioProcessor (const BusesProperties& buses, const PluginFactory& createPlugin,
                                            const PluginFolderRoots* folderRoots)
    : juce::AudioProcessor (buses)
{
    // Hosts on this platform construct plug-ins on their own thread, while the
    // plug-in base and its editor expect the message thread: the role stands
    // in for it. The plug-in is built inside it too: anything it posts to
    // the message thread must not run there while it is still half-built.
    const MessageRole::ScopedTake messageRole;

    plugin = createPlugin();
    jassert (plugin != nullptr);

    plugin->setAdapter (this);
    if (folderRoots != nullptr)
        plugin->getFolders().setRoots (*folderRoots);

    plugin->initialise();
    buildHostParameters();
    plugin->getContentTypes().createSources();
    plugin->startUp();
    setLatencySamples (plugin->getLatencySamples());
}

PluginAudioProcessor::~PluginAudioProcessor()
{
    const MessageRole::ScopedTake messageRole;

    plugin->shutDown();
    plugin->deleteEditor();
    plugin.reset();
}

void PluginAudioProcessor::buildHostParameters()
{
    const auto hostIsLogic = juce::PluginHostType().isLogic();
    auto& manager = plugin->getParameterManager();

    // Ungrouped slots are added at once; grouped ones follow with their
    // groups. With slots ordered by group, every object's position in the
    // host's list then equals its slot, which fixes the host's parameter ids.
    std::map<int, std::unique_ptr<juce::AudioProcessorParameterGroup>> groups;

    for (int slot = 0; slot < plugin->getHostSlots().getCount(); ++slot)
    {
        auto* parameter = plugin->getHostSlots().getParameter (slot);
        if (parameter == nullptr)
            continue;

        auto hostParameter = std::make_unique<PluginAudioProcessorParameter> (*plugin, slot, hostIsLogic);

        int groupNumber = -1;
        for (int g = 0; g < manager.getNumGroups(); ++g)
        {
            const auto group = manager.getGroup (g);
            if (parameter->getIndex() >= group.start && parameter->getIndex() < group.end)
            {
                groupNumber = g;
                break;
            }
        }

        if (groupNumber < 0)
        {
            addParameter (hostParameter.release());
            continue;
        }

        auto& group = groups[groupNumber];
        if (group == nullptr)
            group = std::make_unique<juce::AudioProcessorParameterGroup> (
                "g" + juce::String (groupNumber), manager.getGroup (groupNumber).name, juce::String());
        group->addChild (std::move (hostParameter));
    }

    for (auto& entry : groups)
        addParameterGroup (std::move (entry.second));
}

//==============================================================================
const juce::String PluginAudioProcessor::getName() const
{
    return plugin->getProductName();
}

bool PluginAudioProcessor::acceptsProcessSetup (double sampleRateHz, int maximumBlockSize) const noexcept
{
    return BasePlugin::acceptsProcessSetup (sampleRateHz, maximumBlockSize);
}

int PluginAudioProcessor::getCurrentLatencySamples() const noexcept
{
    return juce::jmax (0, plugin->getLatencySamples());
}

void PluginAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // Nothing here waits for the message thread: a host that prepares while
    // its own callbacks wait for it would wait forever. The latency found
    // here is asked of getCurrentLatencySamples at once, and the plug-in base
    // hands it to JUCE (which tells the host's listeners) on the message
    // thread.
    plugin->handlePrepareToPlay (sampleRate, maximumBlockSize);
}

void PluginAudioProcessor::releaseResources()
{
    plugin->releaseResources();
}

void PluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    plugin->handleProcessBlock (buffer, midi, false);
}

void PluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    plugin->handleProcessBlock (buffer, midi, true);
}

bool PluginAudioProcessor::producesMidi() const
{
    return plugin->producesMidi();
}

juce::AudioProcessorEditor* PluginAudioProcessor::createEditor()
{
    return new AudioProcessorEditorWrapper (*this, plugin->getEditorComponent());
}

const juce::String PluginAudioProcessor::getProgramName (int)
{
    // VST3 hosts list programs by name and validators reject a nameless one.
    return "Default";
}

void PluginAudioProcessor::getStateInformation (juce::MemoryBlock& block)
{
    const MessageRole::ScopedTake messageRole;
    plugin->getStateCodec().getStateInformation (block);
}

void PluginAudioProcessor::setStateInformation (const void* data, int size)
{
    const MessageRole::ScopedTake messageRole;
    plugin->getStateCodec().setStateInformation (data, size);
}

void PluginAudioProcessor::updateTrackProperties (const TrackProperties& properties)
{
    plugin->updateTrackProperties (properties);
}

bool PluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    return plugin->isBusesLayoutSupported (layout);
}

//==============================================================================
PluginAudioProcessor::PluginAudioProcessorParameter::PluginAudioProcessorParameter (BasePlugin& owner, int slotNumber,
                                                                                    bool isLogic)
    : plugin (owner), slot (slotNumber), hostIsLogic (isLogic)
{
}

float PluginAudioProcessor::PluginAudioProcessorParameter::getValue() const
{
    return plugin.getHostSlots().getValue (slot);
}

void PluginAudioProcessor::PluginAudioProcessorParameter::setValue (float newValue)
{
    plugin.getHostSlots().setValue (slot, newValue);
}

float PluginAudioProcessor::PluginAudioProcessorParameter::getDefaultValue() const
{
    return plugin.getHostSlots().getDefaultValue (slot);
}

juce::String PluginAudioProcessor::PluginAudioProcessorParameter::getName (int maximumLength) const
{
    return plugin.getHostSlots().getName (slot).substring (0, juce::jmax (0, maximumLength));
}

juce::String PluginAudioProcessor::PluginAudioProcessorParameter::getText (float value, int maximumLength) const
{
    ThreadRole::assertNotAudioThread();

    if (hostIsLogic)
        return juce::String (value, 2);

    if (slot >= plugin.getHostSlots().getCount())
        return {};

    // Hosts label automation points and value menus with this text, so it
    // is the text of the value asked for, not of the current one.
    auto* parameter = plugin.getHostSlots().getParameter (slot);
    const auto text = parameter != nullptr ? getDisplayTextAtPosition (*parameter, value) : juce::String (value, 8);
    return text.substring (0, maximumLength > 0 ? maximumLength : 256);
}

float PluginAudioProcessor::PluginAudioProcessorParameter::getValueForText (const juce::String& text) const
{
    ThreadRole::assertNotAudioThread();

    auto* parameter = plugin.getHostSlots().getParameter (slot);
    if (parameter == nullptr)
        return juce::jlimit (0.0f, 1.0f, text.getFloatValue());

    return getPositionForDisplayText (*parameter, text);
}

bool PluginAudioProcessor::PluginAudioProcessorParameter::isMetaParameter() const
{
    return plugin.getHostSlots().isMeta (slot);
}

int PluginAudioProcessor::PluginAudioProcessorParameter::countValues() const
{
    const auto* parameter = plugin.getHostSlots().getParameter (slot);

    if (dynamic_cast<const BoolParameter*> (parameter) != nullptr)
        return 2;

    // Choices and notes are integers too; a range as wide as the int range
    // is a number to type, not a list of values.
    if (const auto* integer = dynamic_cast<const IntParameter*> (parameter))
    {
        const auto span = (juce::int64) integer->getMaximum() - (juce::int64) integer->getMinimum();
        if (span >= 0 && span + 1 < (juce::int64) std::numeric_limits<int>::max())
            return (int) span + 1;
    }

    return 0;
}

int PluginAudioProcessor::PluginAudioProcessorParameter::getNumSteps() const
{
    const auto values = countValues();
    return values > 0 ? values : juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool PluginAudioProcessor::PluginAudioProcessorParameter::isDiscrete() const
{
    return countValues() > 0;
}

bool PluginAudioProcessor::PluginAudioProcessorParameter::isBoolean() const
{
    return dynamic_cast<const BoolParameter*> (plugin.getHostSlots().getParameter (slot)) != nullptr;
}

juce::StringArray PluginAudioProcessor::PluginAudioProcessorParameter::getAllValueStrings() const
{
    // Built afresh on every call: the base class would keep the first list,
    // while a slot may be bound to another parameter later.
    const auto values = countValues();
    if (values <= 0 || values > maxListedValues)
        return {};

    juce::StringArray texts;
    const auto lastValue = (float) juce::jmax (1, values - 1);

    for (int value = 0; value < values; ++value)
        texts.add (getText ((float) value / lastValue, 1024));

    return texts;
}
