/*
 * Checks the table that links numbered host slots to parameters and can be asked from either side,
 * by slot or by parameter index. Each test builds its own Fixture, a manager loaded from one small
 * definition and a table with three open, empty slots, and then binds what it needs. The first
 * tests cover binding, limits and host writes before freeze() is called. The last two call it,
 * then check that lookups and host writes take no lock and that rebinding still keeps both
 * directions in step.
 */
#include "framework/plugin/HostSlotTable.h"
#include "framework/parameters/ParameterManager.h"
#include "support/LockCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <thread>

namespace HostSlotTableTest
{

namespace
{
// A runs from 0 to 100 and starts at 25, so its normalised value is 0.25 before a test writes to
// it. The parameter at index 3 has no auto attribute, which makes it the one that bind() turns
// away.
const char* definitions = R"(<PluginParameters application="TestProduct"><group name="All">
    <param name="A" index="0" type="float" min="0" max="100" value="25" auto="1"/>
    <param name="B" index="1" type="float" auto="1"/>
    <param name="C" index="2" type="float" auto="1"/>
    <param name="Not Automatable" index="3" type="float"/>
</group></PluginParameters>)";

struct Fixture
{
    Fixture()
    {
        manager.loadDefinitionsFromMemory (definitions, (int) std::strlen (definitions));
        // Opens slots 0, 1 and 2, so slot 3 is the first closed one. The tests below rely on that.
        for (int i = 0; i < 3; ++i)
            table.addSlot();
    }

    Parameter& parameter (int index) { return *manager.getParameter (index); }

    // Declared before the table, which is constructed from it and is destroyed first.
    ParameterManager manager { nullptr, 0 };
    HostSlotTable table { manager };
};

/** Records, at every change of a parameter, whether the host was writing its slot. */
struct HostWriteProbe : Parameter::Listener
{
    HostWriteProbe (HostSlotTable& slots, int slotToWatch) : table (slots), slot (slotToWatch) {}

    // Reads the flag from inside the notification, because by the time setValue() has returned it
    // is cleared again.
    void parameterChanged (Parameter*) override { seenDuringChange.add (table.isBeingSetByHost (slot)); }

    HostSlotTable& table;
    int slot;
    juce::Array<bool> seenDuringChange;
};
} // namespace

TEST (HostSlotTable, AParameterSitsInOneSlotAndASlotHoldsOneParameter)
{
    Fixture f;
    ASSERT_TRUE (f.table.bind (0, f.parameter (0)));
    ASSERT_TRUE (f.table.bind (1, f.parameter (1)));
    EXPECT_FALSE (f.table.bind (1, f.parameter (1))) << "binding the same pair again changes nothing";

    // Moving a parameter empties its old slot.
    ASSERT_TRUE (f.table.bind (2, f.parameter (0)));
    EXPECT_EQ (f.table.getParameter (0), nullptr);
    EXPECT_EQ (f.table.findSlot (0), 2);

    // Binding onto a held slot displaces its parameter, which then has no slot.
    ASSERT_TRUE (f.table.bind (2, f.parameter (1)));
    // Parameter 1 came from slot 1, so this one call changed two slots: it emptied slot 1 and
    // pushed parameter 0 out of slot 2.
    EXPECT_EQ (f.table.getParameter (2), &f.parameter (1));
    EXPECT_EQ (f.table.getParameter (1), nullptr);
    EXPECT_EQ (f.table.findSlot (1), 2);
    EXPECT_EQ (f.table.findSlot (0), -1);

    f.table.unbind (2);
    EXPECT_EQ (f.table.getParameter (2), nullptr);
    EXPECT_EQ (f.table.findSlot (1), -1);
}

TEST (HostSlotTable, RefusesParametersTheHostMayNotSeeAndSlotsThatAreNotOpen)
{
    Fixture f;
    // Slot 0 is open, so only the parameter can be the reason. The next two calls turn this round:
    // parameter 2 is automatable, but slots 3 and -1 are not open.
    EXPECT_FALSE (f.table.bind (0, f.parameter (3)));
    EXPECT_FALSE (f.table.bind (3, f.parameter (2)));
    EXPECT_FALSE (f.table.bind (-1, f.parameter (2)));
    // A refused bind leaves no trace in either direction.
    EXPECT_EQ (f.table.findSlot (3), -1);
    EXPECT_EQ (f.table.findSlot (2), -1);
    EXPECT_EQ (f.table.getParameter (0), nullptr);
    EXPECT_EQ (f.table.getParameter (HostSlotTable::maxSlots), nullptr);
}

TEST (HostSlotTable, OpensAtMostMaxSlots)
{
    Fixture f;
    // The fixture has already opened three slots, so the loop opens the rest and ends at the first
    // negative answer.
    while (f.table.addSlot() >= 0)
        ;
    EXPECT_EQ (f.table.getCount(), HostSlotTable::maxSlots);
    EXPECT_EQ (f.table.addSlot(), -1);
    EXPECT_EQ (f.table.getCount(), HostSlotTable::maxSlots);
}

