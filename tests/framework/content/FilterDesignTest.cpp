/*
 * Runs tables of small cases over filter designs: edits, copies, equality, the XML text in both
 * directions, tag name checks and stored fuzz inputs. Where a case compares whole designs,
 * designOf builds one from a line of text and describe turns the result back, so a failure shows
 * two short lines. Edits change the design they are called on and are checked by text as well as
 * return value, while the copying calls leave their source as it was. Group lookups such as
 * findGroup and renameGroup ignore case, whereas edits tell tags apart by case.
 */
#include "FilterDesignTestKit.h"

#include "tools/readerfuzz/FilterDesignCheck.h"

#include <gtest/gtest.h>

#include <functional>

namespace FilterDesignTest
{

using namespace FilterDesignTestKit;

namespace
{
// Each part has a job: Mood matches all and holds two tags that differ only in case, Mine holds
// one tag so that moving it out empties the group, and the unnamed group stands last, where a new
// group has to go in before it.
const juce::String builtInAndUser = "Drums:Kick,Snare; Mood*:Dark,dark,Soft; Mine:Own; :Loose";
} // namespace

TEST (FilterDesign, OperationsKeepTheInvariantsAndReportWhetherTheyApplied)
{
    struct Case
    {
        const char* label;
        // Gives back what the edit reports, or a plain true where the lambda calls a method whose
        // outcome shows only in the text.
        std::function<bool (FilterDesign&)> operation;
        bool applied;
        juce::String expected;
    };

    // moveTag takes its target group by pointer, and null takes the tag out of the design. The
    // spellings "drums" and "MINE" show that the target is found ignoring case. The lambdas
    // capture these by reference, so they must outlive the table.
    const juce::String drums = "drums", mine = "MINE", nowhere = "Nowhere";
    // A true result does not always mean a different design: adding tags to "mine" reports true
    // and leaves the text unchanged. Moving Kick to the group it is in takes it out and appends
    // it, so Kick,Snare becomes Snare,Kick. An offset past the end is cut to what is possible, so
    // -10 puts Mine first, but -1 on the group that is already first reports false. An emptied
    // group stays until removeGroupIfEmpty takes it away.
    const Case cases[] = {
        { "add group before the unnamed",
          [] (auto& d)
          {
              // The last argument is the mode: 1 matches all and shows as "*" in the expected
              // text.
              d.addGroup ("New", { "A" }, 1);
              return true;
          },
          true, "Drums:Kick,Snare; Mood*:Dark,dark,Soft; Mine:Own; New*:A; :Loose" },
        { "add group named alike",
          [] (auto& d)
          {
              // Mood exists already and names are compared ignoring case, so the whole call is
              // dropped, including the free tag A.
              d.addGroup ("mood", { "A" }, 0);
              return true;
          },
          true, builtInAndUser },
        { "add group with a held tag",
          [] (auto& d)
          {
              // One held tag refuses the whole group: Own belongs to Mine, so A is not added
              // either.
              d.addGroup ("New", { "A", "Own" }, 0);
              return true;
          },
          true, builtInAndUser },
        { "add group, tag in other case",
          [] (auto& d)
          {
              // "own" is a different tag from the held "Own", so this group goes in.
              d.addGroup ("New", { "own" }, 0);
              return true;
          },
          true, "Drums:Kick,Snare; Mood*:Dark,dark,Soft; Mine:Own; New:own; :Loose" },
        { "add tags to a group named exactly",
          [] (auto& d) {
              // Unlike addGroup, this does not look at other groups: Kick ends up in both Drums
              // and Mine.
              return d.addTagsToGroup ({ "A", "Kick" }, "Mine");
          },
          true, "Drums:Kick,Snare; Mood*:Dark,dark,Soft; Mine:Own,A,Kick; :Loose" },
        { "add tags to a namesake adds nothing", [] (auto& d) { return d.addTagsToGroup ({ "A" }, "mine"); }, true,
          builtInAndUser },
        { "add tags to a new group", [] (auto& d) { return d.addTagsToGroup ({ "A" }, "Fresh"); }, true,
          "Drums:Kick,Snare; Mood*:Dark,dark,Soft; Mine:Own; Fresh:A; :Loose" },
        { "add no tags", [] (auto& d) { return d.addTagsToGroup ({}, "Mine"); }, false, builtInAndUser },
        { "add missing tags",
          [] (auto& d) {
              // Kick is skipped because Drums holds it, so only A reaches Mine. With Kick alone
              // nothing is left to add and the result is false.
              return d.addMissingTags ({ "Kick", "A" }, "Mine");
          },
          true, "Drums:Kick,Snare; Mood*:Dark,dark,Soft; Mine:Own,A; :Loose" },
        { "add missing tags, none missing", [] (auto& d) { return d.addMissingTags ({ "Kick" }, "Mine"); }, false,
          builtInAndUser },
        { "move tag out", [] (auto& d) { return d.moveTag ("Own", nullptr); }, true,
          "Drums:Kick,Snare; Mood*:Dark,dark,Soft; Mine:; :Loose" },
        // Only the spelling that was found moves; "Dark" stays in Mood.
        { "move tag with a namesake", [&] (auto& d) { return d.moveTag ("dark", &mine); }, true,
          "Drums:Kick,Snare; Mood*:Dark,Soft; Mine:Own,dark; :Loose" },
        { "move tag out, namesake stays", [] (auto& d) { return d.moveTag ("Dark", nullptr); }, true,
          "Drums:Kick,Snare; Mood*:dark,Soft; Mine:Own; :Loose" },
        { "move unknown tag", [&] (auto& d) { return d.moveTag ("Nope", &mine); }, false, builtInAndUser },
        { "move tag to no such group", [&] (auto& d) { return d.moveTag ("Own", &nowhere); }, false, builtInAndUser },
        { "move tag where it is", [&] (auto& d) { return d.moveTag ("Kick", &drums); }, true,
          "Drums:Snare,Kick; Mood*:Dark,dark,Soft; Mine:Own; :Loose" },
        { "rename group ignoring case", [] (auto& d) { return d.renameGroup ("mine", "Ours"); }, true,
          "Drums:Kick,Snare; Mood*:Dark,dark,Soft; Ours:Own; :Loose" },
        { "rename unknown group", [] (auto& d) { return d.renameGroup ("Nope", "Ours"); }, false, builtInAndUser },
        { "rename tag in place", [] (auto& d) { return d.renameTag ("Kick", "Bass Drum"); }, true,
          "Drums:Bass Drum,Snare; Mood*:Dark,dark,Soft; Mine:Own; :Loose" },
        { "rename tag onto a neighbour", [] (auto& d) { return d.renameTag ("Dark", "Soft"); }, false, builtInAndUser },
        { "rename tag, other case", [] (auto& d) { return d.renameTag ("kick", "Bass Drum"); }, false, builtInAndUser },
        { "move group down", [] (auto& d) { return d.moveGroup ("drums", 1); }, true,
          "Mood*:Dark,dark,Soft; Drums:Kick,Snare; Mine:Own; :Loose" },
        { "move group far up", [] (auto& d) { return d.moveGroup ("Mine", -10); }, true,
          "Mine:Own; Drums:Kick,Snare; Mood*:Dark,dark,Soft; :Loose" },
        { "move first group up", [] (auto& d) { return d.moveGroup ("Drums", -1); }, false, builtInAndUser },
        { "move unknown group", [] (auto& d) { return d.moveGroup ("Nope", 1); }, false, builtInAndUser },
        { "remove group with tags", [] (auto& d) { return d.removeGroupIfEmpty ("Mine"); }, false, builtInAndUser },
        { "remove emptied group", [] (auto& d) { return d.moveTag ("Own", nullptr) && d.removeGroupIfEmpty ("mine"); },
          true, "Drums:Kick,Snare; Mood*:Dark,dark,Soft; :Loose" },
        { "remove groups named exactly",
          [] (auto& d)
          {
              // The spelling must match here: "drums" leaves Drums in place, while the empty name
              // removes the unnamed group together with its tag Loose.
              d.removeGroupsNamed ({ "drums", "Mine", "" });
              return true;
          },
          true, "Drums:Kick,Snare; Mood*:Dark,dark,Soft" },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.label);
        // Each case starts from a fresh design, so one edit cannot change what the next one finds.
        auto design = designOf (builtInAndUser);
        EXPECT_EQ (test.operation (design), test.applied);
        EXPECT_EQ (describe (design), test.expected);
    }
}

