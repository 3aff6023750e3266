#pragma once

#include "framework/host/PluginAudioProcessor.h"
#include "framework/plugin/BasePlugin.h"
#include "support/TestEditor.h"

#include <juce_events/juce_events.h>

#include <functional>

/** A small product on the plug-in base: a definition table given as text,
    identity answers that tests can change, and folder roots in a scratch
    folder that is deleted with the fixture. */
class TestPlugin : public BasePlugin
{
public:
    explicit TestPlugin (const juce::String& definitions) : BasePlugin (makeManager (definitions)) {}

    static std::unique_ptr<ParameterManager> makeManager (const juce::String& definitions)
    {
        // The manager keeps a pointer to the text, so the text must outlive it.
        auto& texts = storedDefinitions();
        texts.add (definitions);
        auto& stored = texts.getReference (texts.size() - 1);
        return std::make_unique<ParameterManager> (stored.toRawUTF8(), (int) stored.getNumBytesAsUTF8());
    }

    juce::String getProductName() const override { return productName; }
    juce::String getMakerName() const override { return makerName; }
    juce::String getCategory() const override { return "Test"; }
    juce::String getVersion() const override { return "2.1.0"; }
    juce::String getWebAddress() const override { return {}; }
    juce::String getReleaseYear() const override { return "2022"; }
    juce::String getBuildDate() const override { return "2023-02-20"; }
    juce::String getCommitId() const override { return commitId; }
    juce::String getBranch() const override { return branch; }
    juce::String getVersionString() const override { return versionString; }
    juce::String getProductId() const override { return "TestProduct"; }
    juce::SparseSet<int> getHostParameterRanges() const override { return hostRanges; }
    BasePluginCore* getCore() override { return nullptr; }
    juce::String getDeveloperPassphraseDigest() const override { return passphraseDigest; }
    PluginEditorInterface* createEditor() override { return new TestEditor(); }
    TestEditor* getTestEditor() const { return dynamic_cast<TestEditor*> (getEditorComponent()); }

    juce::String productName { "Test Product" }, makerName { "Norvik" };
    juce::String commitId, branch { "master" }, versionString { "2.1.0" };
    juce::String passphraseDigest;
    juce::SparseSet<int> hostRanges;

private:
    static juce::StringArray& storedDefinitions()
    {
        static juce::StringArray texts;
        return texts;
    }
};

/** A scratch folder holding a plug-in's user, application and temporary roots. */
struct ScratchFolders
{
    ScratchFolders() : root (juce::File::createTempFile ("velmora-test"))
    {
        root.createDirectory();
        roots.userDataRoot = root.getChildFile ("user");
        roots.appDataRoot = root.getChildFile ("app");
        roots.temporaryRoot = root.getChildFile ("temp");
        roots.appDataIsBundleResources = false;
    }

    ~ScratchFolders() { root.deleteRecursively(); }

    juce::File root;
    PluginFolderRoots roots;
};

inline PluginAudioProcessor::BusesProperties stereoOutputOnly()
{
    return PluginAudioProcessor::BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

/** Runs the message loop for a while so that asynchronous updates arrive. */
inline void pumpMessages (int milliseconds = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
