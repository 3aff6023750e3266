#pragma once

#include "browser/ContentBrowserHost.h"
#include "framework/content/AsyncNotification.h"
#include "framework/content/ContentSource.h"
#include "gui/theme/GlobalGuiTheme.h"
#include "gui/widgets/TextButtonWithIcon.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The browser's list of the content sources of its type, one switch per
// source (a click turns the source's items on or off in the results), with a
// menu per source ("Reload", "Remove" for imported legacy banks, "Rewrite"
// for the first writable source in developer mode). It forwards item and tag
// queries to every source and keeps which sources are on, by name, in the
// browser's state.
//
// It owns no source. It sets each source's change callback while the source
// is listed and clears it again on removal and in its destructor, so a
// source that outlives the manager never calls into it. Message thread only.
class SourcesManager : public juce::Component
{
public:
    static constexpr int itemHeight = 20;
    static constexpr int itemIndent = 5;

    enum MenuIds
    {
        reloadId = 1,
        removeId = 2,
        rewriteId = 3
    };

    // One switch: the source's name with a factory or user icon.
    class Item : public TextButtonWithIcon
    {
    public:
        Item (SourcesManager& owner, ContentSource& shownSource);

        ContentSource& getSource() const noexcept { return source; }
        void updateColours();

        void mouseEnter (const juce::MouseEvent& event) override;
        void mouseExit (const juce::MouseEvent& event) override;
        void mouseUp (const juce::MouseEvent& event) override;
        void lookAndFeelChanged() override;

    private:
        SourcesManager& manager;
        ContentSource& source;
        SharedGuiTheme theme;
        bool hovered = false;
    };

    explicit SourcesManager (ContentBrowserHost& host);
    ~SourcesManager() override;

    std::function<void()> onSourcesAdded, onSourceRemoved, onSourceEnabled, onSourceDisabled, onSourceContentChanged;
    std::function<void (ContentSource*)> onRemoveRequested;

    void addSources (const juce::Array<ContentSource*>& newSources);
    void addSource (ContentSource* source);
    void removeSource (ContentSource* source);
    void setWidth (int newWidth);

    juce::Array<ContentItem*> getAllItems() const;
    juce::Array<ContentItem*> findItems (const FilterDesign& design, const juce::String& searchText, bool favoritesOnly,
                                         bool pinnedOnly) const;
    juce::StringArray getAllTags() const;
    void renameTag (const juce::String& oldTag, const juce::String& newTag);

    juce::ValueTree createState() const;
    void restoreState (const juce::ValueTree& tree);
    /** What createState gives and restoreState sets for these sources,
        without a sources list (a browser whose panes are not built). */
    static juce::ValueTree createStateOf (const juce::Array<ContentSource*>& sourceList);
    static void restoreStateOf (const juce::Array<ContentSource*>& sourceList, const juce::ValueTree& tree);

    void showItemMenu (Item& item);
    // The menu of the source as it would open.
    juce::PopupMenu createItemMenu (ContentSource& source) const;
    void itemMenuResult (int result);

    const juce::Array<ContentSource*>& getSources() const noexcept { return sources; }
    ContentSource* getFirstWritableSource() const noexcept { return firstWritableSource; }
    int getNumItems() const noexcept { return items.size(); }
    Item* getItem (int index) const noexcept { return items[index]; }

private:
    bool addSourceInternal (ContentSource* source);
    void detach (ContentSource* source);
    void rebuildItems();
    void layoutItems();

    ContentBrowserHost& host;
    int width = 0;
    juce::Array<ContentSource*> sources;
    juce::OwnedArray<Item> items;
    ContentSource* firstWritableSource = nullptr;
    ContentSource* menuSource = nullptr;
    AsyncNotification contentChanged;

    JUCE_DECLARE_NON_COPYABLE (SourcesManager)
};
