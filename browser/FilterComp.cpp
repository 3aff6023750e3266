/*
 * Shows a filter design as a column of framed groups, each with a wrapped flow of tag buttons that
 * can be on, off or mixed, and offers menus and prompts to edit that design. FilterComp owns the
 * design and the tag lists; the group views refer straight into the design's groups, so an edit to
 * groups or tags ends in rebuild(). A click travels from a tag button through
 * FilterComp::setTagState to onSelectionChanged, while lists set from outside travel through
 * configureGroup to the buttons. Menu and prompt answers arrive later; they change the design
 * first, then rebuild the views, then call the matching callback.
 */
#include "browser/FilterComp.h"

#include "browser/BrowserIcons.h"
#include "browser/BrowserStyle.h"
#include "framework/content/TagLists.h"
#include "framework/text/UniqueName.h"
#include "framework/threads/ThreadRole.h"
#include "gui/drawing/ColourContrast.h"
#include "gui/drawing/DrawingHelpers.h"

namespace
{
constexpr int tagHeight = 16;
// Row pitch, not row height: a tag is 16 high, which leaves a gap of 5 between rows.
constexpr int tagRowHeight = 21;
constexpr int groupSpacing = 10;
constexpr float mixedBarHeight = 3.0f;

void makeFramesTransparent (juce::Component& component)
{
    component.setColour (DefaultLookAndFeel::buttonFrameOffColourId, juce::Colours::transparentBlack);
    component.setColour (DefaultLookAndFeel::buttonFrameOnColourId, juce::Colours::transparentBlack);
}

// The state of a tag in lists: mixed before on, else off.
int stateIn (const juce::String& tag, const juce::StringArray& on, const juce::StringArray& mixed)
{
    // The numbers are used throughout: 0 is mixed, 1 is on, 2 is off. A tag found in both lists
    // gives 0, and one found in neither gives 2.
    return mixed.contains (tag) ? 0 : (on.contains (tag) ? 1 : 2);
}
} // namespace

//==============================================================================
FilterTagComp::FilterTagComp (FilterComp& ownerToUse, const juce::String& tag)
    : juce::TextButton (tag), owner (ownerToUse)
{
    // Clicking a tag must not pull the keyboard focus away from where the user is typing or
    // navigating.
    setWantsKeyboardFocus (false);
    makeFramesTransparent (*this);
    changedIcon = BrowserIcons::createCopy (BrowserIcons::Icon::asterisk, juce::Colours::white);
    lockedIcon = BrowserIcons::createCopy (BrowserIcons::Icon::banned, juce::Colours::white);
    // Both icons start hidden; updateIcons() decides when one shows.
    addChildComponent (*changedIcon);
    addChildComponent (*lockedIcon);
    // Sets the theme colours at once, without waiting for a change of look-and-feel.
    lookAndFeelChanged();
    // The icons lie on top of the button, so without this a click on one would not reach mouseUp()
    // here.
    changedIcon->setInterceptsMouseClicks (false, false);
    lockedIcon->setInterceptsMouseClicks (false, false);
    updateSize();
}

void FilterTagComp::updateSize()
{
    // The extra 12 pixels hold the icon, which starts at x 4 and is 8 wide; paintButton() trims
    // the same amount from the text area, so these numbers must change together.
    setSize (getBestWidthForHeight (tagHeight) + (showChangeMarks ? 12 : 0), tagHeight);
}

void FilterTagComp::setStates (int newState, int newInitialState)
{
    if (newState == state)
        return;

    state = newState;
    initialState = newInitialState;
    // What follows "off" in the click cycle: back to mixed for a tag that
    // started mixed, otherwise on.
    stateAfterOff = initialState == 2 ? 1 : initialState;
    updateIcons();
    repaint();
}

void FilterTagComp::setLocked (bool shouldBeLocked)
{
    locked = shouldBeLocked;
    updateIcons();
}

// Changes the width of the button, so whoever calls this has to lay out the group again, as
// updateTagButtons() does.
void FilterTagComp::setShowChangeMarks (bool shouldShow)
{
    if (shouldShow == showChangeMarks)
        return;

    showChangeMarks = shouldShow;
    updateSize();
    updateIcons();
}

