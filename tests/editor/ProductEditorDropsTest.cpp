#include "browser/ContentBrowser.h"
#include "browser/ResultsList.h"
#include "editor/ProductReactionsFixture.h"
#include "support/XServerTest.h"
#include "support/XTestInput.h"

namespace ProductEditorDropsTest
{

// Patterns as files in and out of the product's editor, with real files on
// disk: files dropped on the pattern selector fill slots of the shown bank,
// a file dropped on the pattern views loads into the edited pattern, the
// pattern files each play mode takes, and, in a real window with the
// pointer of the X server, the export panel's handles writing their files
// before the drag starts and a browser's pattern dragged onto the selector.
// PNGs: gui-gallery/ProductEditorPatternDropHighlight.png and
// ProductEditorPatternViewDropHighlight.png.

using namespace ProductReactions;

namespace
{
/** Pattern files written into a scratch folder. */
struct PatternFiles
{
    PatternFiles() { folder.createDirectory(); }
    ~PatternFiles() { folder.deleteRecursively(); }

    /** A pattern of the length with the note on its first step. */
    juce::String write (const juce::String& name, int length, int note, const juce::String& extension = ".vl2seq")
    {
        Pattern pattern (name);
        pattern.setLength (length);
        setStepNote (pattern.getStep (0), note);
        const auto file = folder.getChildFile (name + extension);
        EXPECT_TRUE (pattern.saveToFile (file));
        return file.getFullPathName();
    }

    juce::File folder { juce::File::createTempFile ("pattern-files") };
};

juce::Point<int> cellCentre (const VelmoraEditor::PatternSelectorDrag& drag, int cell)
{
    return { (int) (((float) (cell % 4) + 0.5f) * drag.getCellWidth()),
             (int) (((float) (cell / 4) + 0.5f) * drag.getCellHeight()) };
}
} // namespace

TEST (ProductEditorDrops, FiveFilesDroppedOnCellTenOfBankDFillTheLastTwoSlotsAndAreEdits)
{
    Fixture fixture;
    fixture.showPatterns();
    fixture.click ("Select Bank D");
    ASSERT_EQ (fixture.editor().getShownBank(), 3);

    PatternFiles files;
    juce::StringArray paths;

    for (int i = 1; i <= 5; ++i)
        paths.add (files.write ("Drop " + juce::String (i), 8 + i, i));

    auto& bank = fixture.velmora().getContent().getSequencerBank();
    PatternBank before ("Before");
    before.copyPatternsFrom (bank);
    auto& drag = fixture.editor().getPatternSelectorDrag();
    const auto at = cellCentre (drag, 10);
    const auto plain = drag.createComponentSnapshot (drag.getLocalBounds());

    ASSERT_TRUE (drag.isInterestedInFileDrag (paths));
    drag.fileDragEnter (paths, at.x, at.y);
    EXPECT_EQ (drag.getHoverCount(), 5);
    EXPECT_EQ (drag.getHoverCell(), 10);

    // The marks show the two slots the drop fills, and stop at the bank's end.
    const auto highlighted = drag.createComponentSnapshot (drag.getLocalBounds());
    EXPECT_TRUE (GuiTestSupport::saveToGallery (highlighted, "ProductEditorPatternDropHighlight"));

    for (int cell = 0; cell < 12; ++cell)
    {
        const auto centre = cellCentre (drag, cell);
        EXPECT_EQ (highlighted.getPixelAt (centre.x, centre.y) != plain.getPixelAt (centre.x, centre.y), cell >= 10)
            << cell;
    }

    fixture.clearSceneMark();
    drag.filesDropped (paths, at.x, at.y);
    fixture.settle();
    EXPECT_EQ (drag.getHoverCount(), 0);

    EXPECT_EQ (bank.getPattern (46)->getLength(), 9);
    EXPECT_EQ (bank.getPattern (47)->getLength(), 10);
    EXPECT_EQ (getStepNote (bank.getPattern (47)->getStep (0).load()), 2);
    EXPECT_EQ (bank.getPattern (46)->getName(), "*Drop 1") << "a drop is an edit";

    for (int slot = 0; slot < 46; ++slot)
        EXPECT_TRUE (bank.getPattern (slot)->playsSameAs (*before.getPattern (slot))) << slot;

    // The first slot filled is edited, and the scene knows it changed.
    EXPECT_EQ (fixture.value (ParamId::selectedPattern), 46);
    EXPECT_EQ (fixture.editor().getCurrentPattern(), bank.getPattern (46));
    EXPECT_EQ (fixture.value (ParamId::patternLength), 9);
    EXPECT_TRUE (fixture.sceneMarkedChanged());
}

/** Counts the plug-in's calls to the host to read its state again. */
struct HostDisplayWatch : juce::AudioProcessorListener
{
    explicit HostDisplayWatch (juce::AudioProcessor& watched) : processor (watched) { processor.addListener (this); }
    ~HostDisplayWatch() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++changes; }

