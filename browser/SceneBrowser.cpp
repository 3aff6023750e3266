/*
 * Builds the panel that lists a scene's patterns. createItemExtraInfo fetches the scene by name,
 * picks a bank by play mode and collects label and name pairs from the slots in use, returning
 * null as soon as there is nothing to list. PatternAllocationComp then turns each pair into an
 * Item row. The texts are copied into labels, so the rows do not need the scene once they are
 * built.
 */
#include "browser/SceneBrowser.h"

#include "gui/drawing/ColourContrast.h"
#include "gui/drawing/DrawingHelpers.h"
#include "instrument/content/SceneSources.h"
#include "instrument/scenes/ScenePreset.h"
#include "instrument/sequencer/Sequencer.h"

namespace
{
constexpr int slotsPerBank = 12;
constexpr int labelHeight = 17;
constexpr float cornerSize = 4.0f;
} // namespace

//==============================================================================
PatternAllocationComp::Item::Item (const Pair& texts)
{
    slotLabel.setText (texts.first, juce::dontSendNotification);
    nameLabel.setText (texts.second, juce::dontSendNotification);
    slotLabel.setJustificationType (juce::Justification::centred);

    for (auto* label : { &slotLabel, &nameLabel })
    {
        label->setBorderSize ({ 0, 5, 0, 5 });
        addAndMakeVisible (label);
    }

    // JUCE calls this only when the look and feel changes, so the first colours have to be set by
    // hand.
    lookAndFeelChanged();
    // The width is provisional, since PatternAllocationComp::resized replaces it. Setting a size
    // here already runs resized and places the labels.
    setSize (100, rowHeight);
}

void PatternAllocationComp::Item::lookAndFeelChanged()
{
    nameLabel.setColour (juce::Label::textColourId, theme->getColour (ThemeColour::text));
    // The slot text lies on the cell's own fill, so its colour is checked against that fill and
    // not used straight from the theme.
    slotLabel.setColour (juce::Label::textColourId,
                         ColourContrast::readableOn (getSlotColour(), theme->getColour (ThemeColour::text)));
}

juce::Colour PatternAllocationComp::Item::getSlotColour() const
{
    return theme->getColour (ThemeColour::tagOnDisabled);
}

void PatternAllocationComp::Item::paint (juce::Graphics& g)
{
    const auto outline = theme->getColour (ThemeColour::line);
    // Filled first, so that the outline and the divider are drawn over the edges of the cell.
    DrawingHelpers::fillSideRoundedRectangle (g, { 0, 0, slotWidth, rowHeight }, DrawingHelpers::RoundedSide::left,
                                              getSlotColour(), cornerSize);
    DrawingHelpers::strokeRoundedRectangle (g, getLocalBounds(), outline, cornerSize, 1.0f);
    g.setColour (outline);
    g.drawLine ((float) slotWidth, 0.0f, (float) slotWidth, (float) getHeight(), 1.0f);
}

void PatternAllocationComp::Item::resized()
{
    const int w = getWidth(), h = getHeight();
    slotLabel.setBounds (juce::Rectangle<int> (slotWidth, labelHeight).withCentre ({ slotWidth / 2, h / 2 }));
    // The extra pixel leaves room for the divider. At a width of 100 the name gets 59 px centred
    // on x 70, so it runs from 41 to 100.
    const int nameWidth = w - (slotWidth + 1);
    nameLabel.setBounds (
        juce::Rectangle<int> (nameWidth, labelHeight).withCentre ({ slotWidth + 1 + nameWidth / 2, h / 2 }));
}

//==============================================================================
PatternAllocationComp::PatternAllocationComp (const juce::Array<Pair>& pairs)
{
    setName ("Patterns");

    for (const auto& pair : pairs)
    {
        auto* row = rows.add (new Item (pair));
        // The new row is already counted in rows.size(), hence the minus one: the third row lands
        // at y 46.
        row->setTopLeftPosition (0, rowPitch * (rows.size() - 1));
        addAndMakeVisible (row);
    }

    // The height is fixed here and includes the gap after the last row, so three rows take 69 px.
    // The width stays 0 until the parent sets it.
    setSize (0, rowPitch * rows.size());
}

juce::String PatternAllocationComp::slotLabel (int slot)
{
    // Slot 25 gives 25 / 12 = 2, the letter C, and 25 % 12 + 1 = 2, padded to "02", so the label
    // is "C02".
    return juce::String::charToString ((juce::juce_wchar) ('A' + slot / slotsPerBank))
           + juce::String (slot % slotsPerBank + 1).paddedLeft ('0', 2);
}

void PatternAllocationComp::resized()
{
    for (auto* row : rows)
        row->setSize (getWidth(), rowHeight);
}

//==============================================================================
SceneBrowser::SceneBrowser (BasePlugin& owner, ContentTypeId type, const Resources& newResources)
    : ContentBrowser (owner, type, newResources)
{
}

std::unique_ptr<juce::Component> SceneBrowser::createItemExtraInfo (const ContentItem& item)
{
    // The cast gives null both for an item without a source and for a source of another kind, so
    // the test below covers both.
    auto* scenes = dynamic_cast<SceneContent*> (item.source);

    if (item.name.isEmpty() || scenes == nullptr)
        return nullptr;

    const auto scene = scenes->getScenePreset (item.name);

    if (scene == nullptr)
        return nullptr;

    const PatternBank* bank = nullptr;
    if (scene->getPlayMode() == Sequencer::sequencerPlayMode)
        bank = &scene->getSequencerBank();
    else if (scene->getPlayMode() == Sequencer::arpeggioPlayMode)
        bank = &scene->getArpeggiatorBank();

    if (bank == nullptr)
        return nullptr;

    juce::Array<PatternAllocationComp::Pair> pairs;
    // Empty slots are skipped but the labels keep the real positions: patterns in slots 0 and 13
    // alone give two adjacent rows, "A01" and "B02".
    for (int slot = 0; slot < PatternBank::numPatterns; ++slot)
        if (const auto* pattern = bank->getPattern (slot); pattern != nullptr && ! pattern->isEmpty())
            pairs.add ({ PatternAllocationComp::slotLabel (slot), pattern->getName() });

    if (pairs.isEmpty())
        return nullptr;

    return std::make_unique<PatternAllocationComp> (pairs);
}
