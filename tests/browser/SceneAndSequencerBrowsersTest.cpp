/*
 * Drives the scene and sequencer browsers of a running instrument's editor and checks what they
 * show and what they leave on disk. The scene tests fill both pattern banks, save a scene and
 * compare the rows built for it with those expected for its play mode. The sequencer tests drop
 * bank files on the browser, pump the message loop so that the report window is there, then
 * compare its text, the legacy folder and the list of sources. A second browser built on the same
 * plugin stands for a restart, since it reads that folder again.
 */
#include "ContentBrowserTestKit.h"
#include "browser/BrowserContrast.h"
#include "browser/SceneBrowser.h"
#include "browser/SequencerBrowser.h"
#include "framework/parameters/ParameterManager.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/GuiTestSupport.h"
#include "instrument/patterns/StepWord.h"
#include "support/HostileFiles.h"

#include <gtest/gtest.h>

namespace SceneAndSequencerBrowsersTest
{

// The scene browser's pattern list and the sequencer browser's legacy banks,
// in the product editor's own browsers over the instrument's real sources.

using namespace ContentBrowserTestKit;

namespace
{
constexpr ContentKind sceneType = ContentKind::scene, sequencerType = ContentKind::sequencerPatterns;

/** A version 1.6 bank of two patterns. */
const char* const bankText = R"(<PatternBank>
  <Pattern application="Velmora" name="Old One" length="1"><Step gate="1" note="0"/></Pattern>
  <Pattern application="Velmora" name="Old Two" length="1"><Step gate="1" note="7"/></Pattern>
</PatternBank>)";

// Clears the whole bank first, so patterns from an earlier scene can't add rows to the next one.
// The zero-based slot number goes into the name: slot 11 with the prefix "Seq " becomes "Seq 11".
void fillSlots (PatternBank& bank, std::initializer_list<int> slots, const juce::String& prefix)
{
    for (int slot = 0; slot < PatternBank::numPatterns; ++slot)
        bank.getPattern (slot)->clearSteps();

    for (const int slot : slots)
    {
        auto* pattern = bank.getPattern (slot);
        // One note is enough for the slot to be listed, while the slots left cleared get no row in
        // the expected results.
        setStepNote (pattern->getStep (0), 3);
        pattern->setName (prefix + juce::String (slot));
    }
}

/** Saves the instrument's scene in the play mode, with patterns in the slots. */
void saveScene (Instrument& instrument, const juce::String& name, const char* playMode)
{
    // The mode and both banks have to be in place before the save, which takes the scene from the
    // instrument's present state. Both banks are filled whatever the mode is, so the mode alone
    // decides which patterns are listed.
    auto& velmora = instrument.velmora();
    auto& manager = velmora.getParameterManager();
    manager.getParameter (manager.getParameterIndex ("Play Mode"))->setValueFromText (playMode, true);
    fillSlots (velmora.getContent().getSequencerBank(), { 0, 11, 12 }, "Seq ");
    fillSlots (velmora.getContent().getArpeggiatorBank(), { 47 }, "Arp ");
    // A failed assertion returns from this helper only, not from the test that called it; the
    // caller's own check that the scene can be found stops the test then.
    ASSERT_TRUE (velmora.getContent().getUserSource (sceneType)->saveItem (name));
    pumpMessages (20);
}

// Gives one string for each row, made of slot label, name and top edge, such as "A12 Seq 11 @23".
// The cast yields null for a null pointer or another kind of component, so both come out as an
// empty list, which is also what a scene without rows is expected to give.
juce::StringArray rowsOf (juce::Component* extra)
{
    juce::StringArray rows;
    if (auto* list = dynamic_cast<PatternAllocationComp*> (extra))
        for (int i = 0; i < list->getNumRows(); ++i)
            rows.add (list->getRow (i)->getSlotLabel().getText() + " " + list->getRow (i)->getNameLabel().getText()
                      + " @" + juce::String (list->getRow (i)->getY()));
    return rows;
}
} // namespace

