/*
 * Keeps the ordered list of content sources and shows each as a row that switches it on or off.
 * The sources are plain pointers that are not deleted here, whereas the rows are owned and rebuilt
 * from the list after each addition or removal. Queries go through the sources in list order and
 * join their results. Changes are reported through callbacks, with content changes of the sources
 * passing through contentChanged first. State is saved in a ValueTree and matched to the sources
 * again by name.
 */
#include "browser/SourcesManager.h"

#include "browser/BrowserIcons.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"

namespace
{
// Whether the name is among the ";"-joined names. A name that holds ";"
// itself was split when saved: it counts when its pieces follow one another.
bool isAmongJoinedNames (const juce::String& name, const juce::StringArray& parts)
{
    // For a source named "A;B" and the saved text "Kits;A;B", the pieces A and B do not match at
    // position 0 but do at position 1, so the name counts as present.
    const auto pieces = juce::StringArray::fromTokens (name, ";", {});

    // The bound keeps start + piece inside parts; a name with more pieces than there are parts
    // cannot match.
    for (int start = 0; start + pieces.size() <= parts.size(); ++start)
    {
        auto matches = true;

        for (int piece = 0; piece < pieces.size() && matches; ++piece)
            matches = parts[start + piece] == pieces[piece];

        if (matches)
            return true;
    }

    return false;
}
} // namespace

//==============================================================================
SourcesManager::Item::Item (SourcesManager& owner, ContentSource& shownSource)
    : TextButtonWithIcon (
        shownSource.getName(),
        &BrowserIcons::get (shownSource.isReadOnly() ? BrowserIcons::Icon::factory : BrowserIcons::Icon::person)),
      manager (owner),
      source (shownSource)
{
    setToggleState (source.isEnabled(), juce::dontSendNotification);
    setWantsKeyboardFocus (false);
    // mouseUp sets the toggle state from the source's flag; if the button toggled itself as well,
    // the two could disagree.
    setClickingTogglesState (false);
    setIconWidthFactor (0.55f);

    for (auto id :
         { (int) juce::TextButton::buttonColourId, (int) juce::TextButton::buttonOnColourId,
           (int) DefaultLookAndFeel::buttonFrameOffColourId, (int) DefaultLookAndFeel::buttonFrameOnColourId })
        setColour (id, juce::Colours::transparentBlack);

    updateColours();
}

void SourcesManager::Item::updateColours()
{
    // While hovered, a row uses the accent colour for both toggle states; otherwise the text
    // colour tells an enabled source from a disabled one.
    if (hovered)
    {
        setColour (juce::TextButton::textColourOffId, theme->getColour (ThemeColour::accentText));
        setColour (juce::TextButton::textColourOnId, theme->getColour (ThemeColour::accentText));
    }
    else
    {
        setColour (juce::TextButton::textColourOffId, theme->getColour (ThemeColour::secondaryText));
        setColour (juce::TextButton::textColourOnId, theme->getColour (ThemeColour::text));
    }

    updateIconColours();
    repaint();
}

void SourcesManager::Item::mouseEnter (const juce::MouseEvent& event)
{
    TextButtonWithIcon::mouseEnter (event);

    if (isEnabled())
    {
        hovered = true;
        updateColours();
    }
}

void SourcesManager::Item::mouseExit (const juce::MouseEvent& event)
{
    TextButtonWithIcon::mouseExit (event);

    if (isEnabled())
    {
        hovered = false;
        updateColours();
    }
}

void SourcesManager::Item::mouseUp (const juce::MouseEvent& event)
{
    TextButtonWithIcon::mouseUp (event);

    if (! isEnabled())
        return;

    // JUCE's mouse-up event still carries the button that was released, so these tests tell a left
    // click from a right one.
    if (event.mods.isLeftButtonDown())
    {
        const auto nowOn = ! source.isEnabled();
        // The source is switched before the callback runs, so a listener that queries the sources
        // sees the new state.
        source.setEnabled (nowOn);
        setToggleState (nowOn, juce::dontSendNotification);
        auto& callback = nowOn ? manager.onSourceEnabled : manager.onSourceDisabled;

        if (callback)
            callback();
    }
    else if (event.mods.isRightButtonDown())
    {
        manager.showItemMenu (*this);
    }
}

