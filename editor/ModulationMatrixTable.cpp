/*
 * Shows the modulation matrix as rows of two selectors, a slider and its text, inside a scrolling
 * table with a header. An item enters a row through setItem() and is read back by getItem(), with
 * the widgets holding the values in between. Edits go to the owner as rowChanged() and presses as
 * selectRow(). The table passes its width down to the content, which passes it on to its children.
 */
#include "editor/ModulationMatrixComponent.h"

#include "gui/drawing/DrawingHelpers.h"
#include "gui/fonts/EmbeddedFonts.h"

namespace
{
// Row geometry: two selectors from the left, the amount text at the right
// and the slider taking what lies between.
constexpr int selectorY = 8, selectorWidth = 150, selectorHeight = 20, selectorGap = 4;
constexpr int amountTextWidth = 51, amountTextRightMargin = 4;
// With these values the slider ends at width - 58 and the text starts at width - 55, which leaves
// three pixels between them.
constexpr int sliderY = 2, sliderHeight = 30, sliderGap = 5, sliderRightReserve = 12;

constexpr float headerFontHeight = 13.0f;
constexpr int headerTextHeight = 20;
constexpr float shapeCorner = 6.0f, shapeThickness = 1.0f;
} // namespace

ModulationMatrixComponent::Row::Row (ModulationMatrixComponent& matrix) : owner (matrix)
{
    amountText.setJustification (juce::Justification::centredRight);

    for (auto* child :
         std::initializer_list<juce::Component*> { &sourceSelector, &destinationSelector, &amountSlider, &amountText })
        addAndMakeVisible (child);

    sourceSelector.addListener (this);
    destinationSelector.addListener (this);
    amountSlider.addListener (this);

    // A press on a selector or the slider selects the row as well.
    for (auto* child : std::initializer_list<juce::Component*> { &sourceSelector, &destinationSelector, &amountSlider })
        child->addMouseListener (this, false);
}

ModulationMatrixComponent::Row::~Row()
{
    for (auto* child : std::initializer_list<juce::Component*> { &sourceSelector, &destinationSelector, &amountSlider })
        child->removeMouseListener (this);

    amountSlider.removeListener (this);
    destinationSelector.removeListener (this);
    sourceSelector.removeListener (this);
}

void ModulationMatrixComponent::Row::setItem (const ModulationMatrixModel::Item& item)
{
    sourceSelector.setSelectedId (item.source, false);
    destinationSelector.setSelectedId (item.destination, false);
    // Set without a notification, so sliderValueChanged() does not run and the text has to be
    // refreshed here.
    amountSlider.setValue (item.amount, juce::dontSendNotification);
    updateAmountText();
}

ModulationMatrixModel::Item ModulationMatrixComponent::Row::getItem() const
{
    // The amount is clamped whatever range the slider has: 1.2 is handed on as 1.0.
    return { sourceSelector.getSelectedId(), destinationSelector.getSelectedId(),
             juce::jlimit (-1.0f, 1.0f, (float) amountSlider.getValue()) };
}

juce::String ModulationMatrixComponent::Row::formatAmount (float amount)
{
    // 0.25 gives "+0.2500" and -0.5 gives "-0.5000"; zero carries no sign.
    return (amount > 0.0f ? "+" : "") + juce::String (amount, 4);
}

void ModulationMatrixComponent::Row::updateAmountText()
{
    amountText.setText (formatAmount ((float) amountSlider.getValue()));
}

void ModulationMatrixComponent::Row::setSelected (bool shouldBeSelected)
{
    if (shouldBeSelected == selected)
        return;

    selected = shouldBeSelected;
    repaint();
}

void ModulationMatrixComponent::Row::setRowIndex (int index)
{
    if (index == rowIndex)
        return;

    rowIndex = index;
    repaint();
}

void ModulationMatrixComponent::Row::mouseDown (const juce::MouseEvent&)
{
    owner.selectRow (*this);
}

void ModulationMatrixComponent::Row::paint (juce::Graphics& g)
{
    // Selection wins over the stripes. Unselected rows 0 and 2 get the background, 1 and 3 the odd
    // tone.
    const auto fill = selected ? selectedRowArgb : (rowIndex % 2 != 0 ? oddRowArgb : backgroundArgb);
    g.fillAll (juce::Colour (fill));
    // fillAll leaves the context's colour as it was: black, the separator's.
    g.drawHorizontalLine (getHeight() - 1, 0.0f, (float) getWidth());
}