void FilterTagComp::updateIcons()
{
    // Both icons share one area, so at most one may show: a locked tag shows the lock icon even if
    // its state differs from the initial one.
    lockedIcon->setVisible (showChangeMarks && locked);
    changedIcon->setVisible (showChangeMarks && ! locked && state != initialState);
}

// A right click asks the owner for the tag menu and leaves the state alone; other clicks step the
// state. A disabled tag does neither, and a locked tag or one with a negative state ignores the
// step but still gets its menu.
void FilterTagComp::mouseUp (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return juce::TextButton::mouseUp (event);

    if (event.mods.isRightButtonDown())
    {
        owner.showTagMenu (this);
    }
    else
    {
        if (locked || state < 0)
            return;

        // A tag that started mixed runs 0, 1, 2, 0. One that started on runs 1, 2, 1, and one that
        // started off runs 2, 1, 2, so mixed can be reached only where it was the starting point.
        state = state == 2 ? stateAfterOff : state + 1;
        repaint();
        updateIcons();
        // The owner is told last, because its callback may ask for getTagsInState(), which reads
        // the state held by the buttons rather than the lists.
        owner.setTagState (getButtonText(), state);
    }

    juce::TextButton::mouseUp (event);
}

// The area is fixed instead of following the button's width, as the icon sits in the 12 pixels
// that updateSize() adds on the left.
void FilterTagComp::resized()
{
    iconArea = { 4.0f, 4.0f, 8.0f, 8.0f };

    for (auto* icon : { changedIcon.get(), lockedIcon.get() })
        icon->setTransformToFit (iconArea, juce::RectanglePlacement::centred);
}

void FilterTagComp::lookAndFeelChanged()
{
    juce::TextButton::lookAndFeelChanged();
    // The tag text does not read on the accent of a tag that is on.
    setColour (buttonColourId, theme->getColour (ThemeColour::tagOff));
    setColour (buttonOnColourId, theme->getColour (ThemeColour::tagOn));
    setColour (textColourOffId, theme->getColour (ThemeColour::tagText));
    setColour (textColourOnId, ColourContrast::readableOn (theme->getColour (ThemeColour::tagOn),
                                                           theme->getColour (ThemeColour::tagText)));
}

// Any state other than 1 gets the "off" fill, including one that is not set yet. Disabled tags
// take their colours from the theme directly, as the button's own colour IDs hold just the enabled
// ones.
void FilterTagComp::paintButton (juce::Graphics& g, bool, bool down)
{
    const auto enabled = isEnabled();
    const auto offFill = enabled ? findColour (buttonColourId) : theme->getColour (ThemeColour::tagOffDisabled);
    const auto onFill = enabled ? findColour (buttonOnColourId) : theme->getColour (ThemeColour::tagOnDisabled);
    const auto off = DrawingHelpers::brighterIf (offFill, down);
    const auto on = DrawingHelpers::brighterIf (onFill, down);
    const auto bounds = getLocalBounds().toFloat();
    const auto cornerSize = BrowserStyle::frameCornerSize;

    g.setColour (state == 1 ? on : off);
    g.fillRoundedRectangle (bounds, cornerSize);

    // A mixed tag shows the "on" colour as a bar along its foot: the text
    // stays on the "off" fill, as no text colour reads on both fills.
    if (state == 0)
    {
        // At a height of 16 the bar runs from 13 to 16. Only its lower corners are rounded, to
        // follow the outline of the tag.
        const auto top = bounds.getHeight() - mixedBarHeight;
        juce::Path lower;
        lower.addRoundedRectangle (0.0f, top, bounds.getWidth(), mixedBarHeight, cornerSize, cornerSize, false, false,
                                   true, true);
        g.setColour (onFill);
        g.fillPath (lower);
    }

    const auto height = getHeight();
    const auto quarter = (int) (0.25f * (float) height);
    // With a height of 16 the text is inset by 4 on both sides; with change marks the left inset
    // becomes 12 to clear the icon.
    const auto left = showChangeMarks ? 12 : quarter;
    g.setColour (enabled ? findColour (state == 1 ? textColourOnId : textColourOffId)
                         : theme->getColour (ThemeColour::tagTextDisabled));
    g.setFont (getLookAndFeel().getTextButtonFont (*this, height));
    g.drawText (getButtonText(), getLocalBounds().withTrimmedLeft (left).withTrimmedRight (quarter),
                juce::Justification::centred, true);
}