void SourcesManager::Item::lookAndFeelChanged()
{
    TextButtonWithIcon::lookAndFeelChanged();
    updateColours();
}

//==============================================================================
SourcesManager::SourcesManager (ContentBrowserHost& browserHost) : host (browserHost)
{
    // The hook is looked up at the time of the call, so an owner may assign it after construction.
    contentChanged.callback = [this]
    {
        if (onSourceContentChanged)
            onSourceContentChanged();
    };
}

SourcesManager::~SourcesManager()
{
    // The callbacks installed in the sources capture this manager, so they are cleared before it
    // goes. Every source still listed therefore has to be alive at this point.
    for (auto* source : sources)
        detach (source);

    items.clear();
}

void SourcesManager::detach (ContentSource* source)
{
    source->onChanged = nullptr;
}

// Returns true only if the source was really added; null and duplicates are ignored.
bool SourcesManager::addSourceInternal (ContentSource* source)
{
    if (source == nullptr || sources.contains (source))
        return false;

    // Refreshed before the callback is installed, so this first load does not reach the manager as
    // a content change.
    source->refresh (false);
    source->onChanged = [this] { contentChanged.notify(); };

    // Taken only while the role is vacant: after removeSource has cleared it, the next writable
    // source to be added gets it, not one that is already listed.
    if (! source->isReadOnly() && firstWritableSource == nullptr)
        firstWritableSource = source;

    sources.add (source);
    return true;
}

void SourcesManager::addSources (const juce::Array<ContentSource*>& newSources)
{
    auto added = false;

    // The call stands to the left of the || on purpose: the other way round, it would be skipped
    // for each source after the first success.
    for (auto* source : newSources)
        added = addSourceInternal (source) || added;

    if (! added)
        return;

    // One rebuild and one callback serve the whole batch.
    rebuildItems();

    if (onSourcesAdded)
        onSourcesAdded();
}

void SourcesManager::addSource (ContentSource* source)
{
    addSources ({ source });
}

void SourcesManager::removeSource (ContentSource* source)
{
    if (source == nullptr || ! sources.contains (source))
        return;

    detach (source);
    sources.removeFirstMatchingValue (source);

    // Makes itemMenuResult ignore the choice if this source's menu is still open.
    if (menuSource == source)
        menuSource = nullptr;

    // The saving target stays the first writable source ever added, but it
    // must not outlive the source it names.
    if (firstWritableSource == source)
        firstWritableSource = nullptr;

    // The old row holds a reference to the removed source, so the rows are replaced before
    // listeners are told and before the caller can delete the source.
    rebuildItems();

    if (onSourceRemoved)
        onSourceRemoved();
}

void SourcesManager::setWidth (int newWidth)
{
    if (newWidth == width)
        return;

    width = newWidth;
    layoutItems();
}

void SourcesManager::rebuildItems()
{
    // Deletes every row, so a pointer to an Item does not survive adding or removing a source.
    items.clear();

    for (auto* source : sources)
        addAndMakeVisible (items.add (new Item (*this, *source)));

    layoutItems();
}

void SourcesManager::layoutItems()
{
    for (int index = 0; index < items.size(); ++index)
    {
        auto* item = items.getUnchecked (index);
        // Each row is only as wide as its content needs, while the manager itself takes the full
        // width.
        item->changeWidthToFitText (itemHeight);
        item->setTopLeftPosition (itemIndent, itemHeight * index);
    }

    setSize (width, itemHeight * items.size());
}

//==============================================================================
juce::Array<ContentItem*> SourcesManager::getAllItems() const
{
    juce::Array<ContentItem*> all;

    for (auto* source : sources)
        all.addArray (source->getItems());

    return all;
}

juce::Array<ContentItem*> SourcesManager::findItems (const FilterDesign& design, const juce::String& searchText,
                                                     bool favoritesOnly, bool pinnedOnly) const
{
    juce::Array<ContentItem*> found;

    for (auto* source : sources)
        found.addArray (source->findItems (design, searchText, favoritesOnly, pinnedOnly));

    return found;
}

