/*
 * Takes one plug-in instance through the VST3 calls a host makes, from creation to teardown.
 * Opening makes and initialises the component and its controller, connects them and installs the
 * handler; the close calls undo this, guided by flags that tell which steps still stand. Audio
 * needs set-up, activation and the processing switch in that order, as start makes them. Each
 * block then goes through a ProcessCall, while the transport times come from the last set-up and
 * the samples counted by advance. The component, processor and controller pointers each hold a
 * reference of their own.
 */
#include "plugin/barehost/BarePlugin.h"

#include "plugin/barehost/BareModule.h"
#include "plugin/barehost/ProcessCall.h"

#include <public.sdk/source/common/memorystream.h>

#include <cmath>

namespace BareHost
{

namespace
{
// The reference that queryInterface adds belongs to the caller, who must release it. Null for a
// null object or an interface it does not have.
template<typename Interface>
Interface* queryFrom (Steinberg::FUnknown* object)
{
    Interface* result = nullptr;
    if (object == nullptr
        || object->queryInterface (Interface::iid, reinterpret_cast<void**> (&result)) != Steinberg::kResultOk)
        return nullptr;
    return result;
}

// Takes the pointer by reference and nulls it, so a second call does nothing.
template<typename Interface>
void releaseAndClear (Interface*& object)
{
    if (object != nullptr)
        object->release();
    object = nullptr;
}
} // namespace

// When open fails, the half-opened plug-in is destroyed on return, and its destructor undoes the
// steps already taken; error keeps the reason.
std::unique_ptr<BarePlugin> BarePlugin::create (BareModule& module, const InstanceOptions& options, std::string& error)
{
    std::unique_ptr<BarePlugin> plugin (new BarePlugin());
    if (! plugin->open (module, options, error))
        return nullptr;
    return plugin;
}

// Returns at the first failure without cleaning up. Each flag is set right after its step
// succeeds, so that close terminates only what was initialised.
bool BarePlugin::open (BareModule& module, const InstanceOptions& options, std::string& error)
{
    using namespace Steinberg;
    auto* factory = module.factory();
    if (factory == nullptr)
    {
        error = "no factory: " + module.error();
        return false;
    }

    TUID componentId {};
    if (! module.findClass (kVstAudioEffectClass, componentId))
    {
        error = "the factory has no audio module class";
        return false;
    }

    if (factory->createInstance (componentId, Vst::IComponent::iid, reinterpret_cast<void**> (&componentPtr))
            != kResultOk
        || componentPtr == nullptr)
    {
        error = "the factory made no component";
        return false;
    }

    if (componentPtr->initialize (&hostContext) != kResultOk)
    {
        error = "the component's initialize failed";
        return false;
    }
    componentInitialised = true;

    processorPtr = queryFrom<Vst::IAudioProcessor> (componentPtr);
    if (processorPtr == nullptr)
    {
        error = "the component is no audio processor";
        return false;
    }

    // The component names its controller's class, and the factory makes the controller as a
    // separate object.
    TUID controllerId {};
    if (componentPtr->getControllerClassId (controllerId) != kResultOk
        || factory->createInstance (controllerId, Vst::IEditController::iid, reinterpret_cast<void**> (&controllerPtr))
               != kResultOk
        || controllerPtr == nullptr)
    {
        error = "the factory made no edit controller";
        return false;
    }

    if (controllerPtr->initialize (&hostContext) != kResultOk)
    {
        error = "the controller's initialize failed";
        return false;
    }
    controllerInitialised = true;

    activateBuses();

    // With handlerBeforeConnect the handler is already in place during the connection and the
    // state sync, and can receive what the controller reports then; otherwise it goes in after
    // both.
    if (options.handler != nullptr && options.handlerBeforeConnect)
        setComponentHandler (options.handler);

    if (options.connect && ! connect())
    {
        error = "the component and the controller did not connect";
        return false;
    }

    // The stream works on the vector's own memory, so the vector must outlive the call. If the
    // component gives no state, the controller gets an empty stream.
    if (options.syncControllerState)
    {
        auto state = getState();
        MemoryStream stream (state.data(), static_cast<TSize> (state.size()));
        controllerPtr->setComponentState (&stream);
    }

    if (options.handler != nullptr && ! options.handlerBeforeConnect)
        setComponentHandler (options.handler);

    return true;
}

BarePlugin::~BarePlugin()
{
    close();
}

// A host must switch on each VST3 bus it wants to use. This takes them all, audio and event, in
// and out, while the component is still inactive.
void BarePlugin::activateBuses()
{
    using namespace Steinberg::Vst;
    for (const auto type : { kAudio, kEvent })
        for (const auto direction : { kInput, kOutput })
            for (Steinberg::int32 bus = 0; bus < componentPtr->getBusCount (type, direction); ++bus)
                componentPtr->activateBus (type, direction, bus, true);
}

// Counts as connected only when both sides accept the other. The queried references are given back
// either way, so disconnect has to query again.
bool BarePlugin::connect()
{
    using Steinberg::Vst::IConnectionPoint;
    auto* componentPoint = queryFrom<IConnectionPoint> (componentPtr);
    auto* controllerPoint = queryFrom<IConnectionPoint> (controllerPtr);
    connected = componentPoint != nullptr && controllerPoint != nullptr
                && componentPoint->connect (controllerPoint) == Steinberg::kResultOk
                && controllerPoint->connect (componentPoint) == Steinberg::kResultOk;
    releaseAndClear (componentPoint);
    releaseAndClear (controllerPoint);
    return connected;
}

// Needs both halves alive, which is why the close calls come here before they release either one.
void BarePlugin::disconnect()
{
    using Steinberg::Vst::IConnectionPoint;
    auto* componentPoint = queryFrom<IConnectionPoint> (componentPtr);
    auto* controllerPoint = queryFrom<IConnectionPoint> (controllerPtr);
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }
    releaseAndClear (componentPoint);
    releaseAndClear (controllerPoint);
    connected = false;
}