    juce::AudioProcessor& processor;
    int changes = 0;
};

// With the sequencer running the drop selects nothing: only the patterns
// change, out of sight, and still the host and the scene hear of it.
TEST (ProductEditorDrops, ADropOutOfSightTellsTheHostAndMarksThePatternsAndTheScene)
{
    Fixture fixture;
    fixture.processor->prepareToPlay (44100.0, 512);
    fixture.showPatterns();
    fixture.set (ParamId::sequencerStartStop, 1);
    fixture.set (ParamId::sequencerStartStop, 0);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    fixture.processor->processBlock (audio, midi);
    fixture.settle();
    ASSERT_TRUE (fixture.velmora().getProcessor().getSequencer().isRunning());

    fixture.click ("Select Bank B");
    PatternFiles files;
    const juce::StringArray paths { files.write ("Out Of Sight 1", 7, 3), files.write ("Out Of Sight 2", 9, 4) };
    auto& bank = fixture.velmora().getContent().getSequencerBank();
    auto* edited = fixture.editor().getCurrentPattern();
    const auto editedName = edited->getName();
    fixture.clearSceneMark();
    HostDisplayWatch host (*fixture.processor);

    auto& drag = fixture.editor().getPatternSelectorDrag();
    const auto at = cellCentre (drag, 0);
    drag.fileDragEnter (paths, at.x, at.y);
    drag.filesDropped (paths, at.x, at.y);
    fixture.settle();

    EXPECT_EQ (bank.getPattern (12)->getName(), "*Out Of Sight 1");
    EXPECT_EQ (bank.getPattern (13)->getName(), "*Out Of Sight 2");
    EXPECT_EQ (bank.getPattern (13)->getLength(), 9);
    EXPECT_GT (host.changes, 0) << "the host reads the state again";
    EXPECT_TRUE (fixture.sceneMarkedChanged());
    EXPECT_EQ (fixture.value (ParamId::selectedPattern), 0) << "the running sequencer keeps the edited pattern";
    EXPECT_EQ (fixture.editor().getCurrentPattern(), edited);
    EXPECT_EQ (edited->getName(), editedName);
}

TEST (ProductEditorDrops, EachPlayModeTakesItsOwnPatternFilesByExtension)
{
    struct Case
    {
        int playMode;
        const char* extension;
        bool taken;
    };

    const Case cases[] = {
        { sequencer, ".vl2seq", true }, { sequencer, ".vlptr", true },   { sequencer, ".pat", true },
        { sequencer, ".PAT", true },    { sequencer, ".vl2arp", false }, { sequencer, ".pattern", false },
        { sequencer, ".mid", false },   { arpeggio, ".vl2arp", true },   { arpeggio, ".pat", false },
        { arpeggio, ".vlptr", false },  { arpeggio, ".vl2seq", false },
    };

    Fixture fixture;
    PatternFiles files;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.extension) + (c.playMode == arpeggio ? " arpeggio" : " sequencer"));
        fixture.showPatterns (c.playMode);
        EXPECT_EQ (fixture.editor().getPatternFileWildcard(),
                   c.playMode == arpeggio ? ".vl2arp" : ".vl2seq;.vlptr;.pat");

        const juce::StringArray paths { files.write ("Any", 16, 0, c.extension) };
        EXPECT_EQ (fixture.editor().getPatternSelectorDrag().isInterestedInFileDrag (paths), c.taken);
        EXPECT_EQ (fixture.editor().getPatternEditorDrag().isInterestedInFileDrag (paths), c.taken);
    }
}

