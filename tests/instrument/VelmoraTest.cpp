#include "instrument/Velmora.h"

#include <gtest/gtest.h>

namespace VelmoraTest
{

TEST (Velmora, ConstructionPostsNothingToTheMessageThread)
{
    // Hosts build the plug-in on their own thread while the message thread
    // runs: whatever the construction posted would run there on an object
    // that is still being built.
    Velmora plugin;
    auto& manager = plugin.getParameterManager();
    ASSERT_GT (manager.getNumParameters(), Velmora::numProductParameters);

    for (int position = 0; position < manager.getNumParameters(); ++position)
    {
        const auto* parameter = manager.getParameterAt (position);
        EXPECT_FALSE (parameter->isUpdatePending()) << parameter->getName();
    }
}

} // namespace VelmoraTest
