/*
 * Adds old pattern bank files to the browser as content sources. The constructor's scan and
 * importForeignFile both end in addBank, which picks the source class by extension, stores the
 * object in one of two owning arrays and registers it with the base class. Import results take a
 * detour: the text is left in reportMessage, and handleAsyncUpdate later shows it in the window
 * that legacyReportWindow owns.
 */
#include "browser/SequencerBrowser.h"

#include "framework/files/AtomicFileWrite.h"
#include "framework/files/RegularFileInput.h"
#include "framework/plugin/BasePlugin.h"
#include "instrument/content/InstrumentContentTarget.h"
#include "instrument/content/LegacyPatternBanks.h"
#include "instrument/patterns/Version16Bank.h"
#include "instrument/patterns/Version1Bank.h"

namespace
{
constexpr const char* versionOneExtension = ".vl";
constexpr const char* versionOneSixExtension = ".vlptrb";
} // namespace

// patternTarget is null when the plugin's content types are not an InstrumentContentTarget. In
// that case addBank does nothing and no file can be imported.
SequencerBrowser::SequencerBrowser (BasePlugin& owner, ContentTypeId type, const Resources& newResources)
    : ContentBrowser (owner, type, newResources),
      patternTarget (dynamic_cast<InstrumentContentTarget*> (&getPlugin().getContentTypes())),
      legacyFolder (getUserFolder().getChildFile ("Legacy"))
{
    // Extensions compare ignoring case, as on the file systems the banks
    // were made on: a "BANK.VL" is listed again after a restart.
    juce::Array<juce::File> versionOne, versionOneSix;

    // The search does not descend into subfolders.
    for (const auto& file : legacyFolder.findChildFiles (juce::File::findFiles, false, "*"))
    {
        if (file.hasFileExtension (versionOneExtension))
            versionOne.add (file);
        else if (file.hasFileExtension (versionOneSixExtension))
            versionOneSix.add (file);
    }

    // Collecting first and adding afterwards puts every ".vl" bank before the ".vlptrb" ones, in
    // whatever order the folder was read.
    for (const auto& file : versionOne)
        addBank (file);
    for (const auto& file : versionOneSix)
        addBank (file);

    foreignFilePattern = juce::String (versionOneExtension) + ";" + versionOneSixExtension;
}

SequencerBrowser::~SequencerBrowser()
{
    // A report still queued must not reach handleAsyncUpdate while the browser is being destroyed.
    cancelPendingUpdate();
    legacyReportWindow.reset();

    // Out of every list before they go: the sources list would otherwise
    // keep pointers to deleted sources until the window's own end.
    for (auto* bank : legacyBanksV1)
        forgetSource (bank);
    for (auto* bank : legacyBanksV16)
        forgetSource (bank);

    legacyBanksV1.clear();
    legacyBanksV16.clear();
}

void SequencerBrowser::addBank (const juce::File& file)
{
    if (patternTarget == nullptr)
        return;

    ContentSource* source = nullptr;

    // Whatever is not ".vl" is treated as the other kind, so choosing suitable files is up to the
    // callers.
    if (file.hasFileExtension (versionOneExtension))
        source = legacyBanksV1.add (new LegacyPresetBankVer1_0 (getPlugin(), *patternTarget, file));
    else
        source = legacyBanksV16.add (new LegacyPresetBankVer1_6 (getPlugin(), *patternTarget, file));

    addContentSource (source);
}

bool SequencerBrowser::removeContentSource (ContentSource* source)
{
    // Generic because the two arrays hold different classes. A source found in neither array gives
    // false.
    const auto remove = [this, source] (auto& banks)
    {
        for (auto* bank : banks)
            if (bank == source)
            {
                // The file goes first. If it cannot be deleted, the source stays listed and owned;
                // dropping it anyway would bring it back at the next start, when the folder is
                // scanned again.
                if (! bank->getBankFile().deleteFile())
                    return false;

                forgetSource (bank);
                banks.removeObject (bank);
                // Leaves the loop at once, because removeObject has deleted the bank and changed
                // the array being walked.
                return true;
            }

        return false;
    };

    return remove (legacyBanksV16) || remove (legacyBanksV1);
}

void SequencerBrowser::importForeignFile (const juce::String& path)
{
    const juce::File dropped (path);
    legacyFolder.createDirectory();

    // Tests the folder itself and not the result of creating it, so one that existed before is
    // just as good.
    if (! legacyFolder.isDirectory())
    {
        reportMessage = "Directory for imported bank doesn't exist.";
        triggerAsyncUpdate();
        return;
    }

    auto target = legacyFolder.getChildFile (dropped.getFileName());
    // If "Bank.vl" is taken, "Bank (2).vl" is tried, then "Bank (3).vl", up to maximumCopyNumber.
    // If they are all taken, target still names an existing file and the import is refused below.
    for (int n = 2; target.existsAsFile() && n <= maximumCopyNumber; ++n)
        target = legacyFolder.getChildFile (dropped.getFileNameWithoutExtension() + " (" + juce::String (n) + ")"
                                            + dropped.getFileExtension());

    // Read as the banks are, only a regular file within the bank's bound:
    // copying a FIFO or a link to a device would never end.
    const auto maximumBytes = dropped.hasFileExtension (versionOneExtension) ? Version1Bank::maximumFileBytes
                                                                             : Version16Bank::maximumFileBytes;
    juce::MemoryBlock bytes;

    // The order of the conditions matters: nothing is written unless the whole file was read
    // within the bound, and a source is added only after the write succeeded.
    if (target.existsAsFile())
        reportMessage = "Imported file already exists.";
    else if (patternTarget != nullptr && RegularFileInput::readAll (dropped, maximumBytes, bytes).wasOk()
             && AtomicFileWrite::replaceWithData (target, bytes.getData(), bytes.getSize()).wasOk())
    {
        addBank (target);
        reportMessage = "Bank has been imported as new content source.";
    }
    else
        reportMessage = "Bank can't be imported.";

    // Triggers that come before the message loop runs are merged, so several imports in a row show
    // one window with the last message.
    triggerAsyncUpdate();
}

void SequencerBrowser::handleAsyncUpdate()
{
    legacyReportWindow.reset();
    legacyReportWindow = Norvik::AlertWindow::showMessage (this, reportTitle, reportMessage, nullptr);
}

void SequencerBrowser::alertWindowResult (Norvik::AlertWindow* window, int result)
{
    // Windows opened by the base class report here as well and are passed on to it.
    if (window != nullptr && window == legacyReportWindow.get())
        legacyReportWindow.reset();
    else
        ContentBrowser::alertWindowResult (window, result);
}
