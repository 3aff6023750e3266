#include "gui/skin/WidgetFactory.h"

namespace
{
WidgetFactory makeToolkitFactory()
{
    WidgetFactory factory;
    return factory;
}
} // namespace

WidgetFactory& WidgetFactory::getToolkitFactory()
{
    static WidgetFactory factory = makeToolkitFactory();
    return factory;
}
