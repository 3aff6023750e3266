/*
 * Turns raw bytes into text, hands them to the design reader and returns the first broken rule as
 * a message, or an empty text. A refused input is done once the design proves untouched. An
 * accepted one goes through checkInvariants, then is written out and read again to compare the
 * two.
 */
#include "FilterDesignCheck.h"

#include "framework/content/FilterDesign.h"

namespace FilterDesignCheck
{
namespace
{
juce::String checkInvariants (const FilterDesign& design)
{
    if (design.groups.size() > FilterDesign::maximumGroups)
        return "too many groups";

    if (design.getAllTags().size() > FilterDesign::maximumTags)
        return "too many tags";

    juce::StringArray seenTags;

    for (int i = 0; i < design.groups.size(); ++i)
    {
        const auto& group = design.groups.getReference (i);

        if (group.matchAll != 0 && group.matchAll != 1)
            return "a mode other than 0 and 1";

        // With three groups, indices 0 and 1 need a name and index 2 may go without.
        if (group.name.isEmpty() && i != design.groups.size() - 1)
            return "an unnamed group before the last";

        for (int j = 0; j < i; ++j)
            if (design.groups.getReference (j).name.equalsIgnoreCase (group.name))
                return "two groups named \"" + group.name + "\"";

        juce::StringArray groupTags;

        for (const auto& tag : group.tags)
        {
            if (tag.containsAnyOf ("|:"))
                return "the tag \"" + tag + "\" holds a separator";

            if (seenTags.contains (tag))
                return "the tag \"" + tag + "\" in two groups";

            // Tags gather here and join seenTags after the loop, so a tag repeated inside one
            // group passes, while the same tag in a later group is reported.
            groupTags.addIfNotAlreadyThere (tag);
        }

        seenTags.addArray (groupTags);
    }

    return {};
}
} // namespace

juce::String check (const std::uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    FilterDesign design;

    // A refusal has to leave both groups and name empty.
    if (FilterDesign::read (text, &design).failed())
        return design.groups.isEmpty() && design.name.isEmpty() ? juce::String() : "a refusal that kept a design";

    if (const auto problem = checkInvariants (design); problem.isNotEmpty())
        return problem;

    FilterDesign again;

    if (const auto result = FilterDesign::read (design.toXmlText(), &again); result.failed())
        return "its own text refused: " + result.getErrorMessage();

    if (! again.equals (design) || again.name != design.name)
        return "its own text read back differently";

    return {};
}
} // namespace FilterDesignCheck