//==============================================================================
FilterTagsOperatorComp::FilterTagsOperatorComp (FilterComp& ownerToUse, TagGroup& groupToSwitch)
    : owner (ownerToUse), group (groupToSwitch)
{
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
    lookAndFeelChanged();
    // No notification here, or building the view would run clicked() and report a change that no
    // user made. Any value of matchAll other than 1 reads as "Any".
    setToggleState (group.matchAll == 1, juce::dontSendNotification);
    updateText();
}

void FilterTagsOperatorComp::updateText()
{
    setButtonText (getToggleState() ? "All" : "Any");
    changeWidthToFitText (tagHeight);
}

void FilterTagsOperatorComp::lookAndFeelChanged()
{
    juce::TextButton::lookAndFeelChanged();
    setColour (juce::TextButton::textColourOffId, theme->getColour (ThemeColour::accentText));
    setColour (juce::TextButton::textColourOnId, theme->getColour (ThemeColour::accentText));
    setColour (juce::TextButton::buttonColourId, theme->getColour (ThemeColour::buttonBackground));
    setColour (juce::TextButton::buttonOnColourId, theme->getColour (ThemeColour::buttonBackground));
}

// The toggle state has already flipped when this runs. The result is written straight into the
// owner's design through the group reference, so no rebuild is needed before the callback.
void FilterTagsOperatorComp::clicked()
{
    group.matchAll = getToggleState() ? 1 : 0;
    updateText();

    if (owner.onOperatorChanged != nullptr)
        owner.onOperatorChanged();
}

//==============================================================================
FilterGroupComp::FilterGroupComp (FilterComp& ownerToUse, TagGroup& groupToShow)
    : owner (ownerToUse),
      group (groupToShow),
      titleLabel (groupToShow.name.isEmpty() ? juce::String ("Unassigned") : groupToShow.name),
      operatorButton (ownerToUse, groupToShow)
{
    // An empty name marks the group of unassigned tags. It gets a greyed title and keeps its icon
    // button hidden, which layout() uses to move the title to the left edge.
    if (group.name.isNotEmpty())
    {
        const auto icon = BrowserIcons::createCopy (owner.isProtectedGroup (group.name) ? BrowserIcons::Icon::factory
                                                                                        : BrowserIcons::Icon::person);
        // The button makes its own copies of the images, so the local icon may go at the end of
        // this block.
        iconButton.setImages (icon.get());

        for (const auto id :
             { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId })
            iconButton.setColour (id, juce::Colours::transparentBlack);

        makeFramesTransparent (iconButton);
        iconButton.setClickingTogglesState (false);
        iconButton.setWantsKeyboardFocus (false);
        iconButton.setEdgeIndent (4);
        addAndMakeVisible (iconButton);
    }
    else
    {
        addChildComponent (iconButton);
        titleLabel.setEnabled (false);
    }

    titleLabel.onClick = [this] { owner.showGroupMenu (*this); };
    // The title is the way into the group menu, so a group that is not editable offers no menu at
    // all.
    titleLabel.clickable = editable;
    addAndMakeVisible (titleLabel);

    operatorButton.setLookAndFeel (&tagButtonLAF);
    addChildComponent (operatorButton);

    createTagButtons();
    lookAndFeelChanged();
}

// Clears each use of tagButtonLAF before the members are destroyed, since a component must not
// outlive the look-and-feel it points to. The pending update goes first, so that no rebuild of the
// buttons can reach a view that is going away.
FilterGroupComp::~FilterGroupComp()
{
    cancelPendingUpdate();
    operatorButton.setLookAndFeel (nullptr);

    for (auto* button : tagButtons)
        button->setLookAndFeel (nullptr);
}