juce::StringArray SourcesManager::getAllTags() const
{
    juce::StringArray tags;

    // Tags are compared with case, so "Bass" and "bass" both stay, and the result keeps the order
    // of first appearance.
    for (auto* source : sources)
        for (const auto& tag : source->getAllTags())
            tags.addIfNotAlreadyThere (tag, false);

    return tags;
}

void SourcesManager::renameTag (const juce::String& oldTag, const juce::String& newTag)
{
    for (auto* source : sources)
        source->renameTag (oldTag, newTag);
}

//==============================================================================
juce::ValueTree SourcesManager::createState() const
{
    return createStateOf (sources);
}

juce::ValueTree SourcesManager::createStateOf (const juce::Array<ContentSource*>& sourceList)
{
    juce::ValueTree root ("SourcesManager");
    juce::ValueTree children ("Sources");
    juce::StringArray active;

    for (auto* source : sourceList)
    {
        // Only enabled sources go into the joined names, but each source gets a child tree, so the
        // settings of a disabled one are saved too.
        if (source->isEnabled())
            active.add (source->getName());

        children.appendChild (source->createStateXml(), nullptr);
    }

    root.appendChild (children, nullptr);
    root.setProperty ("activeSources", active.joinIntoString (";"), nullptr);
    return root;
}

void SourcesManager::restoreState (const juce::ValueTree& tree)
{
    if (! tree.hasType ("SourcesManager"))
        return;

    restoreStateOf (sources, tree);

    // restoreStateOf changes the sources alone, so the rows are brought in line here. Neither
    // onSourceEnabled nor onSourceDisabled is called for a restored state.
    for (auto* item : items)
        item->setToggleState (item->getSource().isEnabled(), juce::dontSendNotification);
}

void SourcesManager::restoreStateOf (const juce::Array<ContentSource*>& sourceList, const juce::ValueTree& tree)
{
    if (! tree.hasType ("SourcesManager"))
        return;

    // A missing property reads as an empty string and gives no parts, so every source with a
    // non-empty name is then switched off.
    const auto parts = juce::StringArray::fromTokens (tree.getProperty ("activeSources").toString(), ";", {});

    for (auto* source : sourceList)
        source->setEnabled (isAmongJoinedNames (source->getName(), parts));

    // Without a "Sources" child this is an invalid tree with no children, and the loop does not
    // run.
    for (const auto& child : tree.getChildWithName ("Sources"))
    {
        if (! child.hasType ("ContentSource"))
            continue;

        const auto name = child.getProperty ("name").toString();

        // The saved state goes to the first source of that name; state for a name that is not in
        // the list is ignored.
        for (auto* source : sourceList)
            if (source->getName() == name)
            {
                source->restoreStateXml (child);
                break;
            }
    }
}

//==============================================================================
juce::PopupMenu SourcesManager::createItemMenu (ContentSource& source) const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (reloadId, "Reload");

    if (source.isLegacy())
        menu.addItem (removeId, "Remove");

    // Offered only for the source that firstWritableSource names, and only in developer mode.
    if (&source == firstWritableSource && host.isDeveloperMode())
        menu.addItem (rewriteId, "Rewrite");

    return menu;
}

void SourcesManager::showItemMenu (Item& item)
{
    // The menu is asynchronous and this method returns before a choice is made, so the source is
    // remembered here. The SafePointer turns null if the manager is deleted in the meantime.
    menuSource = &item.getSource();
    juce::Component::SafePointer<SourcesManager> safeThis (this);
    createItemMenu (item.getSource())
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&item),
                        [safeThis] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->itemMenuResult (result);
                        });
}

void SourcesManager::itemMenuResult (int result)
{
    // The source may have been removed while the menu was open.
    if (menuSource != nullptr && sources.contains (menuSource))
    {
        // A menu closed without a choice reports 0 and falls through to the default.
        switch (result)
        {
            case reloadId: menuSource->refresh (true); break;
            case removeId:
                // Removal is only requested here. The callback may lead back to removeSource,
                // which clears menuSource, so nothing uses the pointer afterwards.
                if (onRemoveRequested)
                    onRemoveRequested (menuSource);
                break;
            case rewriteId: menuSource->resaveAllItems(); break;
            default: break;
        }
    }

    for (auto* item : items)
        item->repaint();
}
