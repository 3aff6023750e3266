#pragma once

#include "gui/widgets/ContainedComponent.h"

#include <memory>

class Skin;

/** Inserts the root panel of another GUI description of the same skin:
    "source" + ".nvkgui". Its widgets join the same registry. When nothing
    is built (a missing or unreadable entry, no "Panel", or an include chain
    deeper than Skin::maximumIncludeDepth, as one that includes itself) it
    shows its placeholder inside a black frame instead, 100 x 100 unless it
    has a size. The included description's version is not checked. */
class Include : public juce::Component, public WidgetIcon
{
public:
    Include (const juce::ValueTree& element, Skin& skin);
    ~Include() override;

    juce::Component* getContent() const noexcept { return content.get(); }

    void paint (juce::Graphics& g) override;

    static constexpr int placeholderSide = 100;

private:
    std::unique_ptr<juce::Component> content;
};