// Builds one button for each tag of the group, in the group's order. The new buttons know nothing
// of the tag lists; in FilterComp::rebuild() the call to configureGroup() that follows gives them
// their states.
void FilterGroupComp::createTagButtons()
{
    for (auto* button : tagButtons)
        button->setLookAndFeel (nullptr);

    tagButtons.clear();

    for (const auto& tag : group.tags)
    {
        auto* button = tagButtons.add (new FilterTagComp (owner, tag));
        button->setLookAndFeel (&tagButtonLAF);
        // The best width depends on the font, which comes from the look-and-feel set just above,
        // so the size worked out in the constructor has to be taken again.
        button->updateSize();
        addAndMakeVisible (button);
    }

    layout();
}

void FilterGroupComp::handleAsyncUpdate()
{
    createTagButtons();
}

void FilterGroupComp::setWidth (int newWidth)
{
    if (newWidth == width)
        return;

    width = newWidth;
    layout();
}

void FilterGroupComp::setEditable (bool shouldBeEditable)
{
    if (shouldBeEditable == editable)
        return;

    editable = shouldBeEditable;
    titleLabel.clickable = editable;
    titleLabel.repaint();
    layout();
}

void FilterGroupComp::setOperatorVisible (bool shouldShow)
{
    // With a single tag, "All" and "Any" ask for the same thing, so the choice is offered from two
    // tags on.
    operatorButton.setVisible (shouldShow && group.tags.size() >= 2);
}

void FilterGroupComp::updateTagButtons (bool enabled, bool marks, const juce::StringArray& on,
                                        const juce::StringArray& mixed, const juce::StringArray& lockedTags,
                                        const juce::StringArray& initialOn, const juce::StringArray& initialMixed)
{
    for (auto* button : tagButtons)
    {
        const auto& tag = button->getButtonText();
        button->setShowChangeMarks (marks);
        button->setEnabled (enabled);
        button->setStates (stateIn (tag, on, mixed), stateIn (tag, initialOn, initialMixed));
        button->setLocked (lockedTags.contains (tag));
    }

    // Change marks make each tag 12 wider or narrower, which can move the points where rows wrap.
    layout();
}

juce::StringArray FilterGroupComp::getTagsInState (int state) const
{
    juce::StringArray tags;

    for (const auto* button : tagButtons)
        if (button->getState() == state)
            tags.add (button->getButtonText());

    return tags;
}

FilterTagComp* FilterGroupComp::findTagButton (const juce::String& tag) const
{
    for (auto* button : tagButtons)
        if (button->getButtonText() == tag)
            return button;

    return nullptr;
}

void FilterGroupComp::lookAndFeelChanged()
{
    // There is no image for the unassigned group, so nothing is recoloured there.
    if (auto* image = iconButton.getNormalImage())
    {
        const auto colour = theme->getColour (ThemeColour::text);
        // Recolouring works by swapping the colour applied last for the new one. iconColour must
        // therefore keep matching what the image holds, or the next theme change would find
        // nothing to replace.
        image->replaceColour (iconColour, colour);
        iconColour = colour;
    }
}

void FilterGroupComp::paint (juce::Graphics& g)
{
    g.setColour (theme->getColour (ThemeColour::line));
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (BrowserStyle::frameLineThickness * 0.5f),
                            BrowserStyle::frameCornerSize, BrowserStyle::frameLineThickness);
}

