#pragma once

#include "browser/ContentBrowser.h"

#include <utility>

/** The patterns a scene plays, as rows of slot label ("A01".."D12") and
    pattern name, 23 px apart. The item pane sets its width. */
class PatternAllocationComp : public juce::Component
{
public:
    static constexpr int rowHeight = 20;
    static constexpr int rowPitch = 23;
    static constexpr int slotWidth = 40;

    using Pair = std::pair<juce::String, juce::String>;

    /** One row: the slot label in a rounded left cell, then the name. */
    class Item : public juce::Component
    {
    public:
        explicit Item (const Pair& texts);

        juce::Label& getSlotLabel() noexcept { return slotLabel; }
        juce::Label& getNameLabel() noexcept { return nameLabel; }
        /** The fill behind the slot label. */
        juce::Colour getSlotColour() const;

        void lookAndFeelChanged() override;
        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        juce::Label slotLabel, nameLabel;
        SharedGuiTheme theme;
    };

    explicit PatternAllocationComp (const juce::Array<Pair>& pairs);

    /** "A01" for slot 0, "A12" for 11, "B01" for 12 .. "D12" for 47. */
    static juce::String slotLabel (int slot);

    int getNumRows() const noexcept { return rows.size(); }
    Item* getRow (int index) const noexcept { return rows[index]; }

    void resized() override;

private:
    juce::OwnedArray<Item> rows;
};

/** The browser of scenes: a single scene's item pane lists the patterns
    of the bank its play mode plays. Message thread only. */
class SceneBrowser : public ContentBrowser
{
public:
    SceneBrowser (BasePlugin& plugin, ContentTypeId contentType, const Resources& resources);

    /** None for a scene of play mode External, one whose bank is empty, or
        an item of a source that holds no scenes. */
    std::unique_ptr<juce::Component> createItemExtraInfo (const ContentItem& item) override;
};
