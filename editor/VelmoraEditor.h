#pragma once

#include "editor/BasePluginEditor.h"
#include "editor/BoundSkinElements.h"
#include "editor/PatternEditorComp.h"
#include "editor/SettingsWindows.h"
#include "instrument/Velmora.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class ContentBrowser;
class Skin;

/** The instrument's editor: the editor base with the product's skin width
    and default theme, the twelve content browsers, the pattern editor and
    the two settings windows, and the binding of the skin's elements by name
    to the sections they play a part in.

    Each skin applied is checked first: one that lacks an element the editor
    needs (SkinElements::all, required rows) is refused and the current one
    stays. Binding then looks every element up in the table's order, places
    the pattern editor and the drag areas in the new tree, shows the
    sections of the current values (the play mode's bottom panel, the
    selected insert, the delay's time or scale panel, the calibration cover)
    and fits the editor's height to the play mode. Before a tree is deleted
    every reference into it is dropped and the editor's own components are
    taken out of it.

    The editor's height follows the play mode ("External Bottom Panel" or
    "Internal Bottom Panel") and grows while an open browser reaches below
    that section. The browsers open over their own section: the preset
    kinds over the bottom section, patterns and the randomizer over the
    synthesis section.

    Previous, next, browse, save, init and reload on the skin's preset name
    displays drive the browser of their content type; showing a browser
    takes a snapshot of what its type holds, and "Cancel" brings it back.

    The plug-in makes it once and keeps it; it registers with the plug-in and
    the sequencer for their news. Message thread. */