// Places title, icon, operator button and tags for the current width, then sets the height to fit.
// That resize reaches FilterComp::childBoundsChanged(), which moves the groups below.
void FilterGroupComp::layout()
{
    const auto margin = iconButton.getEdgeIndent();
    // With an indent of 4 the button starts at x 3 and the picture inside it at x 7.
    iconButton.setBounds (7 - margin, margin, 17, 17);

    operatorButton.changeWidthToFitText (tagHeight);
    operatorButton.setTopRightPosition (width - margin, margin);

    const auto titleX = iconButton.isVisible() ? 16 : 0;
    // The operator button's width is kept free even while that button is hidden, so showing it
    // does not shift or cover the title.
    titleLabel.setBounds (titleX, margin, width - titleX - operatorButton.getWidth() - 7, 17);

    auto x = 5;
    auto y = titleLabel.getBottom() + 5;

    for (auto* button : tagButtons)
    {
        button->updateSize();

        // A tag too wide for a row is cut to fit one exactly: at width 200 it becomes 190 and
        // spans 5 to 195. Uncut, it would fail the wrap test below even at the start of a row and
        // leave that row empty.
        if (button->getWidth() >= width - 10)
            button->setSize (width - 10, button->getHeight());

        // At width 200 the limit is 195. Tags of 90, 80 and 40 go to x 5 and x 100, and the third,
        // which would end at 225, wraps to x 5 on the next row.
        if (x + button->getWidth() > width - 5)
        {
            x = 5;
            y += tagRowHeight;
        }

        button->setTopLeftPosition (x, y);
        x = button->getRight() + 5;
    }

    // With a title ending at 21, an empty group is 26 high, one row of tags makes it 47 and two
    // rows 68.
    setSize (width, tagButtons.isEmpty() ? titleLabel.getBottom() + 5 : y + tagRowHeight);
}

//==============================================================================
FilterComp::FilterComp() = default;

FilterComp::~FilterComp() = default;

// The unassigned group, whose name is empty, counts as protected along with the built-in ones, so
// it can't be renamed, removed or moved.
bool FilterComp::isProtectedGroup (const juce::String& groupName) const
{
    return groupName.isEmpty() || builtInDesign.findGroup (groupName) != nullptr;
}

bool FilterComp::isProtectedTag (const juce::String& tag) const
{
    return builtInDesign.getAllTags().contains (tag);
}

void FilterComp::setDesign (const FilterDesign& newDesign)
{
    ThreadRole::assertMessageThread();

    // An equal design keeps the present views, which spares a full rebuild.
    if (newDesign.equals (design))
        return;

    design = newDesign;
    rebuild();
}

// Has to follow each change to the groups or tags of the design, because the views refer into
// design.groups and would otherwise show, or write to, entries that have moved or gone. The tag
// lists are kept by name in this class, so a new button for the same tag gets its state back.
void FilterComp::rebuild()
{
    groupComps.clear();

    // The reference must not become a copy: the operator button writes matchAll through it.
    for (auto& group : design.groups)
    {
        auto* groupComp = groupComps.add (new FilterGroupComp (*this, group));
        configureGroup (*groupComp);
        addAndMakeVisible (groupComp);
    }

    layout();
}

// Pushes all settings held here into one group view. It is used both for a new view and after a
// setting changes, so a new setting for groups belongs here to survive a rebuild.
void FilterComp::configureGroup (FilterGroupComp& groupComp)
{
    groupComp.setEditable (editable && ! isProtectedGroup (groupComp.getGroup().name));
    groupComp.updateTagButtons (tagsEnabled, showChangeMarks, onTags, mixedTags, lockedTags, initialOnTags,
                                initialMixedTags);
    groupComp.setOperatorVisible (showOperators);
}

void FilterComp::configureGroups()
{
    for (auto* groupComp : groupComps)
        configureGroup (*groupComp);

    layout();
}

void FilterComp::layout()
{
    // Resizing a group calls childBoundsChanged(), which would start another layout in the middle
    // of this one. The guard puts the old value back on leaving.
    const juce::ScopedValueSetter<bool> guard (layingOut, true);
    auto y = 0;

    for (auto* groupComp : groupComps)
    {
        // The width comes first, as the height read below depends on how the tags wrap. Groups 47
        // and 26 high go to y 0 and 57, and the total is 93, with the spacing after the last group
        // included.
        groupComp->setWidth (width);
        groupComp->setTopLeftPosition (0, y);
        y += groupComp->getHeight() + groupSpacing;
    }

    setSize (width, y);
}