TEST (SceneBrowser, ASceneListsThePatternsOfTheBankItsPlayModePlays)
{
    struct Case
    {
        const char* playMode;
        juce::StringArray rows;
    };

    // A letter covers 12 slots and numbers start at 1: slot 11 is A12, slot 12 is B01, and slot 47
    // is 3 * 12 + 11, so D12. Rows are 23 pixels high, which puts the third at 46.
    const Case cases[] = {
        { "Sequencer", { "A01 Seq 0 @0", "A12 Seq 11 @23", "B01 Seq 12 @46" } },
        { "Arpeggio", { "D12 Arp 47 @0" } },
        { "External", {} },
    };

    Instrument instrument;
    // The cast to a reference throws if the editor returns another kind of browser, so the test
    // can't go on with a wrong one.
    auto& browser = *dynamic_cast<SceneBrowser*> (instrument.editor().getContentBrowser (sceneType));

    for (const auto& c : cases)
    {
        const auto name = juce::String ("Scene ") + c.playMode;
        saveScene (instrument, name, c.playMode);
        auto* item = instrument.velmora().getContent().getUserSource (sceneType)->findItem (name);
        ASSERT_NE (item, nullptr);

        const auto extra = browser.createItemExtraInfo (*item);
        EXPECT_EQ (rowsOf (extra.get()), c.rows) << c.playMode;
        // No component at all counts as height 0, which fits the External case; three rows make
        // 69.
        EXPECT_EQ (extra != nullptr ? extra->getHeight() : 0, 23 * c.rows.size());

        // The item pane shows it under a single selected scene.
        browser.getResultsList().selectItem (item, true, false);
        EXPECT_EQ (rowsOf (browser.getItemInfo().getExtraComponent()), c.rows);
    }

    // These are the ends of the letter groups: the first slot, the last one of B (23 = 12 + 11)
    // and the last one of D.
    EXPECT_EQ (PatternAllocationComp::slotLabel (0), "A01");
    EXPECT_EQ (PatternAllocationComp::slotLabel (23), "B12");
    EXPECT_EQ (PatternAllocationComp::slotLabel (47), "D12");
}

TEST (SceneBrowser, ReadableGalleryOfAScenesPatternListInBothThemes)
{
    SharedGuiTheme theme;

    for (const auto* themeName : { "Light", "Dark" })
    {
        theme->setTheme (themeName);
        juce::Array<PatternAllocationComp::Pair> pairs;
        for (const auto& [slot, name] : { std::pair<const char*, const char*> { "A01", "Deep Roller" },
                                          { "A12", "Acid Walk" },
                                          { "B01", "Off Beat" } })
            pairs.add ({ slot, name });
        PatternAllocationComp list (pairs);
        DefaultLookAndFeel lookAndFeel;
        list.setLookAndFeel (&lookAndFeel);
        // Only the width is chosen here. The height is the one the list took from its pairs when
        // it was constructed, so it is passed back unchanged.
        list.setSize (220, list.getHeight());
        const auto image = GuiTestSupport::renderDrawing (
            list.getWidth(), list.getHeight(), lookAndFeel.findColour (DefaultLookAndFeel::windowBackgroundColourId),
            [&list] (juce::Graphics& g) { list.paintEntireComponent (g, false); });
        EXPECT_TRUE (GuiTestSupport::saveToGallery (image, juce::String ("scene-pattern-list-") + themeName));
        EXPECT_EQ (list.getRow (2)->getWidth(), 220);
        EXPECT_EQ (BrowserContrast::findUnreadable (list), "") << themeName;
        // The look and feel is declared after the list and so destroyed before it; the list has to
        // let go of it first.
        list.setLookAndFeel (nullptr);
    }

    // The loop ends on Dark, so the theme is put back for whatever is drawn next.
    theme->setTheme ("Light");
}

