#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>

class Skin;

/** The table from a GUI description's element type to the widget that
    builds it. Types compare exactly (juce::Identifier: letter case counts).
    Two kinds of entry:
    - element widgets, built from the element and the skin, reading their
      own attributes (Panel, Include, the image widgets...);
    - named widgets, built from the element's "name" alone; when such a
      widget is a GUIController the skin then lets it read the element.
    A type without an entry goes to the standard-control builder, and a type
    that builds nothing there is unknown. Widgets of later parts of the
    toolkit add themselves here as they come; until then their types are
    unknown. The first entry of a type stays: adding a type again is
    refused.

    Filled at start-up, then read on the skin-building thread under the
    message-thread lock; not locked itself. */
class WidgetFactory
{
public:
    using ElementCreator = std::function<std::unique_ptr<juce::Component> (const juce::ValueTree&, Skin&)>;
    using NamedCreator = std::function<std::unique_ptr<juce::Component> (const juce::String& name)>;

    /** False when the type already has an entry. */
    bool addElementWidget (const juce::Identifier& type, ElementCreator creator);
    bool addNamedWidget (const juce::Identifier& type, NamedCreator creator);

    bool hasType (const juce::Identifier& type) const;

    /** What a creator of the type builds; null without an entry. namedWidget
        tells which kind of entry built it. */
    std::unique_ptr<juce::Component> create (const juce::ValueTree& element, Skin& skin, bool& namedWidget) const;

    /** The toolkit's own table: "Panel" and "Include". */
    static WidgetFactory& getToolkitFactory();

private:
    std::map<juce::String, ElementCreator> elementCreators;
    std::map<juce::String, NamedCreator> namedCreators;
};