// Catches a group that changes its own height, for instance after handleAsyncUpdate(), and moves
// the others to suit.
void FilterComp::childBoundsChanged (juce::Component*)
{
    if (! layingOut)
        layout();
}

void FilterComp::setWidth (int newWidth)
{
    width = newWidth;
    layout();
}

void FilterComp::setEditable (bool shouldBeEditable)
{
    if (shouldBeEditable == editable)
        return;

    editable = shouldBeEditable;
    configureGroups();
}

void FilterComp::setShowOperators (bool shouldShow)
{
    showOperators = shouldShow;
    configureGroups();
}

void FilterComp::setTagLists (bool enabled, bool marks, const juce::StringArray& on, const juce::StringArray& mixed,
                              const juce::StringArray& locked)
{
    tagsEnabled = enabled;
    showChangeMarks = marks;
    // Current and initial lists start out equal. From here on setTagState() and selectTag() alter
    // just the current ones, and configureGroup() hands both to the buttons.
    initialOnTags = onTags = on;
    initialMixedTags = mixedTags = mixed;
    lockedTags = locked;
    configureGroups();
}

// Takes over a state that the tag button has already applied to itself, so no view is refreshed
// here. The tag ends up in at most one of the two lists, and "off" means it is in neither. Any
// other number leaves the lists alone, yet the callback still runs.
void FilterComp::setTagState (const juce::String& tag, int state)
{
    if (state == 2)
    {
        onTags.removeString (tag, true);
        mixedTags.removeString (tag, true);
    }
    else if (state == 1)
    {
        onTags.addIfNotAlreadyThere (tag);
        mixedTags.removeString (tag, true);
    }
    else if (state == 0)
    {
        onTags.removeString (tag, true);
        mixedTags.addIfNotAlreadyThere (tag);
    }

    if (onSelectionChanged != nullptr)
        onSelectionChanged();
}

// Turns a tag on from code. Unlike a click this does not call onSelectionChanged, so the caller
// has to act on the change itself. A tag that no group holds is still added to the list.
void FilterComp::selectTag (const juce::String& tag)
{
    if (onTags.contains (tag))
        return;

    onTags.add (tag);

    for (auto* groupComp : groupComps)
    {
        if (groupComp->getGroup().tags.contains (tag))
        {
            configureGroup (*groupComp);
            break;
        }
    }
}

// Reads the buttons, not the lists, so the result follows the order of the groups and leaves out
// listed tags that the design does not show.
juce::StringArray FilterComp::getTagsInState (int state) const
{
    juce::StringArray tags;

    for (const auto* groupComp : groupComps)
        tags.addArray (groupComp->getTagsInState (state));

    return tags;
}

void FilterComp::showTagMenu (FilterTagComp* tagButton)
{
    if (! tagMenus || tagButton == nullptr)
        return;

    // The name is copied because the menu answers later, when a rebuild may have deleted the
    // button. For the same reason the callback checks that this component still exists.
    const auto tag = tagButton->getButtonText();
    auto menu = createTagMenu (tag);
    menu.setLookAndFeel (&getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (tagButton),
                        [safeThis = juce::Component::SafePointer<FilterComp> (this), tag] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->handleTagMenuResult (tag, result);
                        });
}

void FilterComp::showGroupMenu (FilterGroupComp& groupComp)
{
    const auto groupName = groupComp.getGroup().name;
    auto menu = createGroupMenu (groupName);
    menu.setLookAndFeel (&getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&groupComp.getTitleLabel()),
                        [safeThis = juce::Component::SafePointer<FilterComp> (this), groupName] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->handleGroupMenuResult (groupName, result);
                        });
}