TEST (ProductEditorDrops, AFileDroppedOnThePatternViewsLoadsIntoTheEditedPatternUnlessTheExportPanelShows)
{
    Fixture fixture;
    fixture.showPatterns();
    PatternFiles files;
    const juce::StringArray paths { files.write ("Loaded", 12, 5) };
    auto& drag = fixture.editor().getPatternEditorDrag();
    const auto inside = drag.getDropArea().getCentre();

    drag.fileDragEnter (paths, inside.x, inside.y);
    EXPECT_TRUE (drag.isHovered());
    EXPECT_TRUE (GuiTestSupport::saveToGallery (drag.createComponentSnapshot (drag.getLocalBounds()),
                                                "ProductEditorPatternViewDropHighlight"));
    drag.fileDragMove (paths, drag.getWidth() + 10, inside.y);
    EXPECT_FALSE (drag.isHovered()) << "outside the area only the highlight goes";

    fixture.clearSceneMark();
    drag.filesDropped (paths, drag.getWidth() - 1, inside.y);
    fixture.settle();
    EXPECT_EQ (fixture.selectedPattern().getLength(), 12);
    EXPECT_EQ (fixture.selectedPattern().getName(), "*Loaded");
    EXPECT_EQ (fixture.value (ParamId::patternLength), 12);
    EXPECT_TRUE (fixture.sceneMarkedChanged());

    fixture.click ("Pattern Export");
    ASSERT_TRUE (drag.isExportPanelShown());
    EXPECT_FALSE (drag.isInterestedInFileDrag (paths));
}

//==============================================================================
namespace
{
/** The product's editor in a real window, the pointer of the X server on it. */
struct DropsWindow : XServerTest
{
    void SetUp() override
    {
        XServerTest::SetUp();

        if (IsSkipped())
            return;

        ASSERT_TRUE (input.isAvailable()) << "the X server has no XTest extension";
        fixture = std::make_unique<Fixture>();
        fixture->window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        fixture->window->setVisible (true);
        ASSERT_TRUE (waitFor ([this] { return fixture->editor().isShowing(); }));
    }

    void TearDown() override
    {
        fixture.reset();
        XServerTest::TearDown();
    }

    /** The pointer onto the component, until the component knows (a
        window coming up under the pointer may take a move to notice it). */
    bool hover (juce::Component& component)
    {
        fixture->window->toFront (false);
        return waitFor (
            [&]
            {
                input.moveTo (component.getScreenBounds().getCentre());
                return component.isMouseOver();
            });
    }

    XTestInput input;
    std::unique_ptr<Fixture> fixture;
};
} // namespace

