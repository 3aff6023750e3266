/*
 * Checks the browser's texts for contrast in two passes, first from the colours the components
 * report and then from their rendered pixels, and joins the findings into one string. The rules
 * supply the colours of parts that the browser paints itself.
 */
#include "browser/BrowserContrast.h"

#include "browser/FilterComp.h"
#include "browser/ResultsList.h"
#include "browser/SceneBrowser.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/RenderedTextContrast.h"

namespace BrowserContrast
{
ContrastAudit::Auditor makeAuditor()
{
    using ContrastAudit::Reader;
    using ContrastAudit::ruleFor;
    ContrastAudit::Auditor auditor;

    auditor.addRule (
        ruleFor<ResultsList> ([] (ResultsList& list, Reader& reader) { reader.fill (list.getRowsColour()); }));
    // The tiles are disabled while their items are edited, and then name them.
    auditor.addRule (ruleFor<ResultsList::Item> (
        [] (ResultsList::Item& tile, Reader& reader)
        {
            // An enabled tile is read in its resting and its hovered colours, a disabled one in
            // its resting colours alone.
            for (const auto hovered : { false, true })
            {
                if (hovered && ! tile.isEnabled())
                    continue;

                const auto colours = tile.getColours (hovered);
                reader.informationTextOn (juce::String (hovered ? "hovered " : "") + "\"" + tile.getRef().name + "\"",
                                          colours.text, colours.fill);
            }
        }));
    auditor.addRule (
        ruleFor<PatternAllocationComp::Item> ([] (PatternAllocationComp::Item& row, Reader& reader)
                                              { reader.placeChildOn (row.getSlotLabel(), row.getSlotColour()); }));
    return auditor;
}

juce::String findUnreadable (juce::Component& root)
{
    const auto background = root.getLookAndFeel().findColour (DefaultLookAndFeel::windowBackgroundColourId);
    juce::StringArray lines;
    lines.add (makeAuditor().findUnreadable (root, background));
    lines.add (RenderedTextContrast::findUnreadable (root, background));
    // Two passes without findings leave two empty strings, which would join to a lone line break
    // and read as a failure to a caller that expects an empty result.
    lines.removeEmptyStrings();
    return lines.joinIntoString ("\n");
}
} // namespace BrowserContrast