// The controller gets the new handler, or null, before the old one is detached and released, so
// the host's reference outlasts the switch. Passing the installed handler again returns early;
// going on would release a handler still in use. The new one is recorded even when the
// controller's result is a failure.
Steinberg::tresult BarePlugin::setComponentHandler (ComponentHandler* handler)
{
    if (handler == installedHandler)
        return Steinberg::kResultOk;

    const auto result = controllerPtr->setComponentHandler (handler);
    if (installedHandler != nullptr)
    {
        installedHandler->hostDetached();
        installedHandler->releaseHostReference();
    }
    installedHandler = handler;
    return result;
}

// Stops the audio first, then takes down the controller, then the component, and releases the
// references last. The flags and null checks let it run after closeController or closeComponent,
// or a second time.
void BarePlugin::close()
{
    if (componentPtr == nullptr && controllerPtr == nullptr)
        return;

    stopProcessing();
    takeDownController();
    terminateComponent();
    releaseAndClear (controllerPtr);
    releaseAndClear (processorPtr);
    releaseAndClear (componentPtr);
}

// The component stays as it is and may go on processing. Calls that use the controller, such as
// setState and the parameter queries, must not follow.
void BarePlugin::closeController()
{
    if (controllerPtr == nullptr)
        return;

    takeDownController();
    releaseAndClear (controllerPtr);
}

// Disconnects here because the controller may live on; clearing the connected flag keeps a later
// takeDownController from using the released component.
void BarePlugin::closeComponent()
{
    if (componentPtr == nullptr)
        return;

    stopProcessing();
    if (connected)
        disconnect();
    terminateComponent();
    releaseAndClear (processorPtr);
    releaseAndClear (componentPtr);
}

// Neither disconnects nor releases. The handler is told that the host let go but stays installed,
// so its reference is still released by a later setComponentHandler.
void BarePlugin::terminateController()
{
    if (! controllerInitialised)
        return;

    controllerPtr->terminate();
    controllerInitialised = false;
    if (installedHandler != nullptr)
        installedHandler->hostDetached();
}

// Undoes start in reverse: processing goes off before the component is deactivated.
void BarePlugin::stopProcessing()
{
    if (processing)
        setProcessing (false);
    if (active)
        setActive (false);
}

// The handler is removed before terminate, so terminateController finds none installed and does
// not detach it twice.
void BarePlugin::takeDownController()
{
    if (connected)
        disconnect();
    if (installedHandler != nullptr)
        setComponentHandler (nullptr);
    terminateController();
}