void ModulationMatrixComponent::Row::resized()
{
    const auto width = getWidth();
    // The selectors go first because the slider reads their right edge. At a width of 950 they
    // take 4 to 154 and 158 to 308, the slider 313 to 892 and the text 895 to 946.
    sourceSelector.setBounds (selectorGap, selectorY, selectorWidth, selectorHeight);
    destinationSelector.setBounds (sourceSelector.getRight() + selectorGap, selectorY, selectorWidth, selectorHeight);
    amountText.setBounds (width - amountTextWidth - amountTextRightMargin, selectorY, amountTextWidth, selectorHeight);
    amountSlider.setBounds (destinationSelector.getRight() + sliderGap, sliderY,
                            width - amountTextWidth - destinationSelector.getRight() - sliderRightReserve,
                            sliderHeight);
}

void ModulationMatrixComponent::Row::comboBoxExChanged (ComboBoxEx&)
{
    owner.rowChanged (*this);
}

void ModulationMatrixComponent::Row::sliderValueChanged (juce::Slider*)
{
    // Done before the owner is told, so the text is current while it reacts.
    updateAmountText();
    owner.rowChanged (*this);
}

//==============================================================================
ModulationMatrixComponent::Table::Table()
{
    viewport.setViewedComponent (&content, false);
    viewport.setWantsKeyboardFocus (false);
    viewport.getVerticalScrollBar().setAutoHide (false);
    content.setBounds (0, 0, 0, 0);

    addAndMakeVisible (viewport);
    addAndMakeVisible (header);
    // The shape covers the whole table and lies on top, so it would otherwise catch the clicks
    // meant for the rows.
    shape.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (shape);
}

ModulationMatrixComponent::Table::~Table() = default;

void ModulationMatrixComponent::Table::resized()
{
    const auto area = getLocalBounds();
    shape.setBounds (area);
    header.setBounds (0, 0, area.getWidth(), headerHeight);

    // One pixel stays free at each edge, and a tiny table gives 0 instead of a negative length.
    // Capping the header's share keeps inner - top from going below zero.
    const auto inner = area.getHeight() < 3 ? 0 : area.getHeight() - 2;
    const auto top = juce::jmin (inner, headerHeight);
    viewport.setBounds (area.getX() + 1, area.getY() + top + 1, area.getWidth() < 3 ? 0 : area.getWidth() - 2,
                        inner - top);

    auto contentWidth = area.getWidth();

    // The extra 2 are the side pixels the viewport gives up: a 500 pixel table with a 10 pixel bar
    // gets 488, which is the viewport's 498 less the bar.
    if (viewport.getVerticalScrollBar().isVisible())
        contentWidth -= viewport.getScrollBarThickness() + 2;

    // The height is kept; a changed width runs the content's resized(), which widens its children.
    content.setSize (contentWidth, content.getHeight());
    repaint();
}

void ModulationMatrixComponent::Table::ViewportComponent::resized()
{
    for (auto* child : getChildren())
        child->setSize (getWidth(), child->getHeight());
}

void ModulationMatrixComponent::Table::ViewportComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundArgb));
}

void ModulationMatrixComponent::Table::Shape::paint (juce::Graphics& g)
{
    DrawingHelpers::fillTwoToneBox (g, getLocalBounds(), juce::Colour (backgroundArgb), juce::Colours::white,
                                    shapeCorner, shapeThickness);
}

// The first two columns are fixed because the selectors are: 5 and 160 lie within two pixels of
// the rows' own 4 and 158, at the same width of 150.
void ModulationMatrixComponent::Table::Header::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (headerArgb));
    g.setFont (EmbeddedFonts::defaultBoldFont().withHeight (headerFontHeight));
    g.setColour (juce::Colours::white);

    // "Amount" is centred over the slider and amount text of a matrix about
    // 950 pixels wide, the width the matrix was drawn for.
    const struct
    {
        const char* text;
        int x, width;
    } columns[] = { { "Source", 5, 150 }, { "Destination", 160, 150 }, { "Amount", 318, 633 } };

    for (const auto& column : columns)
        g.drawText (column.text, column.x, 0, column.width, headerTextHeight, juce::Justification::centred, false);
}
