#pragma once

#include "instrument/patterns/Pattern.h"
#include "instrument/randomizer/Randomizer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

/** The step editor of one sequencer or arpeggiator pattern: three strips of
    step columns (notes or pitch indices, octaves, and the slide, accent and
    vibrato attributes), each with a label strip at its left. Sixteen steps
    show at a time; a longer pattern scrolls with one scroll bar that moves
    all lanes together. Each lane is as wide as the whole pattern and slides
    inside a viewport, so scrolling moves pixels instead of redrawing them.

    The lanes change the pattern's step words only through the atomic step
    setters and end every stroke with Pattern::markModified, which tells the
    pattern's bank; the sequencer plays an edit from its next step. In
    randomizer edit mode the label strips choose what the randomizer may draw
    (notes, octaves, attributes).

    The owner (the product's editor) drives everything: it gives the pattern,
    the modes, the playing step and the theme, and calls layoutLanes after it
    changed the pattern; the component observes nothing by itself. Without a
    pattern it is disabled and greyed over, and shows 16 empty steps.

    Message thread only; the component takes no lock. */
class PatternEditorComp : public juce::Component, public juce::ScrollBar::Listener
{
public:
    enum ColourIds
    {
        backgroundColourId = static_cast<int> (0xf000a000),
        gridColourId = static_cast<int> (0xf000a001),
        whiteKeyColourId = static_cast<int> (0xf000a003),
        blackKeyColourId = static_cast<int> (0xf000a004),
        noteLaneColourId = static_cast<int> (0xf000a005),
        attributeLaneColourId = static_cast<int> (0xf000a008),
        stepColourId = static_cast<int> (0xf000a009),
        playingStepColourId = static_cast<int> (0xf000a00a),
        hoverColourId = static_cast<int> (0xf000a00b),
        allowedWhiteKeyColourId = static_cast<int> (0xf000a00c),
        allowedColourId = static_cast<int> (0xf000a00d),
        selectionHoverColourId = static_cast<int> (0xf000a00e),
        pitchLaneColourId = static_cast<int> (0xf000a00f),
        pitchLaneStripeColourId = static_cast<int> (0xf000a010),
        arpStepColourId = static_cast<int> (0xf000a011),
        arpPlayingStepColourId = static_cast<int> (0xf000a012),
        arpHoverColourId = static_cast<int> (0xf000a013),
        /** The label strips' texts and the page numbers, where they read on
            what lies behind them (getLabelTextColourOn). */
        labelTextColourId = static_cast<int> (0xf000a014)
    };

    /** The arpeggiator's step, playing-step and hover colours lie this far
        above the sequencer's. */
    static constexpr int arpeggiatorColourOffset = arpStepColourId - stepColourId;
    static constexpr int visibleSteps = 16;

    /** The lanes' rows: the twelve notes of an octave (B at the top, row
        0), the arpeggiator's ten pitches, four octaves, three attributes. */
    static constexpr int numNoteRows = 12;
    static constexpr int numPitchRows = 10;
    static constexpr int numOctaveRows = 4;
    static constexpr int numAttributeRows = 3;

    /** Whether the row of the note lane or strip is a black key's. */
    static bool isBlackKeyRow (int row);

    //==============================================================================
    /** A lane: a grid of step columns by rows whose cells show and edit one
        part of the step words. A press picks the stroke's mode from the
        pressed step (set, or clear when the press hit what the step holds);
        each drag writes every column between the previous and the current
        mouse column in that mode, skipping columns scrolled out of view and
        beyond the pattern's length. */
    class Lane : public juce::Component
    {
    public:
        /** Sizes the lane for its viewport: sixteen columns across the
            viewport's width, the pattern's steps wide, the viewport high.
            The scroll range is this width. True when anything changed. */
        bool setLaneBounds (juce::Rectangle<int> viewportBounds);

        float getStepWidth() const noexcept { return stepWidth; }
        float getRowHeight() const noexcept { return rowHeight; }
        int getNumRows() const noexcept { return style.numRows; }
        int getHoverColumn() const noexcept { return hoverColumn; }
        int getHoverRow() const noexcept { return hoverRow; }