TEST (FilterDesign, CopiesRestrictedOrWithOtherModes)
{
    const auto design = designOf (builtInAndUser);

    struct Case
    {
        const char* label;
        FilterDesign result;
        juce::String expected;
    };

    // Restricting compares tags by case, so "kick" does not keep Kick and Drums ends up empty.
    // withModesFrom pairs groups by name ignoring case and copies the mode both ways, on for Drums
    // and off for Mood; groups without a partner keep theirs, and Other adds no group. In the last
    // case "*:Loose" is the unnamed group matching all.
    const Case cases[] = {
        { "restrict, keep empty groups", design.restrictToTags ({ "Soft", "Own", "kick" }, false),
          "Drums:; Mood*:Soft; Mine:Own; :" },
        { "restrict, drop empty groups", design.restrictToTags ({ "Soft", "Loose" }, true), "Mood*:Soft; :Loose" },
        { "restrict to nothing", design.restrictToTags ({}, true), "" },
        { "modes from a namesake", design.withModesFrom (designOf ("drums*:; mood:; Other*:")),
          "Drums*:Kick,Snare; Mood:Dark,dark,Soft; Mine:Own; :Loose" },
        { "every mode", design.withMode (1), "Drums*:Kick,Snare; Mood*:Dark,dark,Soft; Mine*:Own; *:Loose" },
    };

    for (const auto& test : cases)
        EXPECT_EQ (describe (test.result), test.expected) << test.label;

    // The lists follow the order of the groups, the unnamed one included, and both spellings of
    // Dark are kept.
    EXPECT_EQ (design.getAllTags(), juce::StringArray ({ "Kick", "Snare", "Dark", "dark", "Soft", "Own", "Loose" }));
    EXPECT_EQ (design.getGroupNames(), juce::StringArray ({ "Drums", "Mood", "Mine", "" }));
    // Stops the test on null, because the next line dereferences the result.
    ASSERT_NE (design.findGroup ("MOOD"), nullptr);
    EXPECT_EQ (design.findGroup ("MOOD")->name, "Mood");
    // The whole name has to match; the beginning of one finds nothing.
    EXPECT_EQ (design.findGroup ("Moo"), nullptr);
}

