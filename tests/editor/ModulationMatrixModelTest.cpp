/*
 * Tests the list of modulation entries and the lookup indexes built beside it. The index tests
 * drive a model through public calls and compare each lookup with an answer worked out afresh by a
 * plain walk over getItem, so list and indexes are checked against each other. Listener tests let
 * two recorders write into one shared log, which makes the order of the calls visible as well as
 * their content. The remaining tests fix when indexes are rebuilt and what reads outside the range
 * return.
 */
#include "editor/ModulationMatrixModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ModulationMatrixModelTest
{

namespace
{
using Item = ModulationMatrixModel::Item;
using Timing = ModulationMatrixModel::Timing;

/** What the indexes must hold for a list of entries, worked out plainly
    from the entries in list order: the invariant itself. */
void expectIndexesOf (const ModulationMatrixModel& model, const juce::String& step)
{
    // Adds the step's name to failures reported from here, since one test calls this helper once
    // per step.
    SCOPED_TRACE (step.toStdString());
    std::vector<juce::Array<int>> positionsOfSource (ModulationMatrixModel::numSources);
    std::vector<juce::Array<int>> destinationsOfSource (ModulationMatrixModel::numSources);
    juce::Array<int> destinations[2];
    // A map holds just the destinations in use, so one that is absent stands for an empty result.
    std::map<int, juce::Array<int>> positionsOfDestination[2];

    for (int position = 0; position < model.getNumItems(); ++position)
    {
        const auto item = model.getItem (position);

        // A skipped entry still takes up its position. With an unrouted entry at 1 between routed
        // ones at 0 and 2, the expected positions are 0 and 2, not 0 and 1.
        if (item.source < 0 || item.source > 8 || item.destination < 0)
            continue;

        // Velocity (3) and pitch (4) are written as plain numbers, so the expectation does not
        // lean on the model's own sorting into timings.
        const auto timing = item.source == 3 || item.source == 4 ? 1 : 0;
        // Positions keep duplicates and destinations do not: two entries routing source 0 to 7 add
        // two positions but a single 7. First appearance in the list sets the order of the
        // destinations, and the array comparisons below check that order too.
        positionsOfSource[(size_t) item.source].add (position);
        destinationsOfSource[(size_t) item.source].addIfNotAlreadyThere (item.destination);
        destinations[timing].addIfNotAlreadyThere (item.destination);
        positionsOfDestination[timing][item.destination].add (position);
    }

    // Runs one step beyond the range at both ends, where the lookups must return an empty array.
    for (int source = -1; source <= ModulationMatrixModel::numSources; ++source)
    {
        const auto inRange = source >= 0 && source < ModulationMatrixModel::numSources;
        EXPECT_EQ (model.getItemPositionsOfSource (source),
                   inRange ? positionsOfSource[(size_t) source] : juce::Array<int>())
            << "source " << source;
        EXPECT_EQ (model.getDestinationsOfSource (source),
                   inRange ? destinationsOfSource[(size_t) source] : juce::Array<int>())
            << "source " << source;
    }

    for (const auto timing : { Timing::continuous, Timing::noteTime })
    {
        const auto t = timing == Timing::noteTime ? 1 : 0;
        EXPECT_EQ (model.getDestinations (timing), destinations[t]) << t;

        // Covers the destinations the steps use, 2 and 7, along with unused ones and -1, which
        // must come back empty.
        for (int destination = -1; destination < 12; ++destination)
        {
            // Looks up with find because operator[] would insert an empty entry for a destination
            // nobody uses.
            const auto found = positionsOfDestination[t].find (destination);
            EXPECT_EQ (model.getItemPositionsForDestination (timing, destination),
                       found != positionsOfDestination[t].end() ? found->second : juce::Array<int>())
                << t << " destination " << destination;
        }
    }
}

// Several recorders may share one log, so the lines show which listener heard of a change first.
struct Recorder : ModulationMatrixModel::Listener
{
    explicit Recorder (juce::String nameToUse, juce::StringArray& sharedLog) : name (nameToUse), log (sharedLog) {}

    // Writes source, destination and amount in that order, so { 0, 1, 0.5f } becomes "0/1/0.5".
    static juce::String text (const Item& item)
    {
        return juce::String (item.source) + "/" + juce::String (item.destination) + "/" + juce::String (item.amount);
    }

    void itemAdded (ModulationMatrixModel&, const Item& item) override { log.add (name + " added " + text (item)); }
    void itemRemoved (ModulationMatrixModel&, const Item& item) override { log.add (name + " removed " + text (item)); }
    void itemChanged (ModulationMatrixModel&, const Item& oldItem, const Item& newItem) override
    {
        log.add (name + " changed " + text (oldItem) + " to " + text (newItem));
    }

    juce::String name;
    // Held by reference, so the log must outlive the recorder.
    juce::StringArray& log;
};
} // namespace

// After every add, remove and set the indexes hold exactly the entries with
// a source 0..8 and a destination of 0 or more: velocity and pitch under the
// note-time destinations, the others under the continuous ones.
TEST (ModulationMatrixModel, ItsIndexesHoldExactlyTheRoutedEntriesAfterEveryChange)
{
    ModulationMatrixModel model;
    // The steps build on each other: all run on the same model, and the positions in later ones
    // depend on what earlier ones inserted.
    const struct
    {
        const char* step;
        std::function<void (ModulationMatrixModel&)> change;
    } steps[] = {
        { "velocity to 7",
          [] (auto& m) {
              m.addItem ({ 3, 7, 0.5f }, -1, true);
          } },
        { "no source",
          [] (auto& m) {
              m.addItem ({ -1, 7, 0.5f }, -1, true);
          } },
        { "no destination",
          [] (auto& m) {
              m.addItem ({ 0, -1, 0.5f }, -1, true);
          } },
        { "a source past the last",
          [] (auto& m) {
              m.addItem ({ 9, 2, 0.5f }, -1, true);
          } },
        { "modulation to 7 in front",
          [] (auto& m) {
              m.addItem ({ 0, 7, -0.25f }, 0, true);
          } },
        { "pitch to 2 far past the end",
          [] (auto& m) {
              // The last argument keeps listeners from being told, yet the indexes must take in
              // the entry all the same.
              m.addItem ({ 4, 2, 1.0f }, 99, false);
          } },
        { "modulation to 7 again",
          [] (auto& m) {
              m.addItem ({ 0, 7, 0.1f }, -1, true);
          } },
        { "no source gets sustain",
          [] (auto& m) {
              // The entry without a source was added at 1 and pushed to 2 by the insertion in
              // front. Gaining source 6 brings it into the indexes for the first time.
              m.setItem (2, { 6, 7, 0.5f });
          } },
        { "velocity becomes channel pressure",
          [] (auto& m) {
              // Position 1 now holds the velocity entry. Going from source 3 to 5 must take
              // destination 7 out of the note-time index and put this position under the
              // continuous one.
              m.setItem (1, { 5, 7, 0.5f });
          } },
        { "modulation loses its destination",
          [] (auto& m) {
              // The entry leaves the indexes but stays in the list, so the positions behind it do
              // not shift.
              m.setItem (0, { 0, -1, -0.25f });
          } },
        { "remove the first", [] (auto& m) { m.removeItem (0); } },
        { "remove out of range", [] (auto& m) { m.removeItem (42); } },
        { "set out of range",
          [] (auto& m) {
              m.setItem (-1, { 1, 1, 1.0f });
          } },
        { "remove the last", [] (auto& m) { m.removeItem (m.getNumItems() - 1); } },
    };

    for (const auto& step : steps)
    {
        step.change (model);
        // Checking after each step, not just at the end, shows which change left an index behind.
        expectIndexesOf (model, step.step);
    }

    // The cases a reader of the indexes relies on, spelled out.
    ModulationMatrixModel plain;
    plain.addItem ({ 3, 7, 0.5f }, -1, false);
    plain.addItem ({ -1, 7, 0.5f }, -1, false);
    plain.addItem ({ 3, -1, 0.5f }, -1, false);
    EXPECT_EQ (plain.getItemPositionsOfSource (3), juce::Array<int> { 0 });
    EXPECT_EQ (plain.getItemPositionsForDestination (Timing::noteTime, 7), juce::Array<int> { 0 });
    // The entry at 1 also names destination 7, but without a source it belongs to neither timing.
    EXPECT_TRUE (plain.getItemPositionsForDestination (Timing::continuous, 7).isEmpty());
    EXPECT_TRUE (plain.getDestinations (Timing::continuous).isEmpty());
    EXPECT_EQ (plain.getDestinationsOfSource (3), juce::Array<int> { 7 });
}

// Recorders are registered as first, then second, and each change must reach second before first.
TEST (ModulationMatrixModel, TellsItsListenersOfRealChangesOnlyLastRegisteredFirst)
{
    ModulationMatrixModel model;
    juce::StringArray log;
    Recorder first ("first", log), second ("second", log);
    model.addListener (&first);
    model.addListener (&second);
    // Registering twice must not double the calls, and the null registration after it must be
    // ignored: the log below has one line per listener and change.
    model.addListener (&second);
    model.addListener (nullptr);

    model.addItem ({ 0, 1, 0.5f }, -1, true);
    model.addItem ({ 1, 2, 0.5f }, -1, false);
    model.addItem ({ 2, 3, 0.5f }, -1, true);
    // The entry 1/2 is missing because it was added with notification off.
    EXPECT_EQ (log, juce::StringArray ({ "second added 0/1/0.5", "first added 0/1/0.5", "second added 2/3/0.5",
                                         "first added 2/3/0.5" }));
    log.clear();

    // The same values: nobody hears of it. Out of range: nothing either.
    model.setItem (0, { 0, 1, 0.5f });
    // Three entries occupy positions 0 to 2, so 3 is the first index past the end.
    model.setItem (3, { 4, 4, 0.5f });
    model.removeItem (3);
    // A valid move reorders the list in silence: 0/1, 1/2, 2/3 becomes 1/2, 2/3, 0/1, as the two
    // reads below confirm.
    model.moveItem (0, 2);
    model.moveItem (7, 0);
    EXPECT_TRUE (log.isEmpty()) << log.joinIntoString (", ").toStdString();
    EXPECT_EQ (model.getItem (2), (Item { 0, 1, 0.5f }));
    EXPECT_EQ (model.getItem (0), (Item { 1, 2, 0.5f }));

    model.setItem (2, { 0, 1, -0.75f });
    model.removeItem (0);
    EXPECT_EQ (log, juce::StringArray ({ "second changed 0/1/0.5 to 0/1/-0.75", "first changed 0/1/0.5 to 0/1/-0.75",
                                         "second removed 1/2/0.5", "first removed 1/2/0.5" }));

    model.removeListener (&second);
    log.clear();
    model.removeItem (0);
    EXPECT_EQ (log, juce::StringArray ({ "first removed 2/3/0.5" }));
    model.removeListener (&first);
}

// A move leaves the indexes in their old order (they refer to entries, not
// places); an amount alone keeps them so, while a new source or destination
// rebuilds them in list order.
TEST (ModulationMatrixModel, RebuildsItsIndexesForANewRouteButNotForAMoveOrAnAmount)
{
    ModulationMatrixModel model;
    model.addItem ({ 0, 1, 0.1f }, -1, false);
    model.addItem ({ 0, 2, 0.2f }, -1, false);
    model.moveItem (1, 0);
    // The entry to destination 1 was indexed first and now sits at position 1, the other at 0.
    // Reading the old index order therefore gives 1, 0.
    const juce::Array<int> stale { 1, 0 };
    EXPECT_EQ (model.getItemPositionsOfSource (0), stale);

    model.setItem (0, { 0, 2, 0.9f });
    EXPECT_EQ (model.getItemPositionsOfSource (0), stale);
    EXPECT_EQ (model.getItem (0).amount, 0.9f);

    // The new destination forces a rebuild, so positions are ascending again and the destinations
    // follow the list: 3 from position 0, then 1.
    model.setItem (0, { 0, 3, 0.9f });
    EXPECT_EQ (model.getItemPositionsOfSource (0), (juce::Array<int> { 0, 1 }));
    EXPECT_EQ (model.getDestinationsOfSource (0), (juce::Array<int> { 3, 1 }));
}

TEST (ModulationMatrixModel, ReadsOutsideItsRangeGiveTheDefaults)
{
    ModulationMatrixModel model;
    model.addItem ({ 0, 1, 0.5f }, -1, false);
    model.addItem ({ 1, 2, 0.5f }, -1, false);

    // With two entries, 2 is the nearest index past the end. The default item has neither source
    // nor destination, so it can't be mistaken for a route.
    for (const auto index : { 5, 2, -1 })
        EXPECT_EQ (model.getItem (index), (Item { -1, -1, 0.0f })) << index;

    const char* const names[] = { "Modulation",       "Expression", "Pitch Bend", "Velocity", "Pitch",
                                  "Channel Pressure", "Sustain",    "Arpe Gate",  "Arpe Tie" };

    for (int source = 0; source < ModulationMatrixModel::numSources; ++source)
        EXPECT_EQ (ModulationMatrixModel::getSourceName (source), names[source]);

    EXPECT_EQ (ModulationMatrixModel::getSourceName (-1), "");
    EXPECT_EQ (ModulationMatrixModel::getSourceName (9), "");

    model.setSourceValue (3, 0.75f);
    // A write to a source past the last must be dropped, so reading it back gives 0 and not 0.5.
    model.setSourceValue (9, 0.5f);
    EXPECT_EQ (model.getSourceValue (3), 0.75f);
    EXPECT_EQ (model.getSourceValue (9), 0.0f);
    EXPECT_EQ (model.getSourceValue (-1), 0.0f);
}

} // namespace ModulationMatrixModelTest
