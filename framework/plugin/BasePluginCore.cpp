/*
 * Replays current parameter values into a core through its virtual parameterChanged, between one
 * begin and one end call.
 */
#include "framework/plugin/BasePluginCore.h"

#include "framework/parameters/ParameterManager.h"

void BasePluginCore::updateAllParameters()
{
    beginParameterUpdate();

    const auto ranges = getParameterRanges();

    if (ranges.isEmpty())
    {
        // This loop counts positions in the manager, while the one below looks parameters up by
        // index.
        for (int position = 0; position < parameterManager.getNumParameters(); ++position)
            if (auto* parameter = parameterManager.getParameterAt (position))
                parameterChanged (parameter);
    }
    else
    {
        for (int r = 0; r < ranges.getNumRanges(); ++r)
        {
            const auto range = ranges.getRange (r);

            // The end is exclusive: 4 to 7 visits 4, 5 and 6.
            for (int index = range.getStart(); index < range.getEnd(); ++index)
                if (auto* parameter = parameterManager.getParameter (index))
                    parameterChanged (parameter);
        }
    }

    endParameterUpdate();
}