void BarePlugin::terminateComponent()
{
    if (componentInitialised)
        componentPtr->terminate();
    componentInitialised = false;
}

Steinberg::Vst::ProcessSetup BarePlugin::makeSetup (double sampleRateHz, Steinberg::int32 maxSamplesPerBlock,
                                                    Steinberg::int32 processMode)
{
    Steinberg::Vst::ProcessSetup setup {};
    setup.processMode = processMode;
    setup.symbolicSampleSize = Steinberg::Vst::kSample32;
    setup.maxSamplesPerBlock = maxSamplesPerBlock;
    setup.sampleRate = sampleRateHz;
    return setup;
}

Steinberg::tresult BarePlugin::setupProcessing (double sampleRateHz, Steinberg::int32 maxSamplesPerBlock,
                                                Steinberg::int32 processMode)
{
    return setupProcessing (makeSetup (sampleRateHz, maxSamplesPerBlock, processMode));
}

// The set-up is kept whatever the plug-in answers. processContext divides by its sample rate, so a
// set-up must come before it.
Steinberg::tresult BarePlugin::setupProcessing (Steinberg::Vst::ProcessSetup setup)
{
    currentSetup = setup;
    return processorPtr->setupProcessing (setup);
}

// The flag follows the request, not the result, so stopProcessing also deactivates after an
// activation reported as failed. setProcessing does the same.
Steinberg::tresult BarePlugin::setActive (bool shouldBeActive)
{
    const auto result = componentPtr->setActive (shouldBeActive);
    active = shouldBeActive;
    return result;
}

Steinberg::tresult BarePlugin::setProcessing (bool shouldProcess)
{
    const auto result = processorPtr->setProcessing (shouldProcess);
    processing = shouldProcess;
    return result;
}

// Stops at the first step that fails; the steps already taken stay until the plug-in is closed.
bool BarePlugin::start (double sampleRateHz, Steinberg::int32 maxSamplesPerBlock)
{
    using Steinberg::kResultOk;
    return setupProcessing (sampleRateHz, maxSamplesPerBlock) == kResultOk && setActive (true) == kResultOk
           && setProcessing (true) == kResultOk;
}

Steinberg::Vst::ProcessContext BarePlugin::processContext() const
{
    using Steinberg::Vst::ProcessContext;
    ProcessContext context {};
    context.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid | ProcessContext::kProjectTimeMusicValid
                    | ProcessContext::kBarPositionValid | ProcessContext::kContTimeValid
                    | (transport.playing ? ProcessContext::kPlaying : 0);
    context.sampleRate = currentSetup.sampleRate;
    context.projectTimeSamples = transport.positionSamples;
    context.continousTimeSamples = continuousSamples;
    context.tempo = transport.tempoBpm;
    context.timeSigNumerator = transport.timeSignatureNumerator;
    context.timeSigDenominator = transport.timeSignatureDenominator;
    // Quarter notes since the start: 88200 samples at 44100 Hz are 2 s, which at 120 bpm makes
    // 4.0.
    context.projectTimeMusic =
        static_cast<double> (transport.positionSamples) / currentSetup.sampleRate * transport.tempoBpm / 60.0;
    // The bar's length in quarters, 3.0 for 3/4 and 3.5 for 7/8. Rounding down to whole bars gives
    // the start of the current one: at 4.0 quarters in 3/4 it is 3.0.
    const auto barQuarters = 4.0 * transport.timeSignatureNumerator / transport.timeSignatureDenominator;
    context.barPositionMusic = std::floor (context.projectTimeMusic / barQuarters) * barQuarters;
    return context;
}

BlockOutput BarePlugin::process (const BlockInput& input)
{
    ProcessCall call (*this, input);
    call.run();
    return call.output();
}

// The continuous count moves even when the transport stands still: 512 samples stopped and then
// 512 playing add 1024 to it, but 512 to the position.
void BarePlugin::advance (Steinberg::int32 numSamples)
{
    continuousSamples += numSamples;
    if (transport.playing)
        transport.positionSamples += numSamples;
}

