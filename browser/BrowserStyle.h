#pragma once

/** Sizes shared by the browser's panes, fixed for the life of the program. */
namespace BrowserStyle
{
/** Text height of the item information pane's editors (0.8 x 17). */
constexpr float textHeight = 0.8f * 17.0f;
/** Line thickness and corner size of the tag-group frames. */
constexpr float frameLineThickness = 1.0f;
constexpr float frameCornerSize = 4.0f;
/** Height of the browser window's bottom row of buttons. */
constexpr int buttonRowHeight = 25;
} // namespace BrowserStyle
