#pragma once

#include "plugin/barehost/ComponentHandler.h"
#include "plugin/barehost/HostContext.h"
#include "plugin/barehost/ProcessLists.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace BareHost
{

class BareModule;

/** How a host starts an instance. */
struct InstanceOptions
{
    /** Installed on the controller; null for none. The instance takes a
        reference and gives it back as it closes. */
    ComponentHandler* handler = nullptr;
    /** Install the handler before the component and the controller are
        connected, instead of after. */
    bool handlerBeforeConnect = false;
    /** Connect the component's and the controller's IConnectionPoints. */
    bool connect = true;
    /** Hand the component's state to the controller after connecting, as
        hosts do for a new instance. */
    bool syncControllerState = true;
};

/** The transport a block is played at; turned into the block's
    ProcessContext. The instance advances positionSamples after each block
    while playing. */
struct Transport
{
    bool playing = false;
    double tempoBpm = 120.0;
    Steinberg::int64 positionSamples = 0;
    Steinberg::int32 timeSignatureNumerator = 4;
    Steinberg::int32 timeSignatureDenominator = 4;
};

/** What a host hands the plug-in for one block. */
struct BlockInput
{
    Steinberg::int32 numSamples = 512;
    std::vector<Steinberg::Vst::Event> events;
    std::vector<ParameterPoint> parameterChanges;
    /** False: the block has no ProcessContext. */
    bool withContext = true;
};

/** What came back from one block. */
struct BlockOutput
{
    Steinberg::tresult result = Steinberg::kResultFalse;
    /** The main output bus's channels, numSamples each. */
    std::vector<std::vector<float>> channels;
    std::vector<Steinberg::Vst::Event> events;
    std::vector<ParameterPoint> parameterChanges;
};

/** One plug-in instance driven through the VST3 SDK's interfaces alone, as a
    host written directly on them drives it: the component (IComponent and
    IAudioProcessor) and its edit controller, each initialised with the host
    context. Calls go straight to the plug-in on the calling thread; nothing
    here waits for anything of the plug-in's. close() (or the destructor)
    takes the instance down in a host's order: processing off, inactive,
    disconnected, the handler cleared, controller and component terminated
    and released. The module must outlive the instance, and so must the
    handler and any HostThread whose run loop an editor used. Calls from one
    thread at a time, except where a test means otherwise. */
class BarePlugin
{
public:
    /** Null, with the reason in error, when the instance could not be made. */
    static std::unique_ptr<BarePlugin> create (BareModule& module, const InstanceOptions& options, std::string& error);
    ~BarePlugin();

    BarePlugin (const BarePlugin&) = delete;
    BarePlugin& operator= (const BarePlugin&) = delete;

    Steinberg::Vst::IComponent& component() const noexcept { return *componentPtr; }
    Steinberg::Vst::IAudioProcessor& processor() const noexcept { return *processorPtr; }
    Steinberg::Vst::IEditController& controller() const noexcept { return *controllerPtr; }

    // Set-up and processing.
    static Steinberg::Vst::ProcessSetup makeSetup (double sampleRateHz, Steinberg::int32 maxSamplesPerBlock,
                                                   Steinberg::int32 processMode = Steinberg::Vst::kRealtime);
    Steinberg::tresult setupProcessing (double sampleRateHz, Steinberg::int32 maxSamplesPerBlock,
                                        Steinberg::int32 processMode = Steinberg::Vst::kRealtime);
    Steinberg::tresult setupProcessing (Steinberg::Vst::ProcessSetup setup);
    Steinberg::tresult setActive (bool active);
    Steinberg::tresult setProcessing (bool processing);
    /** setupProcessing, setActive (true), setProcessing (true); false when
        one of them failed. */
    bool start (double sampleRateHz, Steinberg::int32 maxSamplesPerBlock);
    /** One process call (see ProcessCall, to build the call apart from running it). */
    BlockOutput process (const BlockInput& input);
    Transport transport;
    /** The set-up last handed to setupProcessing. */
    const Steinberg::Vst::ProcessSetup& setup() const noexcept { return currentSetup; }
    /** The context of the next block, from the transport. */
    Steinberg::Vst::ProcessContext processContext() const;
    /** Moves the transport on after a block of numSamples. */
    void advance (Steinberg::int32 numSamples);

    // State.
    std::vector<char> getState();
    /** The component's state, then the same to the controller. */
    Steinberg::tresult setState (const std::vector<char>& state);
    Steinberg::uint32 latencySamples() { return processorPtr->getLatencySamples(); }

    // The controller's parameters.
    Steinberg::int32 parameterCount() { return controllerPtr->getParameterCount(); }
    std::optional<Steinberg::Vst::ParameterInfo> parameterInfo (Steinberg::int32 index);
    /** The id of the parameter with this title. */
    std::optional<Steinberg::Vst::ParamID> findParameter (const std::string& title);
    /** The parameter that stands for a MIDI controller of the first event
        input's channel, as the controller maps it (IMidiMapping): a host
        sends the controller's moves as changes of it. */
    std::optional<Steinberg::Vst::ParamID> midiControllerParameter (Steinberg::int16 channel,
                                                                    Steinberg::Vst::CtrlNumber controller);
    Steinberg::Vst::ParamValue getParamNormalized (Steinberg::Vst::ParamID id)
    {
        return controllerPtr->getParamNormalized (id);
    }

    // Connections and the handler, for tests that order these themselves.
    bool connect();
    void disconnect();
    /** Installs the handler (null: clears it and tells the old one so). */
    Steinberg::tresult setComponentHandler (ComponentHandler* handler);

    /** Takes the instance down; later calls do nothing. */
    void close();

    /** The halves of close(), for a test that takes them down apart: the
        controller (disconnected, handler cleared, terminated, released) or
        the component (processing off, inactive, disconnected, terminated,
        released). Afterwards the half's accessors must not be used. */
    void closeController();
    void closeComponent();
    /** The controller's terminate, and the handler told so. */
    void terminateController();

private:
    BarePlugin() = default;
    bool open (BareModule& module, const InstanceOptions& options, std::string& error);
    void activateBuses();
    /** Processing off, then inactive. */
    void stopProcessing();
    /** Disconnected, the handler cleared, terminated. */
    void takeDownController();
    void terminateComponent();

    HostContext hostContext;
    Steinberg::Vst::IComponent* componentPtr = nullptr;
    Steinberg::Vst::IAudioProcessor* processorPtr = nullptr;
    Steinberg::Vst::IEditController* controllerPtr = nullptr;
    ComponentHandler* installedHandler = nullptr;
    Steinberg::Vst::ProcessSetup currentSetup {};
    bool componentInitialised = false, controllerInitialised = false;
    bool connected = false, active = false, processing = false;
    Steinberg::int64 continuousSamples = 0;
};

/** UTF-8 of a VST3 string (String128 and the like). */
std::string toUtf8 (const Steinberg::Vst::TChar* text);

} // namespace BareHost