TEST (FilterDesign, EqualityComparesGroupsInOrderButNotTheDesignName)
{
    struct Case
    {
        const char* label;
        FilterDesign other;
        bool equal;
    };

    const auto design = designOf ("A:x,y; B*:z", "One");
    // Each unequal case changes one thing against "A:x,y; B*:z", so a comparison that forgets that
    // one thing fails in a single named row. Case counts in group names here, although findGroup
    // ignores it.
    const Case cases[] = {
        { "other name", designOf ("A:x,y; B*:z", "Two"), true }, { "group order", designOf ("B*:z; A:x,y"), false },
        { "tag order", designOf ("A:y,x; B*:z"), false },        { "tag case", designOf ("A:X,y; B*:z"), false },
        { "group name case", designOf ("a:x,y; B*:z"), false },  { "mode", designOf ("A:x,y; B:z"), false },
        { "one group less", designOf ("A:x,y"), false },
    };

    for (const auto& test : cases)
        EXPECT_EQ (design.equals (test.other), test.equal) << test.label;
}

TEST (FilterDesign, WritesTheXmlForm)
{
    auto design = designOf ("Mood*:Dark,Soft; Empty:; :Loose", "Factory");

    // The text is compared in full, including the line ends. The "all" attribute is written only
    // for a group that matches all, tags are joined by "|", and an empty group still writes its
    // tags attribute.
    EXPECT_EQ (design.toXmlText(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                   "<Filter name=\"Factory\">\r\n"
                                   "  <group name=\"Mood\" tags=\"Dark|Soft\" all=\"1\"/>\r\n"
                                   "  <group name=\"Empty\" tags=\"\"/>\r\n"
                                   "  <group name=\"\" tags=\"Loose\"/>\r\n"
                                   "</Filter>\r\n");

    // An empty name leaves the property out instead of writing it empty. The round trip below
    // compares groups, tags and modes, since describe does not print the design's name.
    design.name = {};
    EXPECT_FALSE (design.toValueTree().hasProperty ("name"));
    EXPECT_EQ (describe (FilterDesign::fromXmlText (design.toXmlText())), describe (design));
}

TEST (FilterDesign, ReadsOutsideTextOrGivesAnEmptyDesign)
{
    struct Case
    {
        const char* label;
        juce::String text;
        juce::String expected;
        bool accepted;
    };

    // Gives every group its own name and its own tag, because the reader drops groups that share
    // either, and the case is meant to turn on the count alone.
    const auto manyGroups = [] (int count)
    {
        juce::String text ("<Filter>");

        for (int i = 0; i < count; ++i)
            text << "<group name=\"g" << i << "\" tags=\"t" << i << "\"/>";

        return text + "</Filter>";
    };
    // Spreads the tags over groups of 1000 to keep the number of groups small, so that the tag
    // limit decides. A count of 2500 gives g0 and g1 with 1000 tags each and g2 with t2000 to
    // t2499.
    const auto manyTags = [] (int count)
    {
        juce::String text ("<Filter>");

        for (int group = 0; group * 1000 < count; ++group)
        {
            juce::StringArray tags;

            // jmin cuts the last group short, so the tags add up to exactly the count asked for.
            for (int i = group * 1000; i < juce::jmin (count, (group + 1) * 1000); ++i)
                tags.add ("t" + juce::String (i));

            text << "<group name=\"g" << group << "\" tags=\"" << tags.joinIntoString ("|") << "\"/>";
        }

        return text + "</Filter>";
    };

    // In the "named alike" case "a" is dropped as a second A, and B is dropped because A holds x.
    // Neither leaves a claim on y, so C:y is still accepted. A child element counts as a group
    // whatever its own name is, and the older form "g:x|y;h:z" loses its labels and gives x, y and
    // z. An accepted case with empty expected text checks acceptance alone, as for the large
    // generated designs.
    const Case cases[] = {
        { "plain", "<Filter><group name=\"A\" tags=\"x|y\" all=\"1\"/><other name=\"B\" tags=\"z\"/></Filter>",
          "A*:x,y; B:z", true },
        { "all as text", "<Filter><group name=\"A\" tags=\"x\" all=\"true\"/><group name=\"B\" all=\"0\"/></Filter>",
          "A*:x; B:", true },
        { "older grouped tags", "<Filter><group name=\"A\" tags=\"g:x|y;h:z\"/></Filter>", "A:x,y,z", true },
        { "named alike and shared tags dropped",
          "<Filter><group name=\"A\" tags=\"x\"/><group name=\"a\" tags=\"y\"/><group name=\"B\" tags=\"y|x\"/>"
          "<group name=\"C\" tags=\"y\"/></Filter>",
          "A:x; C:y", true },
        { "unnamed group kept last", "<Filter><group name=\"\" tags=\"u\"/><group name=\"B\" tags=\"v\"/></Filter>",
          "B:v; :u", true },
        { "grandchildren ignored", "<Filter><group name=\"A\" tags=\"x\"><group name=\"B\"/></group></Filter>", "A:x",
          true },
        { "empty", "", "", false },
        { "not XML", "Filter: A x y", "", false },
        { "wrong root", "<Preset><group name=\"A\" tags=\"x\"/></Preset>", "", false },
        { "unterminated", "<Filter><group name=\"A\" tags=\"x\"/>", "", false },
        { "document type", "<!DOCTYPE Filter [<!ENTITY x \"y\">]><Filter/>", "", false },
        { "too deep", juce::String::repeatedString ("<Filter>", 100) + juce::String::repeatedString ("</Filter>", 100),
          "", false },
        { "most groups", manyGroups (FilterDesign::maximumGroups), "", true },
        { "too many groups", manyGroups (FilterDesign::maximumGroups + 1), "", false },
        { "most tags", manyTags (FilterDesign::maximumTags), "", true },
        { "too many tags", manyTags (FilterDesign::maximumTags + 1), "", false },
        { "too long", "<Filter name=\"" + juce::String::repeatedString ("n", FilterDesign::maximumTextBytes) + "\"/>",
          "", false },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.label);
        FilterDesign design;
        EXPECT_EQ (FilterDesign::read (test.text, &design).wasOk(), test.accepted);

        // A refusal must leave no half-read groups behind, neither in the design passed to read
        // nor in the one fromXmlText returns.
        if (! test.accepted)
            EXPECT_TRUE (design.groups.isEmpty() && FilterDesign::fromXmlText (test.text).groups.isEmpty());
        else if (test.expected.isNotEmpty())
            EXPECT_EQ (describe (design), test.expected);
    }
}

