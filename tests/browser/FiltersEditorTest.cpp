/*
 * Checks that tags clicked in a FiltersEditor become its active design and survive a trip through
 * a state tree into a second editor. The fixture loads user groups from a scratch file and adds a
 * built-in design, and the test reaches the tag buttons by group index. The selection lives in the
 * state, not in the file.
 */
#include "browser/FiltersEditor.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

namespace FiltersEditorTest
{

namespace
{
// The built-in Factory group is shown at index 0 and Mine, read from the file, at index 1.
struct Editor
{
    Editor()
    {
        file.replaceWithText ("<Filter><group name=\"Mine\" tags=\"Own|Soft\"/></Filter>");
        editor = std::make_unique<FiltersEditor> (file);
        editor->onStateChanged = [this] { ++stateChanges; };
        editor->setBuiltInDesign ({ "Factory", { { 0, "Factory", { "Acid", "Dark" } } } });
        editor->setWidth (250);
    }

    // The tag must exist in that group, as the button is dereferenced at once.
    FilterTagComp& tag (int group, const juce::String& name)
    {
        return *editor->getFilterComp().getGroupComp (group)->findTagButton (name);
    }

    // Declared before the file, whose initializer needs the scratch root.
    ScratchFolders folders;
    juce::File file = folders.root.getChildFile ("User.filter");
    std::unique_ptr<FiltersEditor> editor;
    int stateChanges = 0;
};
} // namespace

TEST (FiltersEditor, SelectedTagsAndModesBecomeTheStateAndComeBackFromIt)
{
    Editor fixture;
    auto& filter = fixture.editor->getFilterComp();
    ASSERT_EQ (filter.getNumGroupComps(), 2);
    EXPECT_EQ (fixture.editor->getWidth(), 250);
    EXPECT_EQ (fixture.editor->getHeight(), filter.getBottom());

    WidgetTestSupport::click (fixture.tag (1, "Own"), { 3.0f, 3.0f });
    WidgetTestSupport::click (fixture.tag (1, "Soft"), { 3.0f, 3.0f });
    // triggerClick() only posts the click, so the pump below has to deliver it.
    filter.getGroupComp (1)->getOperatorButton().triggerClick();
    GuiTestSupport::pumpMessages (20);

    const auto state = fixture.editor->getActiveDesign();
    ASSERT_EQ (state.groups.size(), 1);
    EXPECT_EQ (state.name, "State");
    EXPECT_EQ (state.groups[0].name, "Mine");
    EXPECT_EQ (state.groups[0].tags, juce::StringArray ({ "Own", "Soft" }));
    EXPECT_EQ (state.groups[0].matchAll, 1);
    // Two tag clicks and one operator click; setting the built-in design did not count.
    EXPECT_EQ (fixture.stateChanges, 3);
    EXPECT_FALSE (fixture.file.loadFileAsString().contains ("all")) << "selections are never written";

    auto tree = fixture.editor->createStateTree();
    // Switches the saved state off, to show that an inactive editor still restores its selections.
    tree.setProperty ("active", false, nullptr);
    Editor restored;
    restored.editor->restoreStateTree (tree);
    EXPECT_EQ (restored.tag (1, "Soft").getState(), 1);
    EXPECT_EQ (restored.tag (0, "Acid").getState(), 2);
    EXPECT_EQ (restored.editor->getFilterComp().getGroupComp (1)->getOperatorButton().getButtonText(), "All");
    EXPECT_FALSE (restored.editor->getFilterComp().isEnabled());
    // Inactive, the editor reports no groups although the buttons keep their states; setActive
    // (true) brings the one group back.
    EXPECT_TRUE (restored.editor->getActiveDesign().groups.isEmpty());
    restored.editor->setActive (true);
    EXPECT_EQ (restored.editor->getActiveDesign().groups.size(), 1);
}

} // namespace FiltersEditorTest