class VelmoraEditor : public BasePluginEditor,
                      public juce::Slider::Listener,
                      public VelmoraContent::Listener,
                      public Sequencer::Listener,
                      public AnimatedComponent::Listener
{
public:
    static constexpr int productBaseWidth = 1180;
    static constexpr int numBrowsers = ContentKinds::count;
    static constexpr int numEffects = 5;
    static constexpr int numMeterLeds = 11;
    static constexpr int patternsPerBank = 12;
    static constexpr int numBanks = 4;

    /** The position of a skin element in SkinElements::all, checked by the
        compiler where it is a constant: get<element ("Cover")>(). */
    static constexpr int element (const char* name) { return SkinElements::indexOf (name); }

    /** "Play Mode" 0; the pattern modes are the sequencer's. */
    static constexpr int externalPlayMode = 0;

    /** The text colour the delay's and the step length's displays take while
        they warn, on dark and on light displays; the normal colour is the
        skin's own. Each reads at least 4.5:1 on the wells of its kind (the
        light red on the product's near-black wells of both themes). */
    static constexpr juce::uint32 alertColourDark = 0xffff6b5b;
    static constexpr juce::uint32 alertColourLight = 0xff800000;

    //==============================================================================
    /** The step keypad of the Keyboard view: which step of the edited
        pattern the keys show and edit, 16 steps at a time. It holds the
        keypad's skin elements and lights them for the current step: the
        step and part buttons (frame 1), the note, octave and attribute keys
        the step holds (frame 2), the step numbers of the shown part. The
        step and part buttons past the pattern's length are disabled. Only
        the step and part buttons are required elements. */
    class KeySelectors : public juce::Button::Listener
    {
    public:
        static constexpr int numSteps = 16;
        static constexpr int numParts = 4;
        static constexpr int numNoteKeys = 12;
        static constexpr int numOctaveKeys = 5;
        static constexpr int numAttributeKeys = 3;

        explicit KeySelectors (VelmoraEditor& editor) : owner (editor) {}

        /** Takes the keypad's elements of the bound skin and hears the step
            and part buttons; the keys reach the editor through their
            parameters. */
        void bind (const SkinElements::BoundSkinElements& elements);
        /** Drops every reference into the skin. */
        void release();

        /** The pattern edited; null for none. The caller refreshes. */
        void setPattern (Pattern* newPattern) noexcept { pattern = newPattern; }
        Pattern* getPattern() const noexcept { return pattern; }
        /** Clamped to the pattern's length; refreshes when it changed.
            Nothing without a pattern. */
        void setCurrentStep (int step);
        /** Lights the keys of the current step, the step played and the
            shown part; enables the steps and parts within the length. A
            shorter pattern first moves the current step and the shown part
            back within its length. */
        void refresh();
        /** The step after the current one, back to 0 after the last. */
        void nextStep();
        int getCurrentStep() const noexcept { return currentStep; }
        int getShownPart() const noexcept { return shownPart; }
        /** Lights the step the sequencer plays (-1: none); repaints only the
            step buttons, and only when it changed. */
        void setPlayStep (int step);
        int getPlayStep() const noexcept { return playStep; }
        int getHeldNote() const noexcept { return heldNote; }

        /** A press (pressed) or release of one of the pattern's keys: the
            previous and next step, the note, octave and attribute keys, and
            the step back to 0 after a clear or paste. A note sounds while
            its key is held; with auto-increment a note entered moves to the
            next step once its key is released, and a key pressed while
            another is held enters legato on the next step. The pattern is
            marked modified only when a step changed. */
        void handlePatternToggle (ParamId key, bool pressed);

        /** A step button shows its step, a part button its 16 steps. */
        void buttonClicked (juce::Button* button) override;

        /** Every skin reference it holds, for checks that none outlives its
            tree. */
        juce::Array<juce::Component*> getReferences() const;

    private:
        void moveToStep (int step) noexcept;
        /** The current step and the shown part back within the pattern's
            length. */
        void keepWithinLength() noexcept;
        void refreshKeys();
        /** The current step or the step played, on step button 0..15. */
        bool isStepLit (int button) const noexcept;

        VelmoraEditor& owner;
        std::array<ImgButton*, numSteps> stepButtons {};
        std::array<ImgButton*, numParts> partButtons {};
        std::array<ImgButton*, numNoteKeys> noteKeys {};
        std::array<ImgButton*, numOctaveKeys> octaveKeys {};
        std::array<ImgButton*, numAttributeKeys> attributeKeys {};
        ImgAnim* stepNumbers = nullptr;
        Pattern* pattern = nullptr;
        ImgButton* autoIncrement = nullptr;
        int currentStep = 0;
        int stepInPart = 0;
        int shownPart = 0;
        int playStep = -1;
        int heldNote = -1;
        // The note key whose release moves on with auto-increment: the last
        // one pressed, so that legato input fills one step per note.
        int advancingNote = -1;
    };

    /** Lies over the pattern selector's 4 x 3 grid of buttons ("Pattern Drag
        Placeholder"), which the binding moves into it, both layouts: a
        cell is one slot of the shown bank. */
    class PatternSelectorDrag : public juce::Component,
                                public juce::FileDragAndDropTarget,
                                public juce::DragAndDropTarget
    {
    public:
        static constexpr int columns = 4, rows = 3;
        /** Orange at half alpha: the slots a drop will fill. */
        static constexpr juce::uint32 highlightColour = 0x80ff8000;

        explicit PatternSelectorDrag (VelmoraEditor& editor) : owner (editor) {}

        void resized() override;
        /** A mark on each slot the drop will fill, from the cell under the
            mouse on, to the end of the bank. */
        void paintOverChildren (juce::Graphics& g) override;

        /** Pattern files of the play mode by the first file's extension. */
        bool isInterestedInFileDrag (const juce::StringArray& files) override;
        void fileDragEnter (const juce::StringArray& files, int x, int y) override;
        void fileDragMove (const juce::StringArray& files, int x, int y) override;
        void fileDragExit (const juce::StringArray& files) override;
        /** Into the slots from the cell under the mouse on; past the bank's
            last slot the files are ignored. */
        void filesDropped (const juce::StringArray& files, int x, int y) override;

        /** Items of the pattern browsers of this editor. */
        bool isInterestedInDragSource (const SourceDetails& details) override;
        void itemDragEnter (const SourceDetails& details) override;
        void itemDragMove (const SourceDetails& details) override;
        void itemDragExit (const SourceDetails& details) override;
        void itemDropped (const SourceDetails& details) override;

        int getHoverCount() const noexcept { return hoverCount; }
        /** The cell under the mouse: column + 4 x row. */
        int getHoverCell() const noexcept { return hoverColumn + columns * hoverRow; }
        /** Hands the buttons back to nobody: they stay with their skin. */
        void release() { removeAllChildren(); }

        float getCellWidth() const noexcept { return cellWidth; }
        float getCellHeight() const noexcept { return cellHeight; }

    private:
        void hoverAt (int x, int y);

        VelmoraEditor& owner;
        int hoverCount = 0;
        int hoverColumn = -1, hoverRow = -1;
        float cellHeight = 0.0f, cellWidth = 0.0f;
        float verticalOffset = 0.0f;
    };

    /** Lies over the pattern editor's area (the Piano Roll and the Keyboard
        views, which the binding moves into it) and holds the export panel
        ("SeqDragPanel") over a dimming background. */
    class PatternEditorDrag : public juce::Component,
                              public juce::FileDragAndDropTarget,
                              public juce::DragAndDropContainer
    {
    public:
        /** Black at half alpha over the views while the export panel shows. */
        class Background : public juce::Component
        {
        public:
            void paint (juce::Graphics& g) override;
        };

        /** Starts the drag of the files out of the program; the callback
            runs when it ends. False when no drag could start. */
        using ExternalDragStarter = std::function<bool (const juce::StringArray& files, std::function<void()> ended)>;

        explicit PatternEditorDrag (VelmoraEditor& editor);

        /** The program's own dragging hand (Cursors) and the lit frame over
            a drag handle. */
        void mouseEnter (const juce::MouseEvent& event) override;
        void mouseExit (const juce::MouseEvent& event) override;
        /** On a drag handle: the current pattern is written into the
            plug-in's temporary folder (a MIDI file from "Seq Drag Midi", a
            pattern file of the play mode from "Seq Drag Pattern"), then
            dragged out of the program. */
        void mouseDown (const juce::MouseEvent& event) override;
        /** "Drop here to load" over the drop area while a file hovers. */
        void paintOverChildren (juce::Graphics& g) override;

        /** Pattern files of the play mode, but none while the export panel
            shows and none of the editor's own exports. */
        bool isInterestedInFileDrag (const juce::StringArray& files) override;
        void fileDragEnter (const juce::StringArray& files, int x, int y) override;
        void fileDragMove (const juce::StringArray& files, int x, int y) override;
        void fileDragExit (const juce::StringArray& files) override;
        /** The first file into the current pattern, wherever it lands. */
        void filesDropped (const juce::StringArray& files, int x, int y) override;

        /** The operating system's drag by default; tests see the files. */
        void setExternalDragStarter (ExternalDragStarter starter) { externalDragStarter = std::move (starter); }
        bool isHovered() const noexcept { return hover; }
        /** The panel becomes a child without a change of visibility. */
        void setExportPanel (Panel* panel);
        void setDragHandles (ImgAnim* midi, ImgAnim* pattern);
        /** In this component's coordinates; the background takes it and the
            export panel is centred. */
        void setDropArea (juce::Rectangle<int> area);
        juce::Rectangle<int> getDropArea() const noexcept { return dropArea; }
        void showExportPanel();
        void hideExportPanel();
        bool isExportPanelShown() const noexcept { return panelShown; }
        const Background& getBackground() const noexcept { return background; }
        /** Drops the references into the skin and hands its panels back to
            nobody. */
        void release();

    private:
        VelmoraEditor& owner;
        Background background;
        Panel* exportPanel = nullptr;
        ImgAnim* midiHandle = nullptr;
        ImgAnim* patternHandle = nullptr;
        bool hover = false;
        bool panelShown = false;
        juce::Rectangle<int> dropArea;
        ExternalDragStarter externalDragStarter;
        const juce::MouseCursor draggingHand;
    };

    //==============================================================================
    explicit VelmoraEditor (Velmora& velmora);
    ~VelmoraEditor() override;

    int getBaseWidth() const override { return productBaseWidth; }
    juce::String getDefaultTheme() const override { return "Light"; }

    /** The browser of the type; any other value gives the scene browser. */
    ContentBrowser* getContentBrowser (ContentTypeId contentType) const override;
    /** Closes all twelve as accepted, so a skin change keeps the current
        items. */
    void closeProductBrowsers() override;

    /** Previous, next, browse, save, init and reload on the browser of the
        display's type; other commands do nothing. */
    void presetNameDisplayCommand (PresetNameDisplay* display, int command) override;
    /** By the display's skin name; a display of the selected insert or of
        the pattern follows the selected insert and the play mode; any other
        display gives the scene. */
    ContentKind getContentTypeOfDisplay (const juce::Component* display) const;
    /** Closes all browsers as accepted; unless the type's browser was the
        open one, shows it in place at its area. The distortion browser
        opens only in developer mode. */
    void internalBrowserShow (ContentTypeId type);
    /** The save prompt of the type's browser, proposing the current name. */
    void saveCurrentContent (ContentTypeId type);
    /** In editor coordinates: types 0..8 cover the bottom section ("Internal
        Bottom Panel"), 9..11 the synthesis section (down to the "External
        Bottom Panel"); the whole editor before a skin is bound; empty for
        other types. */
    juce::Rectangle<int> getBrowserArea (ContentTypeId type) const;
    /** The type of the browser open through the editor, -1 for none. */
    ContentTypeId getOpenBrowserType() const noexcept { return openBrowserType; }

    void browserShown (ContentBrowser& browser);
    void browserClosed (ContentBrowser& browser, bool accepted);

    //==============================================================================
    // Hooks of the base.
    /** After the base's handling: a left press opens or closes the
        calibration cover and starts a reordering drag on the insert tabs; a
        right press on an insert's on/off button opens the popup of that
        insert's "Active" parameter. */
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent&) override {}
    /** Wheel turns that reach the editor itself stop here, not in the host. */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void buttonClicked (juce::Button* button) override;
    /** The delay rate displays say when their time does not fit the delay's
        buffer; the others show their value. */
    juce::String getParameterInfoText (Parameter& parameter) override;
    /** Below the calibration knobs, which sit under the synthesis section;
        above every other widget. */
    int getTooltipPlacement (int parameterIndex) override;
    juce::Point<int> getTooltipOffset (int parameterIndex) override;
    /** 80 % of the bottom section's width by 80 % of the height above it. */
    juce::Rectangle<int> getAboutArea() override;
    /** The product's title. */
    std::unique_ptr<juce::Drawable> getAboutLogo() override;

    // Listener interfaces.
    /** Loaded content brings other patterns and randomizer settings: the
        pattern's views and the parameters that show its name and numbers
        follow. */
    void contentChanged (ContentKind kind) override;
    void animationStarted (AnimatedComponent& animation) override;
    void animationFinished (AnimatedComponent& animation) override;
    /** A tab dragged along the insert selector moves its effect in the
        chain; "Seq Editor Mode" shows the pattern's or the randomizer's
        panel. */
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    /** The playing step in the pattern views, when the pattern playing is
        the one shown. */
    void sequencerStepChanged (Sequencer&) override;
    void sequencerPatternChanged (Sequencer&) override;
    void sequencerStarted (Sequencer&) override;
    void sequencerStopped (Sequencer&) override;

    //==============================================================================
    // The sections, kept in step with the parameters.

    /** The editor's height: the bottom of the play mode's section, or of
        the first open browser when that reaches lower; applied
        asynchronously. */
    void updateEditorHeight();
    void updateCurrentPattern();
    void refreshPatternView();
    void refreshPatternSection();
    void followPlayingPattern();
    void updatePatternSelectors();
    void updateSequencerMode();
    void updateSequencerView();
    void updateSeqEditorMode();
    void updateInsertPanels();
    void updateInsertTabs();
    void updateInsertSwitch (int insertEffect);
    void updateInsertModelName();
    void updateDelayWarnings();
    void updateStepLengthColour();
    /** Animated (when the skin has the cover and "Disable Calibration Cover
        Anim" is off) or at once. */
    void updateCalibrationCover (bool animate);
    /** Not under the expanded inserts, which lie over the calibration
        section: no cover moves there. */
    bool mayAnimateCalibrationCover() const;

    //==============================================================================
    // Pattern selection and the patterns' files.

    /** Asks the sequencer for the pattern (unless it runs in Host mode) and,
        in the Live layout or without follow, edits it. */
    void selectPatternSlot (int pattern);
    /** The 12 patterns of bank 0..3 on the selector buttons. */
    void showBank (int bank);
    /** The selected pattern 0..47; -1 for a selection past the banks, which
        selects no pattern. */
    int getSelectedSlot() const;
    /** The pattern files of the play mode as hasFileExtension takes them:
        ".vl2arp" in Arpeggio mode, else ".vl2seq;.vlptr;.pat". */
    juce::String getPatternFileWildcard() const;
    /** Each file into the next slot of the play mode's bank from the cell
        of the shown bank on; files past the bank's last slot are ignored. */
    void loadPatternFilesIntoSlots (const juce::StringArray& files, int cell);
    /** The same with the items selected in the pattern browser. */
    void loadBrowserItemsIntoSlots (int cell);
    void loadPatternFileIntoCurrent (const juce::String& path);
    /** Only in Sequencer mode with a pattern to export. */
    void showExportPanel();
    void hideExportPanel() { patternEditorDrag.hideExportPanel(); }
    bool isModelMenuOpen() const noexcept { return modelMenuOpen; }

    //==============================================================================
    // For tests and the skin's checks.
    const SkinElements::BoundSkinElements& getBoundElements() const noexcept { return bound; }
    PatternEditorComp& getPatternEditor() noexcept { return patternEditor; }
    KeySelectors& getKeySelectors() noexcept { return keySelectors; }
    PatternSelectorDrag& getPatternSelectorDrag() noexcept { return patternSelectorDrag; }
    PatternEditorDrag& getPatternEditorDrag() noexcept { return patternEditorDrag; }
    NoteVelocitySettings& getNoteVelocitySettings() noexcept { return noteVelocitySettings; }
    SynthesisSettings& getSynthesisSettings() noexcept { return synthesisSettings; }
    Pattern* getCurrentPattern() const noexcept { return currentPattern; }
    int getPlayMode() const noexcept { return playMode; }
    int getShownBank() const noexcept { return shownBank; }
    const juce::StringArray& getDistortionModelNames() const noexcept { return distortionModelNames; }
    juce::Colour getNormalTextColour() const noexcept { return normalTextColour; }
    juce::Colour getAlertTextColour() const noexcept { return alertTextColour; }
    /** The references into the current tree that the editor and its parts
        hold, null ones left out. */
    juce::Array<juce::Component*> getSkinReferences() const;

