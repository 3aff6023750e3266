#pragma once

#include "browser/ContentBrowser.h"

class InstrumentContentTarget;
class LegacyPresetBankVer1_0;
class LegacyPresetBankVer1_6;

/** The browser of sequencer patterns, with the pattern banks of the
    instrument's earlier versions as further read-only sources: the bank
    files (".vl", ".vlptrb", any letter case) in the user folder's "Legacy"
    folder are listed at construction, bank files dropped on the results are
    copied there and listed, and removing a bank's source deletes its file.
    Import outcomes are reported asynchronously under their own title.

    The browser owns the bank sources and takes each out of every list
    (forgetSource) before deleting it. Message thread only. */
class SequencerBrowser : public ContentBrowser, private juce::AsyncUpdater
{
public:
    static constexpr const char* reportTitle = "Import - Legacy Bank of Patterns";
    static constexpr int maximumCopyNumber = 100;

    SequencerBrowser (BasePlugin& plugin, ContentTypeId contentType, const Resources& resources);
    ~SequencerBrowser() override;

    bool removeContentSource (ContentSource* source) override;
    void alertWindowResult (Norvik::AlertWindow* window, int result) override;
    void importForeignFile (const juce::String& path) override;

    const juce::File& getLegacyFolder() const noexcept { return legacyFolder; }
    Norvik::AlertWindow* getLegacyReportWindow() const noexcept { return legacyReportWindow.get(); }
    int getNumLegacyBanks() const noexcept { return legacyBanksV1.size() + legacyBanksV16.size(); }

private:
    void handleAsyncUpdate() override;
    void addBank (const juce::File& file);

    InstrumentContentTarget* patternTarget;
    juce::File legacyFolder;
    std::unique_ptr<Norvik::AlertWindow> legacyReportWindow;
    juce::String reportMessage;
    juce::OwnedArray<LegacyPresetBankVer1_0> legacyBanksV1;
    juce::OwnedArray<LegacyPresetBankVer1_6> legacyBanksV16;
};
