#pragma once

#include "framework/content/ContentSource.h"

// An item named by its source and its exact name, with the record it was
// last found at. Records live in their source's list and move when the list
// changes (a rescan, a deletion, a new or imported item that makes the list
// grow), so the record pointer is only a hint: it is read only after the
// source confirms it is still one of its records and it still carries the
// name, and otherwise the item is found again by name.
//
// The source must outlive the reference: whoever deletes a source first
// takes it out of every list that refers to it. Message thread only.
struct ItemRef
{
    ItemRef() = default;
    explicit ItemRef (ContentItem* item) : source (item != nullptr ? item->source : nullptr), record (item)
    {
        if (item != nullptr)
            name = item->name;
    }

    bool isNull() const noexcept { return source == nullptr; }

    // The record when it is still the item, else found again (the exact
    // spelling first); null when the source no longer has it.
    ContentItem* resolve()
    {
        if (source == nullptr)
            return nullptr;

        if (! isRecordCurrent())
            record = source->findItemPreferringCase (name);

        return record;
    }

    // Whether the kept record pointer still names this item.
    bool isRecordCurrent() const noexcept
    {
        return source != nullptr && source->holds (record) && record->name == name;
    }

    bool refersTo (const ContentItem& item) const noexcept { return item.source == source && item.name == name; }

    bool operator== (const ItemRef& other) const noexcept { return source == other.source && name == other.name; }
    bool operator!= (const ItemRef& other) const noexcept { return ! operator== (other); }

    ContentSource* source = nullptr;
    juce::String name;
    ContentItem* record = nullptr;
};