TEST_F (DropsWindow, TheExportHandlesWriteTheirFilesBeforeTheDragStartsAndTheEditorRefusesItsOwnExports)
{
    auto& editor = fixture->editor();
    fixture->showPatterns();
    auto& pattern = fixture->selectedPattern();
    auto& drag = editor.getPatternEditorDrag();

    struct Started
    {
        juce::StringArray files;
        bool existed = false;
    };
    std::vector<Started> drags;
    drag.setExternalDragStarter (
        [&drags] (const juce::StringArray& files, std::function<void()> ended)
        {
            drags.push_back ({ files, juce::File (files[0]).existsAsFile() });
            ended();
            return true;
        });

    struct Case
    {
        const char* name;
        const char* handle;
        const char* fileName;
    };

    // A name of which nothing legal is left still gives a file.
    const Case cases[] = {
        { "*Acid Walk", "Seq Drag Midi", "Acid Walk.mid" },
        { "*Acid Walk", "Seq Drag Pattern", "Acid Walk.vl2seq" },
        { "*", "Seq Drag Midi", "Pattern.mid" },
        { "..", "Seq Drag Pattern", "Pattern.vl2seq" },
    };

    pattern.clearSteps();
    pattern.setLength (8);

    for (const auto& [step, note] : { std::pair { 0, 0 }, { 2, 4 }, { 4, 7 } })
        setStepNote (pattern.getStep (step), note);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " " + c.handle);
        pattern.setName (c.name);
        fixture->click ("Pattern Export");
        ASSERT_TRUE (fixture->shows ("SeqDragPanel"));

        auto& handle = fixture->widgetAs<ImgAnim> (c.handle);
        ASSERT_TRUE (hover (handle));
        EXPECT_EQ (handle.getCurrentFrame(), 1) << "lit under the pointer";
        // The program's own hand: JUCE's standard one goes through its GIF
        // reader each time it is made.
        EXPECT_FALSE (GuiTestSupport::isStandardCursor (handle.getMouseCursor()));

        const auto before = drags.size();
        input.pressLeftButton();
        ASSERT_TRUE (waitFor ([&] { return drags.size() > before; }));
        input.releaseLeftButton();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

        const auto file = juce::File (drags.back().files[0]);
        EXPECT_TRUE (drags.back().existed) << "written before the drag";
        EXPECT_EQ (file.getFileName(), c.fileName);
        EXPECT_EQ (file.getParentDirectory(), editor.getPlugin().getFolders().getTemporaryFolder());
        EXPECT_EQ (handle.getCurrentFrame(), 0) << "the drag's end puts the handle back";

        // The editor's own export goes out, never back into the pattern.
        EXPECT_FALSE (drag.isInterestedInFileDrag ({ file.getFullPathName() }));

        if (file.hasFileExtension (".mid"))
        {
            juce::FileInputStream stream (file);
            juce::MidiFile midi;
            ASSERT_TRUE (midi.readFrom (stream));
            std::vector<int> notes;

            for (int track = 0; track < midi.getNumTracks(); ++track)
                for (const auto* event : *midi.getTrack (track))
                    if (event->message.isNoteOn())
                        notes.push_back (event->message.getNoteNumber());

            // The base octave 3: C, E and G of MIDI octave 3.
            EXPECT_EQ (notes, (std::vector<int> { 36, 40, 43 }));
        }
        else
        {
            EXPECT_TRUE (editor.getPatternSelectorDrag().isInterestedInFileDrag ({ file.getFullPathName() }));
            EXPECT_TRUE (Pattern (file).playsSameAs (pattern));
        }

        fixture->click ("Seq Drag Close");
        input.moveTo ({ 0, 0 });
    }
}

TEST_F (DropsWindow, APatternDraggedFromTheBrowserOntoTheSelectorLandsInTheSlotUnderThePointer)
{
    auto& editor = fixture->editor();
    fixture->showPatterns();
    editor.internalBrowserShow (ContentKind::sequencerPatterns);
    auto& results = editor.getContentBrowser (ContentKind::sequencerPatterns)->getResultsList();
    ASSERT_TRUE (waitFor ([&] { return results.isShowing() && results.getTile (1) != nullptr; }));
    auto& tile = *results.getTile (1);

    // Press on the tile's name: it is selected (and loads into the edited
    // pattern, as every selection does).
    const auto start = tile.getScreenBounds().getTopLeft() + juce::Point<int> (12, tile.getHeight() / 2);
    input.moveTo (start);
    ASSERT_TRUE (waitFor ([&] { return tile.isMouseOver(); }));
    input.pressLeftButton();
    ASSERT_TRUE (waitFor ([&] { return results.getSelectedItems().size() == 1 && tile.isMouseButtonDown(); }));
    const auto name = results.getSelectedItems()[0]->name;

    input.moveTo (start + juce::Point<int> (ResultsList::dragDistancePx + 9, 0));
    ASSERT_TRUE (waitFor ([&] { return results.isDragAndDropActive(); }));

    // Onto the seventh slot of bank A.
    auto& selector = editor.getPatternSelectorDrag();
    input.moveTo (selector.localPointToGlobal (cellCentre (selector, 6)));
    ASSERT_TRUE (waitFor ([&] { return selector.getHoverCount() == 1; }));
    EXPECT_EQ (selector.getHoverCell(), 6);
    input.releaseLeftButton();
    ASSERT_TRUE (waitFor ([&] { return ! results.isDragAndDropActive(); }));
    fixture->settle();

    auto& slot = *fixture->velmora().getContent().getSequencerBank().getPattern (6);
    EXPECT_EQ (slot.getName(), "*" + name);
    // The same item as the selection loaded into the edited pattern.
    EXPECT_TRUE (slot.playsSameAs (*fixture->velmora().getContent().getSequencerBank().getPattern (0)));
    EXPECT_EQ (fixture->value (ParamId::selectedPattern), 6);
    EXPECT_EQ (selector.getHoverCount(), 0);
}