TEST (FilterDesign, TagNamesWithColonsOrHeldAlreadyAreRefused)
{
    struct Case
    {
        juce::String text;
        juce::String initial;
        bool refused;
    };

    const juce::StringArray existing { "Dark", "Soft" };
    // The third value is the name being edited. It does not count as taken, so Dark may become
    // "dark", but "soft" clashes with Soft when the edited name is another one. An empty name is
    // refused as well.
    const Case cases[] = {
        { "New", "My Tag", false }, { "", "My Tag", true },
        { "x:y", "My Tag", true }, // it would be stored as "y", losing the tags before it
        { ":", "My Tag", true },    { "soft", "My Tag", true },
        { "dark", "Dark", false }, // renaming a tag into another letter case
        { "Soft", "Dark", true },
    };

    for (const auto& test : cases)
        EXPECT_EQ (getTagNameRefusal (test.text, existing, test.initial).isNotEmpty(), test.refused)
            << test.text << " from " << test.initial;

    // An empty initial name stands for a new tag, so every existing tag counts as taken.
    EXPECT_EQ (getTagNameRefusal ("soft", existing, {}), "Tag already exists.");
}

// The inputs that fuzzing the reader found interesting, and hand-written ones
// of every refusal, replayed through the fuzz target's checks.
TEST (FilterDesign, FuzzCorpusPassesTheReadersChecks)
{
    const juce::File corpus (VELMORA_FILTER_DESIGN_CORPUS);
    const auto inputs = corpus.findChildFiles (juce::File::findFiles, false);
    // Without a lower bound, a wrong path or an empty folder would run no checks and still pass.
    EXPECT_GE (inputs.size(), 8) << corpus.getFullPathName();

    for (const auto& input : inputs)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (input.loadFileAsData (bytes));
        // The check returns a message for the first thing it finds wrong, and an empty string when
        // the input passes.
        EXPECT_EQ (FilterDesignCheck::check (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize()),
                   juce::String())
            << input.getFileName();
    }
}

} // namespace FilterDesignTest
