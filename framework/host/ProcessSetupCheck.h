#pragma once

/** What the plug-in's processor tells JUCE's VST3 wrapper about a host's
    set-up of processing. JUCE accepts every set-up, while the plug-in plays
    only at some rates: our copy of the wrapper (mended by
    cmake/patches/juce_VST3_Wrapper.patch) asks a processor that implements
    this before it answers IAudioProcessor::setupProcessing, and refuses the
    set-up when the answer is no. A processor without it accepts every one.

    Plain C++ on purpose: the wrapper includes it before JUCE's namespace opens. */
class ProcessSetupCheck
{
public:
    virtual ~ProcessSetupCheck() = default;

    /** True when the plug-in can play at the rate with blocks of at most
        maximumBlockSize samples; a maximum of 0 or less is no set-up at all.
        Any thread; lock-free, allocates nothing. */
    virtual bool acceptsProcessSetup (double sampleRateHz, int maximumBlockSize) const noexcept = 0;
};