protected:
    void handleParameterChange (Parameter& parameter) override;
    /** The delay's rate displays, whose text says when the time does not
        fit; the pattern's shuffle and step length in the Keyboard view,
        where no lane shows them. */
    bool showsTooltipFor (int parameterIndex) override;
    void initializeBrowsers() override;
    juce::String findMissingSkinElement (const Skin& skin) const override;
    void prepareToUseSkin (Skin& skin, const juce::String& name, const juce::String& theme) override;
    void releaseSkin() override;
    void refreshDisplays (bool visible) override;
    /** The next scene notification keeps the restored selected pattern. */
    void stateDataRestored() override;
    void stateRestored() override;
    /** The pattern's numbers go back to those of the pattern as it was
        loaded; other parameters to their content's reference. */
    void revertParameter (Parameter& parameter) override;
    /** A scene preset for the scene, a plain one for the other preset types. */
    std::unique_ptr<Preset> createStateSnapshot (ContentTypeId type) override;

private:
    /** What a pattern or randomizer browser's Cancel brings back. Their loads
        write the live content and its reference copy ("Reload" goes back to
        the copy), so both are kept: restoring only the live one would leave
        "Reload" on the item that was cancelled, and applying the live one as
        an item would make an edit made before the show part of the
        reference. */
    struct ReferencedSnapshot
    {
        PatternBank patterns { {} }, referencePatterns { {} };
        RandomizerPreset randomizer, referenceRandomizer;
    };

    /** Sets the editor's size to the wanted one unless it has it. */
    class AsyncEditorResizer : public juce::AsyncUpdater
    {
    public:
        explicit AsyncEditorResizer (VelmoraEditor& owner) : editor (owner) {}
        ~AsyncEditorResizer() override { cancelPendingUpdate(); }
        void setWantedSize (int newWidth, int newHeight) noexcept;
        void handleAsyncUpdate() override;

    private:
        VelmoraEditor& editor;
        int width = 0, height = 0;
    };

    void createBrowsers();
    void deleteBrowsers();
    void initializeBrowser (ContentKind kind);
    void placeBrowsers();
    void placePatternAreas (Skin& skin);
    void listenToElements();
    void replayParameters();
    /** The product's reaction to a parameter's value, from the table of
        reactions. */
    void reactToParameter (ParamId id);
    // The reactions of the table (VelmoraEditorReactions.cpp); each is given
    // the parameter that changed.
    void showTuningExtended (ParamId id);
    void reactToInsertActive (ParamId id);
    void reactToInsertName (ParamId id);
    void showDelayTimeOrScale (ParamId id);
    void reactToDelayRate (ParamId id);
    void reactToPlayMode (ParamId id);
    void reactToSelectedInsert (ParamId id);
    void reactToChainOrder (ParamId id);
    void reactToSequencerMode (ParamId id);
    void reactToPatternFollow (ParamId id);
    void reactToSelectedPattern (ParamId id);
    void reactToSeqView (ParamId id);
    void reactToCalibrationCover (ParamId id);
    void reactToPatternNumber (ParamId id);
    void reactToSelectPattern (ParamId id);
    void reactToSelectBank (ParamId id);
    void reactToKeypad (ParamId id);
    void reactToTranspose (ParamId id);
    void reactToShift (ParamId id);
    void reactToClear (ParamId id);
    void reactToCopy (ParamId id);
    void reactToPaste (ParamId id);
    void reactToRandomizerDraw (ParamId id);
    void reactToRandomizerAmount (ParamId id);
    void reactToRandomizerSeed (ParamId id);
    struct ButtonAction;
    /** What the clicks on the skin's buttons do (VelmoraEditorControls.cpp). */
    static const ButtonAction buttonActions[];
    struct Reaction;
    /** What each parameter's change does (VelmoraEditorReactions.cpp). */
    static const Reaction reactions[];
    static const Reaction* findReaction (ParamId id);
    void installBankCallbacks();
    void patternBankChanged (int playModeOfBank, int index);
    Pattern& clipboardOfPlayMode() noexcept;
    void addMidiMenuItems (juce::PopupMenu& menu);
    void handleMidiMenuResult (int id);
    void addGuiMenuItems (juce::PopupMenu& menu);
    void handleGuiMenuResult (int id);
    void showSeqLiveModeMenu();
    void showDistortionModelMenu();
    void distortionModelChosen (int result);
    void installMenuBuilders();
    void fillDistortionModelNames();
    bool isHostLayout() const noexcept
    {
        return playMode == Sequencer::sequencerPlayMode && sequencerModeMirror == Sequencer::hostSequencerMode;
    }
    bool isKeyboardView() const noexcept { return playMode == Sequencer::sequencerPlayMode && sequencerView == 1; }
    PatternBank& bankOfPlayMode() noexcept;
    ReferencedSnapshot& getReferencedSnapshot();

    // The plug-in and the parts of it the editor reaches.
    Velmora& velmora;
    Sequencer& sequencer;
    Randomizer& randomizer;
    VelmoraParameterManager& velmoraParameters;
    // One browser per content type.
    std::array<std::unique_ptr<ContentBrowser>, numBrowsers> browsers;
    // What a pattern or randomizer browser's Cancel brings back (the
    // parameter kinds' snapshot is the base's).
    std::unique_ptr<ReferencedSnapshot> referencedSnapshot;
    // The clipboards of "Pattern Copy" and "Pattern Paste", one per pattern
    // kind, so a sequencer pattern never pastes into an arpeggio.
    Pattern sequencerClipboard, arpeggiatorClipboard;
    // The two settings windows, made with the editor and shown on demand.
    NoteVelocitySettings noteVelocitySettings;
    SynthesisSettings synthesisSettings;
    // The current skin's elements by name; empty between skins.
    SkinElements::BoundSkinElements bound;
    // The pattern's views, moved into each skin's tree.
    PatternEditorComp patternEditor;
    // The pattern edited; the last one edited in External mode.
    Pattern* currentPattern = nullptr;
    // Mirrors of the editor parameters, kept by their reactions.
    int selectedInsert = 0;
    int playMode = externalPlayMode;
    int sequencerModeMirror = 0;
    int sequencerView = 0;
    bool patternFollow = true;
    // What the calibration cover shows or is moving to: a change of its
    // parameter that finds it there already (the cover's own buttons act at
    // once) leaves it alone.
    bool coverShownOpen = false;
    // The bottom section's keypad and the two drop areas over the pattern
    // selector and the pattern views.
    KeySelectors keySelectors { *this };
    PatternSelectorDrag patternSelectorDrag { *this };
    PatternEditorDrag patternEditorDrag { *this };
    // Where the two bottom sections end, for the editor's height.
    int externalBottom = 0, internalBottom = 0;
    int shownBank = 0;
    ContentTypeId openBrowserType;
    // The distortion models offered outside developer mode.
    juce::StringArray distortionModelNames;
    // The warning displays' text colours, normal and alert, taken from
    // each skin's displays.
    juce::Colour normalTextColour, alertTextColour;
    // Set by a state restore, taken by the scene notification that follows
    // it.
    std::atomic<int> stateRestoredFlag { 0 };
    // A press on an insert tab starts a drag that moves its effect.
    bool insertDrag = false;
    int draggedEffect = -1;
    bool modelMenuOpen = false;
    // Last, so that its pending resize is cancelled before anything it
    // reads goes.
    AsyncEditorResizer resizer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraEditor)
};

/** The instrument as the bundle builds it: Velmora with its editor. The
    instrument library stays free of the editor; the bundle's factory
    function makes this class. */
class VelmoraWithEditor : public Velmora
{
public:
    PluginEditorInterface* createEditor() override { return new VelmoraEditor (*this); }
};