        /** Repaints the column of a step (its cells and the grid around it). */
        void repaintColumn (int step);

        void mouseMove (const juce::MouseEvent& event) override;
        void mouseExit (const juce::MouseEvent& event) override;
        void mouseDown (const juce::MouseEvent& event) override;
        void mouseDrag (const juce::MouseEvent& event) override;
        void paint (juce::Graphics& g) override;

    protected:
        /** How a lane differs from the others apart from its rows' meaning. */
        struct Style
        {
            int numRows;
            /** Which row the page markers take; -1 for none. */
            int markerRow;
            /** The playing step and hover go under the grid instead of over
                it; the page markers go over both. */
            bool highlightsUnderGrid;
            /** Ctrl stops hovering (and with it the hover cell). */
            bool ctrlStopsHover;
            /** Ctrl stops strokes and hides the hover cell. */
            bool ctrlStopsStrokes;
            /** -1: the owner's mode picks the colours; else the offset of
                the step colours (0 sequencer, arpeggiatorColourOffset). */
            int fixedColourOffset;
            /** markModified after each written step, else once a stroke. */
            bool marksEachStep;
        };

        Lane (PatternEditorComp& owner, const Style& style);

        /** Starts a stroke pressed on the row of a step: whether it sets
            (true) or clears. */
        virtual bool beginStroke (std::int32_t word, int row) = 0;
        /** Writes one step of the stroke in its mode, at the mouse's row
            (which may lie outside the lane). */
        virtual void writeStep (StepWord& word, int row) = 0;
        /** The rows of the cells the word lights; returns how many. */
        virtual int getLitRows (std::int32_t word, std::array<int, 3>& rows) const = 0;

        PatternEditorComp& owner;
        const Style style;
        float stepWidth = 0.0f;
        float rowHeight = 0.0f;
        int hoverColumn = -1;
        int hoverRow = -1;
        /** The last column the stroke wrote. */
        int anchorColumn = -1;
        bool writeMode = false;
        /** Whether a press began the stroke that drags continue. */
        bool strokeRunning = false;

    private:
        juce::Point<int> cellAt (juce::Point<float> position) const noexcept;
        void setHover (juce::Point<int> cell);
        void applyStroke();
        int getColourOffset() const noexcept;
        void paintColumnHighlights (juce::Graphics& g, int numSteps);
        void paintGrid (juce::Graphics& g, int firstColumn, int lastColumn, int numSteps);
        void paintPageMarkers (juce::Graphics& g, int numSteps);
    };

    /** A lane of the note field, its highest value in the top row: a press
        on the step's own value clears the note, any other sets it; outside
        the lane the stroke writes the nearest row's value. */
    class NoteFieldLane : public Lane
    {
    protected:
        using Lane::Lane;

    private:
        bool beginStroke (std::int32_t word, int row) override;
        void writeStep (StepWord& word, int row) override;
        int getLitRows (std::int32_t word, std::array<int, 3>& rows) const override;
        int valueOfRow (int row) const noexcept { return style.numRows - 1 - row; }
    };

    /** Notes 11 (B) at the top down to 0 (C); sequencer mode. */
    class Notes : public NoteFieldLane
    {
    public:
        explicit Notes (PatternEditorComp& owner);
    };

    /** Pitch indices 9 at the top down to 0; arpeggiator mode. */
    class Pitch : public NoteFieldLane
    {
    public:
        explicit Pitch (PatternEditorComp& owner);
    };

    /** Octaves 6, 5, 4 and 2 (shown "+3" .. "-1"); octave 3, the base, has
        no cell. */
    class Octaves : public Lane
    {
    public:
        explicit Octaves (PatternEditorComp& owner);

        /** The octave a row stands for: 6, 5, 4 for rows 0..2 (and above the
            lane), 2 for row 3 and below. */
        static int octaveOfRow (int row) noexcept;

    private:
        bool beginStroke (std::int32_t word, int row) override;
        void writeStep (StepWord& word, int row) override;
        int getLitRows (std::int32_t word, std::array<int, 3>& rows) const override;
    };