// Banks are listed, imported, reported and removed through files; an
// imported bank in upper case is listed again after a restart, and a removed
// one is gone from the lists before it is deleted.
TEST (SequencerBrowser, LegacyBanksAreImportedReportedListedAgainAndRemoved)
{
    Instrument instrument;
    auto* browser = dynamic_cast<SequencerBrowser*> (instrument.editor().getContentBrowser (sequencerType));
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getNumLegacyBanks(), 0);
    // The browser doesn't create the folder when it starts; it appears with the first import.
    EXPECT_FALSE (browser->getLegacyFolder().exists());

    const auto dropped = instrument.folders.root.getChildFile ("BANK.VLPTRB");
    dropped.replaceWithText (bankText);

    juce::StringArray reports;
    // The same file is dropped twice. The second copy must not replace the first, so it is stored
    // under the next free name, with " (2)" before the extension.
    for (int drop = 0; drop < 2; ++drop)
    {
        EXPECT_TRUE (browser->isInterestedInFiles ({ dropped.getFullPathName() }));
        EXPECT_TRUE (browser->importFiles ({ dropped.getFullPathName() }, 0, 0));
        pumpMessages (30);
        ASSERT_NE (browser->getLegacyReportWindow(), nullptr);
        EXPECT_EQ (browser->getLegacyReportWindow()->getTitleLabel().getText(), "Import - Legacy Bank of Patterns");
        reports.add (browser->getLegacyReportWindow()->getMessage().getText());
        EXPECT_EQ (browser->getReportWindow(), nullptr); // not counted as an item import
    }

    EXPECT_EQ (reports, juce::StringArray ({ "Bank has been imported as new content source.",
                                             "Bank has been imported as new content source." }));
    EXPECT_TRUE (browser->getLegacyFolder().getChildFile ("BANK.VLPTRB").existsAsFile());
    EXPECT_TRUE (browser->getLegacyFolder().getChildFile ("BANK (2).VLPTRB").existsAsFile());
    // An import copies the bank, so the dropped file stays where it was.
    EXPECT_TRUE (dropped.existsAsFile());
    EXPECT_EQ (browser->getNumLegacyBanks(), 2);
    EXPECT_TRUE (browser->getResultsList().getShownNames().contains ("Old Two"));

    // Selecting a bank's pattern, then removing the bank: nothing of it stays.
    auto& sources = browser->getSourcesManager();
    // New banks go to the end of the list, so the last source is the second copy, "BANK
    // (2).VLPTRB".
    auto* bank = sources.getSources().getLast();
    ASSERT_TRUE (bank->isLegacy());
    // Showing the browser and then selecting an item of the bank gives the browser two places that
    // could still refer to it after the removal: the item kept at show and the copies in the item
    // pane.
    browser->show (false, nullptr);
    browser->getResultsList().selectItem (bank->findItem ("Old One"), true, true);
    sources.onRemoveRequested (bank);
    EXPECT_EQ (browser->getNumLegacyBanks(), 1);
    // Four sources became three: the remaining bank and the two that aren't legacy banks.
    EXPECT_EQ (sources.getSources().size(), 3);
    EXPECT_FALSE (browser->getLegacyFolder().getChildFile ("BANK (2).VLPTRB").exists());
    // The bank may be deleted by now, so its pointer serves only for comparing addresses here and
    // in the loop below and must not be dereferenced.
    EXPECT_TRUE (browser->getItemAtShow().isNull() || browser->getItemAtShow().source != bank);
    for (const auto& copy : browser->getItemInfo().getShownItems())
        EXPECT_NE (copy.source, bank);
    browser->close (false);

    // A sequencer browser built anew lists the bank left in the folder.
    SequencerBrowser again (instrument.editor().getPlugin(), sequencerType, { "sequencer", "pattern", "patterns" });
    EXPECT_EQ (again.getNumLegacyBanks(), 1);
    EXPECT_EQ (again.getSourcesManager().getSources().size(), 3);
}