namespace
{
/** The words of the sequencer bank's pattern in the state a host saves. */
juce::String savedSteps (Fixture& fixture, int slot)
{
    juce::MemoryBlock state;
    fixture.processor->getStateInformation (state);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

    std::function<const juce::XmlElement*(const juce::XmlElement&)> findBank = [&] (const juce::XmlElement& element)
    {
        for (const auto* child : element.getChildIterator())
        {
            if (child->hasTagName ("Sequencer") && child->getChildByName ("Patterns") != nullptr)
                return child;

            if (const auto* found = findBank (*child))
                return found;
        }

        return static_cast<const juce::XmlElement*> (nullptr);
    };

    const auto* bank = xml != nullptr ? findBank (*xml) : nullptr;
    const auto* tree = bank != nullptr ? bank->getChildByName ("Patterns")->getChildElement (slot) : nullptr;
    return tree != nullptr ? tree->getStringAttribute ("steps") : juce::String();
}

/** A drag of files over the window and its drop, as the window system hands
    them to the window: JUCE finds the target under the point. */
bool dropOnWindow (juce::Component& window, juce::Component& target, juce::Point<int> at, const juce::String& path)
{
    auto* peer = window.getPeer();

    if (peer == nullptr)
        return false;

    juce::ComponentPeer::DragInfo info;
    info.files.add (path);
    info.position = window.getLocalPoint (&target, at);
    peer->handleDragMove (info);
    return peer->handleDragDrop (info);
}
} // namespace

TEST_F (DropsWindow, AFileDroppedOnTheWindowLandsInTheSlotUnderItAndTheHostsStateHoldsIt)
{
    fixture->showPatterns();
    PatternFiles files;
    const auto path = files.write ("From Outside", 7, 9);
    const auto written = Pattern (juce::File (path)).toCompactTree (false).getProperty ("steps").toString();
    auto& selector = fixture->editor().getPatternSelectorDrag();

    EXPECT_TRUE (dropOnWindow (*fixture->window, selector, cellCentre (selector, 6), path));
    fixture->settle();

    EXPECT_EQ (fixture->velmora().getContent().getSequencerBank().getPattern (6)->getName(), "*From Outside");
    EXPECT_EQ (savedSteps (*fixture, 6), written);
    EXPECT_EQ (fixture->value (ParamId::selectedPattern), 6);
}

TEST_F (DropsWindow, AnExportDroppedOnTheSelectorLandsAndOnThePatternEditorIsRefused)
{
    auto& editor = fixture->editor();
    fixture->showPatterns();
    juce::String exported;
    editor.getPatternEditorDrag().setExternalDragStarter (
        [&exported] (const juce::StringArray& files, std::function<void()> ended)
        {
            exported = files[0];
            ended();
            return true;
        });

    fixture->click ("Pattern Export");
    ASSERT_TRUE (hover (fixture->widget ("Seq Drag Pattern")));
    input.pressLeftButton();
    ASSERT_TRUE (waitFor ([&] { return exported.isNotEmpty(); }));
    input.releaseLeftButton();

    auto& bank = fixture->velmora().getContent().getSequencerBank();
    const auto current = savedSteps (*fixture, 0);
    ASSERT_NE (savedSteps (*fixture, 6), current);

    auto& selector = editor.getPatternSelectorDrag();
    EXPECT_TRUE (dropOnWindow (*fixture->window, selector, cellCentre (selector, 6), exported));
    fixture->settle();
    EXPECT_EQ (savedSteps (*fixture, 6), current);
    EXPECT_TRUE (bank.getPattern (6)->playsSameAs (*bank.getPattern (0)));

    // The editor's own export over the pattern editor: no target takes it,
    // also once the export panel is closed.
    fixture->click ("Seq Drag Close");
    bank.getPattern (0)->setLength (5);
    auto& views = editor.getPatternEditorDrag();
    EXPECT_FALSE (dropOnWindow (*fixture->window, views, views.getDropArea().getCentre(), exported));
    fixture->settle();
    EXPECT_EQ (bank.getPattern (0)->getLength(), 5);
}
} // namespace ProductEditorDropsTest