    /** Slide, accent and vibrato, top to bottom. */
    class Attributes : public Lane
    {
    public:
        explicit Attributes (PatternEditorComp& owner);

        /** The step-word flag of a row: slide, accent, vibrato. */
        static int flagOfRow (int row) noexcept;

    private:
        bool beginStroke (std::int32_t word, int row) override;
        void writeStep (StepWord& word, int row) override;
        int getLitRows (std::int32_t word, std::array<int, 3>& rows) const override;

        int flagMask = 0;
    };

    //==============================================================================
    /** A label strip that selects what the randomizer may draw in its edit
        mode, showing the value under the mouse. */
    class SelectorStrip : public juce::Component
    {
    public:
        void mouseExit (const juce::MouseEvent& event) override;

    protected:
        explicit SelectorStrip (PatternEditorComp& owner);

        /** The row of equal rows under the position (truncated). */
        int rowAt (juce::Point<float> position, int numRows) const noexcept;

        PatternEditorComp& owner;
        /** The row or value under the mouse, -1 for none. */
        int hoverValue = -1;
    };

    /** The twelve keys left of the note lane, B at the top; in randomizer edit
        mode a click allows or forbids the key's note. */
    class Keyboard : public SelectorStrip
    {
    public:
        explicit Keyboard (PatternEditorComp& owner);

        void mouseMove (const juce::MouseEvent& event) override;
        void mouseDown (const juce::MouseEvent& event) override;
        void paint (juce::Graphics& g) override;
    };

    /** The numbers "10" .. "1" and "PITCH INDEX" left of the pitch lane. */
    class PitchLabels : public juce::Component
    {
    public:
        explicit PitchLabels (PatternEditorComp& owner);

        void paint (juce::Graphics& g) override;

    private:
        PatternEditorComp& owner;
    };

    /** "OCT" and "+3" .. "-1"; in randomizer edit mode a click allows or
        forbids an octave, row 3's left half standing for the base octave. */
    class OctLabels : public SelectorStrip
    {
    public:
        explicit OctLabels (PatternEditorComp& owner);

        void mouseMove (const juce::MouseEvent& event) override;
        void mouseDown (const juce::MouseEvent& event) override;
        void paint (juce::Graphics& g) override;

    private:
        int octaveAt (juce::Point<float> position) const noexcept;
        juce::Rectangle<float> cellOfOctave (int octave) const noexcept;
    };

    /** "SLIDE", "ACCENT", "VIBRATO"; in randomizer edit mode a click switches
        the randomizer's drawing of that attribute. */
    class AttrLabels : public SelectorStrip
    {
    public:
        explicit AttrLabels (PatternEditorComp& owner);

        void mouseMove (const juce::MouseEvent& event) override;
        void mouseDown (const juce::MouseEvent& event) override;
        void paint (juce::Graphics& g) override;
    };

    //==============================================================================
    /** The four lanes, in the order of getLaneViewport. */
    enum LaneIndex
    {
        noteLaneIndex = 0,
        pitchLaneIndex,
        octaveLaneIndex,
        attributeLaneIndex,
        numLanes
    };

    /** The randomizer is not owned and must outlive the component; it may be
        null (the label strips then select nothing). Starts disabled. */
    explicit PatternEditorComp (Randomizer* randomizer);
    ~PatternEditorComp() override;

    /** The "Dark" palette for exactly that name, the light one for any other. */
    void setTheme (const juce::String& themeName);
    /** The colour a label or page number takes on an opaque background:
        labelTextColourId, or black or white where that would read at less
        than ColourContrast::minimumTextRatio (on a lit selector cell). */
    juce::Colour getLabelTextColourOn (juce::Colour background) const;
    /** The strips draw their texts in this font at their own heights. */
    void setFont (const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return font; }

    /** The pattern shown and edited, null for none; it also becomes the
        randomizer's target. Enables the component for a pattern, disables it
        for none. Call layoutLanes after it. The pattern is not owned. */
    void setPattern (Pattern* newPattern);
    Pattern* getPattern() const noexcept { return pattern; }

    /** The step being played (truncated), -1 for none; repaints only the
        columns that change. */
    void setPlayingStep (double step);
    int getPlayingStep() const noexcept { return playingStep; }

