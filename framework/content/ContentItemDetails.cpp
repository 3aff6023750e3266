/*
 * Moves an item's author, description and tags to and from the properties of a value tree, both
 * directions sharing one set of property names.
 */
#include "framework/content/ContentItemDetails.h"

#include "framework/content/TagLists.h"

namespace
{
// Saved trees carry these names, so changing one makes the stored values unreadable.
const juce::Identifier authorProperty ("author");
const juce::Identifier descriptionProperty ("desc");
const juce::Identifier tagsProperty ("tags");
} // namespace

void ContentItemDetails::writeTo (juce::ValueTree& tree) const
{
    // An empty field does not remove a property that the tree already has; start from a fresh tree
    // when old values must not survive.
    if (author.isNotEmpty())
        tree.setProperty (authorProperty, author, nullptr);

    if (description.isNotEmpty())
        tree.setProperty (descriptionProperty, description, nullptr);

    if (! tags.isEmpty())
        tree.setProperty (tagsProperty, tags.joinIntoString ("|"), nullptr);
}

void ContentItemDetails::readFrom (const juce::ValueTree& tree)
{
    if (tree.hasProperty (authorProperty))
        author = tree[authorProperty].toString();

    if (tree.hasProperty (descriptionProperty))
        description = boundedDescription (tree[descriptionProperty].toString());

    if (tree.hasProperty (tagsProperty))
        tags = parseTagList (tree[tagsProperty].toString());
}

juce::String ContentItemDetails::boundedDescription (const juce::String& text)
{
    return text.length() > maximumDescriptionLength ? text.substring (0, maximumDescriptionLength) : text;
}

bool ContentItemDetails::operator== (const ContentItemDetails& other) const
{
    // The order of the tags counts: Bass, Dark differs from Dark, Bass.
    return tags == other.tags && author == other.author && description == other.description;
}
