#pragma once

#include "gui/support/ContrastAudit.h"

/** The contrast audit with the rules of the browser's own painted parts. */
namespace BrowserContrast
{
ContrastAudit::Auditor makeAuditor();

/** The texts of the tree below the minimum ratio (empty when all read), the
    root on the look-and-feel's window colour: from the colours the parts
    draw with, and on their pixels rendered at both sizes. */
juce::String findUnreadable (juce::Component& root);
} // namespace BrowserContrast
