#pragma once

#include "gui/lookandfeel/DefaultLookAndFeel.h"

/** The tag pills' look-and-feel: the browser's, with text margins of a
    quarter of the button height instead of a half, so that short tags stay
    short. Each group box owns one for its buttons. */
class TagButtonLAF : public ContentBrowserLAF
{
public:
    float getTextButtonMarginProportion() override { return 0.25f; }
};