TEST (SequencerBrowser, A101stCopyOfABankIsRefused)
{
    Instrument instrument;
    auto* browser = dynamic_cast<SequencerBrowser*> (instrument.editor().getContentBrowser (sequencerType));
    const auto folder = browser->getLegacyFolder();
    // The folder is made by hand because nothing has been imported yet.
    folder.createDirectory();
    folder.getChildFile ("bank.vlptrb").replaceWithText (bankText);
    // Counting starts at 2 because the plain name is the first copy: 1 + 99 files make 100, and
    // the drop below would need a 101st name.
    for (int n = 2; n <= 100; ++n)
        folder.getChildFile ("bank (" + juce::String (n) + ").vlptrb").replaceWithText (bankText);

    const auto dropped = instrument.folders.root.getChildFile ("bank.vlptrb");
    dropped.replaceWithText (bankText);
    browser->importFiles ({ dropped.getFullPathName() }, 0, 0);
    pumpMessages (30);
    ASSERT_NE (browser->getLegacyReportWindow(), nullptr);
    EXPECT_EQ (browser->getLegacyReportWindow()->getMessage().getText(), "Imported file already exists.");
    // The hundred files were written after this browser had read its folder, so it knows none of
    // them, and the refused drop adds no source either.
    EXPECT_EQ (browser->getNumLegacyBanks(), 0);
}

// The legacy folder is read while the instance starts (its browsers are made
// with it): a FIFO or a link to a device there is listed as an empty bank
// without blocking, and dropping one is refused with the import's report.
TEST (SequencerBrowser, AFifoOrADeviceAsABankNeitherBlocksNorIsImported)
{
    for (const auto kind : HostileFiles::allKinds)
    {
        SCOPED_TRACE (HostileFiles::describe (kind));
        // Each kind gets an instrument of its own, so special files of the previous round can't be
        // counted in this one.
        Instrument instrument;
        auto* browser = dynamic_cast<SequencerBrowser*> (instrument.editor().getContentBrowser (sequencerType));
        ASSERT_NE (browser, nullptr);
        const auto folder = browser->getLegacyFolder();
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (HostileFiles::make (folder.getChildFile ("old.vl"), kind));
        // The two names differ in their extension, and both extensions have to be recognised for
        // the count of 2 below.
        ASSERT_TRUE (HostileFiles::make (folder.getChildFile ("newer.vlptrb"), kind));
        const auto dropped = instrument.folders.root.getChildFile ("dropped.vlptrb");
        ASSERT_TRUE (HostileFiles::make (dropped, kind));
        // Declared outside the timed function, so the browser built in there is still available
        // for the count afterwards.
        std::unique_ptr<SequencerBrowser> again;

        // Both reads run under the time limit: the new browser scans the folder with the two
        // special files, and the old one tries to import the third. An open that waits for a
        // writer on a FIFO makes the check fail.
        ASSERT_TRUE (
            HostileFiles::finishesWithin (10.0, instrument.folders.root,
                                          [&]
                                          {
                                              again = std::make_unique<SequencerBrowser> (
                                                  instrument.editor().getPlugin(), sequencerType,
                                                  ContentBrowser::Resources { "sequencer", "pattern", "patterns" });
                                              browser->importFiles ({ dropped.getFullPathName() }, 0, 0);
                                          }));
        EXPECT_EQ (again->getNumLegacyBanks(), 2);

        pumpMessages (30);
        ASSERT_NE (browser->getLegacyReportWindow(), nullptr);
        EXPECT_EQ (browser->getLegacyReportWindow()->getMessage().getText(), "Bank can't be imported.");
        // The refusal must leave nothing behind, or the next start would list the dropped file as
        // a bank.
        EXPECT_FALSE (folder.getChildFile ("dropped.vlptrb").exists());
        // This browser was built on the instrument's plugin, so it is destroyed while the
        // instrument still exists.
        again.reset();
    }
}
} // namespace SceneAndSequencerBrowsersTest