// Builds the menu from the first group that holds the tag. Built-in tags see the items greyed out,
// and "Move to" lists named groups of the user's own other than the current one.
juce::PopupMenu FilterComp::createTagMenu (const juce::String& tag) const
{
    const auto isProtected = isProtectedTag (tag);
    const TagGroup* current = nullptr;

    for (const auto& group : design.groups)
    {
        if (group.tags.contains (tag))
        {
            current = &group;
            break;
        }
    }

    const auto builtInNames = builtInDesign.getGroupNames();
    juce::PopupMenu moveTo;

    for (int i = 0; i < design.groups.size(); ++i)
    {
        const auto& name = design.groups.getReference (i).name;

        if (name.isNotEmpty() && (current == nullptr || name != current->name) && ! builtInNames.contains (name))
            moveTo.addItem (firstMoveToItemId + i, name);
    }

    juce::PopupMenu menu;
    menu.addItem (renameItemId, "Rename", ! isProtected);
    menu.addSubMenu ("Move to", moveTo, ! isProtected && moveTo.getNumItems() > 0);
    menu.addItem (removeItemId, "Remove", ! isProtected && current != nullptr && current->name.isNotEmpty());
    return menu;
}

void FilterComp::handleTagMenuResult (const juce::String& tag, int result)
{
    // Stays empty when the tag is removed from its group, and onTagMoved then receives that empty
    // name.
    juce::String target;

    if (result == renameItemId)
    {
        if (design.getAllTags().contains (tag) && ! isProtectedTag (tag))
            showPrompt (renameTagPrompt, "Rename Tag", "Enter new name:", tag, design.getAllTags(),
                        "Tag already exists.", true);

        return;
    }

    if (result == removeItemId)
    {
        if (! design.moveTag (tag, nullptr))
            return;
    }
    else if (result >= firstMoveToItemId && result - firstMoveToItemId < design.groups.size())
    {
        // The design may have changed while the menu was open, so the index is checked against the
        // present size and the target is tested for protection again.
        target = design.groups.getReference (result - firstMoveToItemId).name;

        if (isProtectedGroup (target) || ! design.moveTag (tag, &target))
            return;
    }
    else
    {
        return;
    }

    rebuild();

    if (onTagMoved != nullptr)
        onTagMoved (*this, tag, target);
}

juce::PopupMenu FilterComp::createGroupMenu (const juce::String& groupName) const
{
    const auto isProtected = isProtectedGroup (groupName);
    const auto index = design.getGroupNames().indexOf (groupName);
    const auto* group = design.findGroup (groupName);
    auto lastMovable = design.groups.size() - 1;

    // A trailing unassigned group stays last. With six groups of which the last has no name,
    // lastMovable is 4, so index 3 can move down and index 4 can't.
    if (! design.groups.isEmpty() && design.groups.getLast().name.isEmpty())
        --lastMovable;

    juce::PopupMenu menu;
    menu.addItem (addTagItemId, "Add tag", ! isProtected);
    menu.addSeparator();
    menu.addItem (renameItemId, "Rename", ! isProtected);
    menu.addItem (removeItemId, "Remove", ! isProtected && group != nullptr && group->tags.isEmpty());
    menu.addSeparator();
    // The check takes the built-in groups to come first. With three of them, index 3 is the first
    // group of the user's own and can't go higher, while index 4 can.
    menu.addItem (moveUpItemId, "Move up", ! isProtected && index > builtInDesign.groups.size());
    menu.addItem (moveDownItemId, "Move down", ! isProtected && index >= 0 && index < lastMovable);
    return menu;
}

void FilterComp::handleGroupMenuResult (const juce::String& groupName, int result)
{
    if (result == renameItemId || result == addTagItemId)
    {
        // Looked up again by name, as the group may have been renamed or removed while the menu
        // was open.
        const auto* group = design.findGroup (groupName);

        if (group == nullptr || isProtectedGroup (groupName))
            return;

        // The "New Tag" prompt returns just its text, so the group it is meant for is remembered
        // here until applyPrompt() reads it. Renaming needs no such note: the old name comes back
        // as the prompt's initial text.
        menuGroupName = group->name;

        if (result == renameItemId)
            showPrompt (renameGroupPrompt, "Rename group", "Enter new name:", group->name, design.getGroupNames(),
                        "Group already exists.", false);
        else
            showPrompt (addTagPrompt, "New Tag", "Enter name:", makeUniqueName (design.getAllTags(), "My Tag"),
                        design.getAllTags(), "Tag already exists.", true);
    }
    else if (result == removeItemId)
    {
        if (design.removeGroupIfEmpty (groupName))
        {
            rebuild();

            if (onGroupRemoved != nullptr)
                onGroupRemoved (*this, groupName);
        }
    }
    else if (result == moveUpItemId || result == moveDownItemId)
    {
        if (design.moveGroup (groupName, result == moveUpItemId ? -1 : 1))
        {
            rebuild();

            if (onGroupMoved != nullptr)
                onGroupMoved (*this, groupName);
        }
    }
}