    void setArpeggiatorMode (bool shouldShowArpeggiator);
    bool isArpeggiatorMode() const noexcept { return arpeggiatorMode; }
    void setRandomizerEditMode (bool shouldEditRandomizer);
    bool isRandomizerEditMode() const noexcept { return randomizerEditMode; }

    /** Each re-draws its part of the pattern with the randomizer's seed. */
    void setRandomizerNoteAmount (float amount);
    void setRandomizerAccentAmount (float amount);
    void setRandomizerSlideAmount (float amount);
    void setRandomizerVibratoAmount (float amount);
    /** A new seed and a new pattern from it. */
    void randomize();

    /** Sizes the lanes to the pattern's length, shows the lanes of the mode,
        sets the scroll range (keeping the scroll position where it still
        fits) and repaints what changed: the owner calls it after every change
        of the pattern it makes. With nothing changed (geometry, modes, the
        pattern's length and steps, the randomizer's selections) it repaints
        nothing. */
    void layoutLanes();

    /** The pattern's length, 16 without a pattern. */
    int getNumSteps() const noexcept;

    // The layout, recomputed by resized, read by the strips.
    float getMargin() const noexcept { return margin; }
    float getThinLineThickness() const noexcept { return thinThickness; }
    float getMediumLineThickness() const noexcept { return mediumThickness; }
    float getThickLineThickness() const noexcept { return thickThickness; }
    float getStepWidth16() const noexcept { return stepWidth16; }
    Randomizer* getRandomizer() const noexcept { return randomizer; }

    juce::Viewport& getLaneViewport (LaneIndex lane) noexcept { return viewports[(size_t) lane]; }
    Lane& getLane (LaneIndex lane) noexcept;
    juce::ScrollBar& getScrollBar() noexcept { return scrollBar; }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;

private:
    /** What the strips draw of the pattern and the randomizer: layoutLanes
        repaints when it differs from what was last drawn. */
    struct ShownContent
    {
        const Pattern* pattern = nullptr;
        int length = 0;
        std::array<std::int32_t, Pattern::maxSteps> steps {};
        int allowedNotes = 0, allowedOctaves = 0, enabledAttributes = 0;

        bool operator== (const ShownContent& other) const noexcept;
        bool operator!= (const ShownContent& other) const noexcept { return ! operator== (other); }
    };

    /** A randomizer setter with the value, then the new pattern shown. */
    void passToRandomizer (void (Randomizer::*setter) (float), float value);
    ShownContent readShownContent() const noexcept;
    /** Takes note of what is shown now; true when it differed. */
    bool updateShownContent() noexcept;
    void repaintColumns (int step);
    /** It and every parent visible, whether or not on the desktop. */
    bool isVisibleWithItsParents() const noexcept;
    void paintLaneBackgrounds (juce::Graphics& g);
    void paintRowLines (juce::Graphics& g);

    // Layout, all recomputed by resized.
    juce::Rectangle<float> keyboardArea, noteLaneArea, pitchLabelsArea, pitchLaneArea, octaveLabelsArea, octaveLaneArea,
        attributeLabelsArea, attributeLaneArea;
    float margin = 0.0f;
    float thickThickness = 0.0f, mediumThickness = 0.0f, thinThickness = 0.0f;
    float noteRowHeight = 0.0f, pitchRowHeight = 0.0f;
    float stepWidth16 = 0.0f;

    int playingStep = -1;

    Keyboard keyboard { *this };
    Notes notes { *this };
    PitchLabels pitchLabels { *this };
    Pitch pitch { *this };
    OctLabels octaveLabels { *this };
    Octaves octaves { *this };
    AttrLabels attributeLabels { *this };
    Attributes attributes { *this };

    std::array<juce::Viewport, numLanes> viewports;
    juce::ScrollBar scrollBar { false };
    juce::Font font;

    Pattern* pattern = nullptr;
    Randomizer* randomizer = nullptr;
    bool arpeggiatorMode = false;
    bool randomizerEditMode = false;
    ShownContent shownContent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternEditorComp)
};