TEST (HostSlotTable, HostWritesAreLimitedToTheUnitRangeAndFlaggedOnlyWhileApplied)
{
    Fixture f;
    f.table.bind (0, f.parameter (0));
    // Declared after the fixture and removed as a listener at the end of the test, so the
    // parameter is not left with a pointer to a destroyed probe.
    HostWriteProbe probe (f.table, 0);
    f.parameter (0).addListener (&probe);

    f.table.setValue (0, 1.5f);
    EXPECT_FLOAT_EQ (f.parameter (0).getNormalisedValue(), 1.0f);
    // Neither NaN nor infinity moves the value, which is already 1.0, so no notification follows.
    f.table.setValue (0, std::numeric_limits<float>::quiet_NaN());
    f.table.setValue (0, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ (f.table.getValue (0), 1.0f);
    f.table.setValue (0, -2.0f);
    EXPECT_FLOAT_EQ (f.table.getValue (0), 0.0f);

    // Four host writes give two changes: 0.25 to 1.0, then 1.0 to 0.0. The flag was up during
    // both.
    EXPECT_EQ (probe.seenDuringChange, juce::Array<bool> ({ true, true }));
    EXPECT_FALSE (f.table.isBeingSetByHost (0));

    // A change that does not come from the host is not flagged.
    f.parameter (0).setNormalisedValue (0.5f, true);
    // The last entry was true until now, so reading false also shows that this change was
    // reported.
    EXPECT_FALSE (probe.seenDuringChange.getLast());
    f.parameter (0).removeListener (&probe);
}

TEST (HostSlotTable, AnswersForClosedSlotsAreNeutral)
{
    Fixture f;
    f.table.bind (0, f.parameter (0));
    // One index below the range, the first one after the three open slots, and one past the
    // largest possible table.
    for (const int slot : { -1, 3, HostSlotTable::maxSlots })
    {
        f.table.setValue (slot, 0.5f);
        EXPECT_EQ (f.table.getValue (slot), 0.0f) << slot;
        EXPECT_EQ (f.table.getDefaultValue (slot), 0.0f) << slot;
        EXPECT_EQ (f.table.getName (slot), "") << slot;
        EXPECT_EQ (f.table.getText (slot), "") << slot;
        EXPECT_FALSE (f.table.isMeta (slot)) << slot;
        EXPECT_FALSE (f.table.isBeingSetByHost (slot)) << slot;
    }
    EXPECT_EQ (f.table.getName (0), "A");
}

TEST (HostSlotTable, OnceFrozenLookupsAndHostWritesTakeNoLock)
{
    Fixture f;
    // Slot 1 and parameter 1 stay unbound, so that a lookup without a result is measured as well.
    f.table.bind (0, f.parameter (0));
    f.table.bind (2, f.parameter (2));
    f.table.freeze();
    ASSERT_TRUE (f.table.isFrozen());

    // On a thread of its own, as the audio thread: a host write there also
    // leaves its asynchronous notification to the message thread.
    LockCounter::Figures figures;
    std::array<int, 4> slots {};
    Parameter* parameterInSlot2 = nullptr;
    float valueRead = 0.0f;
    // Starts as true, so the expectation below holds only if the thread has stored a false.
    bool flaggedAfterwards = true;

    std::thread audio (
        [&]
        {
            // The count belongs to the calling thread, so it is reset and read on this one,
            // directly around the calls it measures.
            LockCounter::resetThisThread();
            slots = { f.table.findSlot (0), f.table.findSlot (1), f.table.findSlot (3), f.table.findSlot (12345) };
            parameterInSlot2 = f.table.getParameter (2);
            f.table.setValue (0, 0.75f);
            valueRead = f.table.getValue (0);
            flaggedAfterwards = f.table.isBeingSetByHost (0);
            figures = LockCounter::onThisThread();
        });
    // The join also makes the thread's writes to these locals visible here, so the expectations
    // come after it.
    audio.join();

    EXPECT_EQ (figures.acquisitions, 0);
    EXPECT_EQ (slots, (std::array<int, 4> { 0, -1, -1, -1 })) << "bound, unbound, not bindable, absent";
    EXPECT_EQ (parameterInSlot2, &f.parameter (2));
    EXPECT_FLOAT_EQ (valueRead, 0.75f);
    EXPECT_FALSE (flaggedAfterwards);
}

TEST (HostSlotTable, RebindingAfterTheFreezeKeepsTheLockFreeLookupsTrue)
{
    Fixture f;
    f.table.bind (0, f.parameter (0));
    f.table.bind (1, f.parameter (1));
    f.table.freeze();
    // A second freeze has to leave the bindings and the lookups as they are.
    f.table.freeze();

    // Moving a parameter, displacing another, emptying a slot: every lookup
    // follows, as before the freeze.
    ASSERT_TRUE (f.table.bind (2, f.parameter (0)));
    EXPECT_EQ (f.table.findSlot (0), 2);
    EXPECT_EQ (f.table.getParameter (0), nullptr);

    ASSERT_TRUE (f.table.bind (2, f.parameter (1)));
    EXPECT_EQ (f.table.findSlot (1), 2);
    EXPECT_EQ (f.table.findSlot (0), -1);
    EXPECT_EQ (f.table.getParameter (1), nullptr);

    f.table.unbind (2);
    EXPECT_EQ (f.table.findSlot (1), -1);
    EXPECT_EQ (f.table.getParameter (2), nullptr);

    // The set of parameters that may hold a slot was fixed by the freeze.
    auto* late = new FloatParameter (40, "Late", 0.0f, 1.0f, 0.0f);
    // Makes the parameter automatable, so that with slot 0 open and empty only the freeze can
    // explain the refusal below.
    late->setAuto (true);
    ASSERT_TRUE (f.manager.addParameter (late));
    EXPECT_FALSE (f.table.bind (0, *late));
    EXPECT_EQ (f.table.getParameter (0), nullptr);
    EXPECT_EQ (f.table.findSlot (40), -1);
}

} // namespace HostSlotTableTest