void FilterComp::showNewGroupPrompt()
{
    ThreadRole::assertMessageThread();
    const auto names = design.getGroupNames();
    showPrompt (newGroupPrompt, "New Group", "Enter name:", makeUniqueName (names, "My Group"), names,
                "Group already exists.", false);
}

// Keeps one window for each kind of prompt, so opening one replaces an earlier one of the same
// kind. The initial text matters beyond display, as the rename branches of applyPrompt() use it as
// the old name.
void FilterComp::showPrompt (PromptKind kind, const juce::String& title, const juce::String& message,
                             const juce::String& initialText, const juce::StringArray& existingNames,
                             const juce::String& refusalText, bool refuseColons)
{
    prompts[kind].reset();
    prompts[kind] = Norvik::InputTextWindow::show (this, title, message, initialText, existingNames, refusalText, false,
                                                   std::make_unique<TagAndGroupNamesInputFilter>(), nullptr);

    // Stored tag lists read ":" as a group separator, so a tag holding one
    // would come back cut and take the tags stored before it along.
    if (refuseColons)
        prompts[kind]->setRefusalCheck ([existingNames, initialText] (const juce::String& text)
                                        { return getTagNameRefusal (text, existingNames, initialText); });
}

// Finds the kind of prompt by comparing window pointers; a null or unknown window is ignored.
void FilterComp::alertWindowResult (Norvik::AlertWindow* window, int code)
{
    for (int kind = 0; kind < numPromptKinds; ++kind)
    {
        if (window == nullptr || prompts[kind].get() != window)
            continue;

        // The window touches nothing of itself after answering, so it may go here.
        const std::unique_ptr<Norvik::InputTextWindow> prompt (std::move (prompts[kind]));

        // The slot in prompts is already empty here, so a callback that opens a prompt of the same
        // kind does not destroy the window whose texts are being used.
        if (code == Norvik::AlertWindow::okResult && prompt->isTextAcceptable())
            applyPrompt ((PromptKind) kind, prompt->getInitialText(), prompt->getText());

        // Runs for a cancelled prompt as well, since the window held the keyboard focus in either
        // case.
        grabKeyboardFocus();
        return;
    }
}

void FilterComp::applyPrompt (PromptKind kind, const juce::String& initialText, const juce::String& text)
{
    if (kind == newGroupPrompt)
    {
        // The names were checked against the list from when the prompt opened, and the design may
        // have gained this group since.
        if (design.findGroup (text) != nullptr)
            return;

        design.addGroup (text, {}, 0);
        rebuild();

        if (onGroupAdded != nullptr)
            onGroupAdded (*this);
    }
    else if (kind == addTagPrompt)
    {
        // The typed text goes through parseTagList() before it is added, but the callback receives
        // it as typed. If the design refuses the change, there is no rebuild and no callback; the
        // rename branches below work the same way.
        if (design.addTagsToGroup (parseTagList (text), menuGroupName))
        {
            rebuild();

            if (onTagsAdded != nullptr)
                onTagsAdded (*this, text);
        }
    }
    else if (kind == renameGroupPrompt)
    {
        if (design.renameGroup (initialText, text))
        {
            rebuild();

            if (onGroupRenamed != nullptr)
                onGroupRenamed (*this, initialText, text);
        }
    }
    else if (kind == renameTagPrompt)
    {
        if (design.renameTag (initialText, text))
        {
            rebuild();

            if (onTagRenamed != nullptr)
                onTagRenamed (*this, initialText, text);
        }
    }
}
