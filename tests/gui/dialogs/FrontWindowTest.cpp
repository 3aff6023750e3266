/*
 * Shows components on an owner through FrontWindow and checks where they land, when they are taken
 * off and what their callers hear. The mode given to show decides how an entry behaves: a
 * transient one closes on an outside click or when another transient appears, while modal and
 * covered ones bring in a cover just below the topmost of them. Each entry leaves the owner's list
 * once, whether by remove, by hiding, by a click or by deletion of the component. The tests own
 * the components through unique_ptr, so FrontWindow may not delete them and must cope when they
 * vanish.
 */
#include "gui/dialogs/FrontWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace FrontWindowTest
{

namespace
{
struct Owner : juce::Component, FrontWindow
{
    Owner() : FrontWindow (static_cast<juce::Component&> (*this)) { setSize (400, 300); }
};

// Notes each hidden component with the component whose click closed it, or null when no click did.
struct RecordingCaller : juce::Component, FrontWindow::Callback
{
    void frontComponentHidden (juce::Component* hidden, juce::Component* clicked) override
    {
        // Recorded before onHidden runs, because that function may delete the component. The
        // stored pointers are only compared afterwards, not followed.
        calls.push_back ({ hidden, clicked });

        if (onHidden)
            onHidden (hidden);
    }

    std::vector<std::pair<juce::Component*, juce::Component*>> calls;
    std::function<void (juce::Component*)> onHidden;
};

// The component starts without a parent and not yet visible. The caller keeps ownership and has to
// outlive or remove its entry.
std::unique_ptr<juce::Component> box (int w = 40, int h = 20)
{
    auto component = std::make_unique<juce::Component>();
    component->setSize (w, h);
    return component;
}

// Higher indices lie further in front, and -1 means that the component is no child of the owner.
int indexOfChild (juce::Component& owner, juce::Component* child)
{
    return owner.getIndexOfChildComponent (child);
}

} // namespace

TEST (FrontWindow, ShowRelativeTakesTheAnchorPointThenTheComponentsOwnPointInsideTheOwner)
{
    Owner owner;
    auto anchor = box (100, 50);
    anchor->setTopLeftPosition (50, 60);
    owner.addAndMakeVisible (*anchor);

    struct Case
    {
        int anchorFlags, ownFlags;
        juce::Point<int> offset, expected;
    };

    // The anchor covers x 50 to 150 and y 60 to 110, and the box is 40 by 20. Bottom left with
    // offset 2 gives y 110 + 2 = 112. Centred gives 100 - 20 = 80 and 85 - 10 = 75. The anchor's
    // top right (150, 60) less the whole box gives (110, 40). The far offset is limited to 400 -
    // 40 and 300 - 20.
    const Case cases[] = {
        { juce::Justification::topLeft, juce::Justification::topLeft, {}, { 50, 60 } },
        { juce::Justification::bottomLeft, juce::Justification::topLeft, { 0, 2 }, { 50, 112 } },
        { juce::Justification::centred, juce::Justification::centred, {}, { 80, 75 } },
        { juce::Justification::topRight, juce::Justification::bottomRight, {}, { 110, 40 } },
        // Pushed back inside the owner.
        { juce::Justification::topLeft, juce::Justification::topLeft, { 500, 500 }, { 360, 280 } },
    };

    for (const auto& c : cases)
    {
        auto shown = box();
        owner.showRelative (nullptr, shown.get(), anchor.get(), FrontWindow::AnchorFlags (c.anchorFlags),
                            FrontWindow::OwnFlags (c.ownFlags), c.offset, FrontWindow::plainMode);
        EXPECT_EQ (shown->getPosition(), c.expected) << c.anchorFlags << " " << c.ownFlags;
        owner.remove (shown.get());
    }

    // A scaled component is placed by its scaled size, in its own units.
    auto scaled = box (40, 20);
    scaled->setTransform (juce::AffineTransform::scale (2.0f));
    // Without an anchor the component is centred. At scale 2 the owner measures 200 by 150 in the
    // component's units, so the position is (80, 65).
    owner.show (nullptr, scaled.get(), FrontWindow::plainMode);
    EXPECT_EQ (scaled->getPosition(), juce::Point<int> ((200 - 40) / 2, (150 - 20) / 2));
    owner.hideAll();
}

TEST (FrontWindow, TransientComponentsCloseOnAnotherTransientAndOnOutsideClicksOnly)
{
    Owner owner;
    RecordingCaller caller;
    auto first = box(), second = box(), inside = box (5, 5), elsewhere = box();
    first->addAndMakeVisible (*inside);
    owner.addAndMakeVisible (*elsewhere);

    owner.show (&caller, first.get(), FrontWindow::transientMode);
    // Showing the same component again in the same mode adds no second entry.
    owner.show (&caller, first.get(), FrontWindow::transientMode);
    EXPECT_EQ (owner.getNumEntries(), 1);

    owner.show (&caller, second.get(), FrontWindow::transientMode);
    ASSERT_EQ (caller.calls.size(), 1u);
    // The clicked component is null, since the second transient closed the first and no mouse was
    // involved.
    EXPECT_EQ (caller.calls[0], std::make_pair (first.get(), (juce::Component*) nullptr));
    EXPECT_FALSE (first->isVisible());
    EXPECT_EQ (first->getParentComponent(), nullptr);

    // A plain window below the transient ones stays on any click.
    auto plain = box();
    owner.remove (second.get());
    owner.show (nullptr, plain.get(), FrontWindow::plainMode);
    owner.show (&caller, first.get(), FrontWindow::transientMode);
    // Listening starts only on a later turn of the message loop, so a click still being handled
    // while show runs does not count as an outside click.
    EXPECT_FALSE (owner.isListeningForOutsideClicks());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (owner.isListeningForOutsideClicks());

    caller.calls.clear();
    // A click on a child counts as inside just like one on the component itself, so the transient
    // stays and no callback comes.
    owner.handleMouseDown (inside.get());
    owner.handleMouseDown (first.get());
    EXPECT_TRUE (owner.containsComponent (first.get(), FrontWindow::transientMode));
    EXPECT_TRUE (caller.calls.empty());

    owner.handleMouseDown (elsewhere.get());
    EXPECT_FALSE (owner.containsComponent (first.get(), FrontWindow::transientMode));
    ASSERT_EQ (caller.calls.size(), 1u);
    EXPECT_EQ (caller.calls[0], std::make_pair (first.get(), elsewhere.get()));
    EXPECT_TRUE (owner.containsComponent (plain.get(), FrontWindow::plainMode));
    // The plain window is still listed, but it needs no outside clicks, so listening ends with the
    // last transient.
    EXPECT_FALSE (owner.isListeningForOutsideClicks());
    owner.hideAll();
}

TEST (FrontWindow, CoverStaysBelowTheTopMostCoveredWindowWhileAnyRemains)
{
    Owner owner;
    auto lower = box(), upper = box(), plain = box();
    // The cover exists before anything is shown. It becomes a child of the owner only while a
    // modal or covered entry is listed.
    auto& cover = owner.getCover();

    owner.show (nullptr, lower.get(), FrontWindow::modalMode);
    owner.show (nullptr, upper.get(), FrontWindow::coveredMode);
    owner.show (nullptr, plain.get(), FrontWindow::plainMode);
    // The plain window in front does not draw the cover up: it lies directly behind the upper box,
    // and after that box goes, directly behind the lower one.
    EXPECT_EQ (indexOfChild (owner, &cover) + 1, indexOfChild (owner, upper.get()));

    owner.remove (upper.get());
    ASSERT_EQ (cover.getParentComponent(), &owner);
    EXPECT_TRUE (cover.isVisible());
    EXPECT_EQ (indexOfChild (owner, &cover) + 1, indexOfChild (owner, lower.get()));
    EXPECT_EQ (cover.getBounds(), owner.getLocalBounds());

    // Deleting the last covered window takes the cover away.
    lower.reset();
    EXPECT_EQ (owner.getNumEntries(), 1);
    EXPECT_EQ (cover.getParentComponent(), nullptr);
    owner.hideAll();
}

TEST (FrontWindow, CallbackMayDeleteTheHiddenComponentAndHidingItselfDoesNotReenter)
{
    Owner owner;
    RecordingCaller caller;
    auto shown = box();
    // Captures the unique_ptr by reference, so the component dies in the middle of remove, which
    // must not touch it once the callback has run.
    caller.onHidden = [&shown] (juce::Component* hidden)
    {
        if (hidden == shown.get())
            shown.reset();
    };

    owner.show (&caller, shown.get(), FrontWindow::modalMode);
    EXPECT_TRUE (owner.remove (shown.get()));
    EXPECT_EQ (shown, nullptr);
    EXPECT_EQ (caller.calls.size(), 1u);
    EXPECT_EQ (owner.getNumEntries(), 0);

    // Hiding a shown component takes it off once, with one callback.
    auto second = box();
    caller.onHidden = nullptr;
    caller.calls.clear();
    owner.show (&caller, second.get(), FrontWindow::modalMode);
    // Hiding from outside triggers the removal, and the removal must not answer its own visibility
    // change with a second callback. Afterwards the entry is gone, so remove returns false.
    second->setVisible (false);
    EXPECT_EQ (caller.calls.size(), 1u);
    EXPECT_EQ (owner.getNumEntries(), 0);
    EXPECT_FALSE (owner.remove (second.get()));
}

TEST (FrontWindow, SameComponentTwiceNeedsAnotherModeAndFindForWalksParents)
{
    Owner owner;
    auto shown = box(), child = box();
    shown->addAndMakeVisible (*child);
    owner.show (nullptr, shown.get(), FrontWindow::plainMode);
    owner.show (nullptr, shown.get(), FrontWindow::plainMode);
    // Entries are told apart by component and mode together, which makes two here.
    owner.show (nullptr, shown.get(), FrontWindow::modalMode);
    EXPECT_EQ (owner.getNumEntries(), 2);
    EXPECT_EQ (FrontWindow::findFor (child.get()), &owner);
    EXPECT_EQ (FrontWindow::findFor (nullptr), nullptr);
    // The first argument is only where the search for the owner begins, walking up the parents.
    // The second names what to hide, and its modal entry outlives this call.
    EXPECT_TRUE (FrontWindow::hideComponent (child.get(), shown.get()));
    EXPECT_TRUE (owner.containsComponent (shown.get(), FrontWindow::modalMode));
    owner.hideAll();
    EXPECT_EQ (owner.getNumEntries(), 0);
}

} // namespace FrontWindowTest
