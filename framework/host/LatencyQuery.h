#pragma once

/** The delay that JUCE's VST3 wrapper tells a host that asks for it
    (IAudioProcessor::getLatencySamples). JUCE answers with the figure its
    AudioProcessor was last given, and giving it one tells the host's
    listeners at once, on the calling thread: a host's thread that prepares
    the plug-in would call the host's component handler from inside
    setupProcessing. Our copy of the wrapper (cmake/patches/
    juce_VST3_Wrapper.patch) asks a processor that implements this instead,
    so the figure is the new one as soon as prepare returns, while the
    notice that it changed goes out later from the message thread.

    Plain C++ on purpose: the wrapper includes it before JUCE's namespace opens. */
class LatencyQuery
{
public:
    virtual ~LatencyQuery() = default;

    /** The output's delay in host samples as prepared now. Any thread;
        lock-free, allocates nothing. */
    virtual int getCurrentLatencySamples() const noexcept = 0;
};