// A refusal by the component gives an empty vector, the same as an empty state.
std::vector<char> BarePlugin::getState()
{
    Steinberg::MemoryStream stream;
    if (componentPtr->getState (&stream) != Steinberg::kResultOk)
        return {};
    return std::vector<char> (stream.getData(), stream.getData() + stream.getSize());
}

Steinberg::tresult BarePlugin::setState (const std::vector<char>& state)
{
    // The stream takes writable memory, so it gets a copy and the caller's state stays unchanged.
    auto copy = state;
    Steinberg::MemoryStream stream (copy.data(), static_cast<Steinberg::TSize> (copy.size()));
    const auto result = componentPtr->setState (&stream);
    // The component's reading has moved the stream's position; without the rewind the controller
    // would start where the component stopped. Only the component's result is returned.
    stream.seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
    controllerPtr->setComponentState (&stream);
    return result;
}

std::optional<Steinberg::Vst::ParameterInfo> BarePlugin::parameterInfo (Steinberg::int32 index)
{
    Steinberg::Vst::ParameterInfo info {};
    if (controllerPtr->getParameterInfo (index, info) != Steinberg::kResultOk)
        return std::nullopt;
    return info;
}

// Needs the exact title; when several parameters share it, the lowest index wins.
std::optional<Steinberg::Vst::ParamID> BarePlugin::findParameter (const std::string& title)
{
    for (Steinberg::int32 i = 0; i < parameterCount(); ++i)
        if (const auto info = parameterInfo (i); info && toUtf8 (info->title) == title)
            return info->id;
    return std::nullopt;
}

// Asks for event bus 0 only. The mapping is optional for a controller, and its queried reference
// is released whether or not an assignment was found.
std::optional<Steinberg::Vst::ParamID> BarePlugin::midiControllerParameter (Steinberg::int16 channel,
                                                                            Steinberg::Vst::CtrlNumber controller)
{
    auto* mapping = queryFrom<Steinberg::Vst::IMidiMapping> (controllerPtr);
    if (mapping == nullptr)
        return std::nullopt;

    Steinberg::Vst::ParamID id = 0;
    const auto found = mapping->getMidiControllerAssignment (0, channel, controller, id) == Steinberg::kResultTrue;
    mapping->release();
    return found ? std::optional<Steinberg::Vst::ParamID> (id) : std::nullopt;
}

// Turns zero-terminated UTF-16 into UTF-8. A surrogate without its partner is not rejected but
// encoded alone in three bytes.
std::string toUtf8 (const Steinberg::Vst::TChar* text)
{
    std::string utf8;
    for (size_t i = 0; text[i] != 0; ++i)
    {
        char32_t code = static_cast<char16_t> (text[i]);
        // Joins a surrogate pair and steps over its second half: d83d de00 gives 0x10000 + 0xf400
        // + 0x200 = 0x1f600. Looking one unit ahead stays in range, since the current unit is not
        // the terminator.
        if (code >= 0xd800 && code < 0xdc00 && text[i + 1] >= 0xdc00 && text[i + 1] < 0xe000)
            code = 0x10000 + ((code - 0xd800) << 10) + (static_cast<char16_t> (text[++i]) - 0xdc00);

        if (code < 0x80)
            utf8 += static_cast<char> (code);
        else if (code < 0x800)
        {
            // Two bytes: 0xe9 becomes c3 a9.
            utf8 += static_cast<char> (0xc0 | (code >> 6));
            utf8 += static_cast<char> (0x80 | (code & 0x3f));
        }
        else if (code < 0x10000)
        {
            // Three bytes: 0x20ac becomes e2 82 ac.
            utf8 += static_cast<char> (0xe0 | (code >> 12));
            utf8 += static_cast<char> (0x80 | ((code >> 6) & 0x3f));
            utf8 += static_cast<char> (0x80 | (code & 0x3f));
        }
        else
        {
            // Four bytes, reached only by joined pairs: 0x1f600 becomes f0 9f 98 80.
            utf8 += static_cast<char> (0xf0 | (code >> 18));
            utf8 += static_cast<char> (0x80 | ((code >> 12) & 0x3f));
            utf8 += static_cast<char> (0x80 | ((code >> 6) & 0x3f));
            utf8 += static_cast<char> (0x80 | (code & 0x3f));
        }
    }
    return utf8;
}

} // namespace BareHost
