/*
 * Copies a description tree into a plain record; a missing property reads as a void value, whose
 * text is empty.
 */
#include "framework/packages/PackageDescription.h"

PackageDescription PackageDescription::fromValueTree (const juce::ValueTree& tree)
{
    PackageDescription description;

    if (! tree.isValid())
        return description;

    description.product = tree.getProperty ("product").toString();
    description.module = tree.getProperty ("module").toString();
    description.type = tree.getProperty ("type").toString();
    description.name = tree.getProperty ("name").toString();
    // Read through its text, so digits before other characters still count ("12b" gives 12) and a
    // missing property gives 0.
    description.revision = tree.getProperty ("revision").toString().getIntValue();
    description.author = tree.getProperty ("author").toString();
    description.organization = tree.getProperty ("organization").toString();

    // A ValueTree is a shared handle; the copy detaches the record from later changes to the
    // source tree.
    if (const auto extraData = tree.getChildWithName ("ExtraData"); extraData.isValid())
        description.extraData = extraData.createCopy();

    return description;
}
