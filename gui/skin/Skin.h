#pragma once

#include "gui/skin/WidgetFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

class ParameterManager;

/** A loaded skin: its GUI description, images and fonts, the widget tree it
    builds and the name-to-widget registry of that tree.

    createRootComponent loads a description, checks its "gui_ver" against
    the code's GUI version, finds the root's first "Panel" and builds it
    through the widget factory. Every widget built is registered under its
    "name": the first one of a name wins and takes the name as its component
    id; a later one of the same name is built and announced but not
    registered. Because a panel builds its children while it is being built,
    the registry fills depth first, each panel after its children. Every
    load empties it. The registry only refers to components: they belong to
    the tree, and the owner must not use the registry after deleting it.

    Widget constructors take a Skin& (not the package skin), so tests build
    widgets from an in-memory skin.

    Entries are outside input even when signed: fonts are checked with
    FreeType before a typeface is made, an "Include" chain stops at
    maximumIncludeDepth, and a panel larger than maximumPanelSide refuses
    the skin (a panel with a background being the size its image declares,
    decoded or not).

    One thread at a time: the skin-building thread under the message-thread
    lock, or the message thread. */
class Skin
{
public:
    /** The manager may be null (no parameter is then found by name). */
    explicit Skin (const ParameterManager* parameterManager,
                   const WidgetFactory& widgetFactory = WidgetFactory::getToolkitFactory());
    virtual ~Skin() = 0;

    virtual juce::Image getImage (const juce::String& name) = 0;
    /** The width and height an image entry declares, also when getImage
        gives nothing because the image is too large to be read or decoded;
        (0, 0) when there is no such entry or it declares no size. By
        default the size of getImage's image. */
    virtual juce::Point<int> getDeclaredImageSize (const juce::String& name);
    virtual bool hasEntry (const juce::String& name) = 0;
    virtual juce::String readTextEntry (const juce::String& name) = 0;
    /** Invalid when missing or malformed. */
    virtual juce::ValueTree getGuiDescription (const juce::String& name) = 0;
    virtual void readBinaryEntry (const juce::String& name, juce::MemoryBlock& destination) = 0;
    /** Called with every widget the factory built, registered or not. */
    virtual void componentCreated (juce::Component*) {}

    /** Empties the registry, then the description if its version matches
        the code's; invalid otherwise (with the error text set for a
        version mismatch). */
    juce::ValueTree loadGuiDescription (const juce::String& name);
    void readRootAttributes (const juce::ValueTree& description);
    static juce::ValueTree findRootPanel (const juce::ValueTree& description);
    /** The root panel's widget tree (owned by the caller); null when any
        step fails or any panel of the tree is too large. */
    std::unique_ptr<juce::Component> createRootComponent (const juce::String& name = {});
    /** The widget of one element, registered under its name; null for an
        invalid element or an unknown type. */
    std::unique_ptr<juce::Component> createComponent (const juce::ValueTree& element);

    /** A font of the font entry's typeface at the default height; the
        program's default font when there is no such entry or its bytes are
        no usable font. Asking again reads nothing. */
    juce::Font getTypeface (const juce::String& name);

    bool containsComponentNamed (const juce::String& name) const;
    juce::Component* findComponent (const juce::String& name) const;
    template<typename WidgetClass>
    WidgetClass* findComponentAs (const juce::String& name) const
    {
        return dynamic_cast<WidgetClass*> (findComponent (name));
    }
    int getNumRegisteredComponents() const { return registry.size(); }

    const juce::String& getErrorText() const noexcept { return errorText; }
    void setErrorText (const juce::String& text) { errorText = text; }
    /** The entry the last load took its description from; empty when it
        found none to read or the skin does not name its entries. A refusal
        names it, since a skin whose first description is not its main one
        is refused for what that other one lacks. */
    const juce::String& getDescriptionEntry() const noexcept { return descriptionEntry; }
    const ParameterManager* getParameterManager() const noexcept { return parameterManager; }
    const juce::String& getApplication() const noexcept { return application; }
    int getGuiVersion() const noexcept { return guiVersion; }
    const juce::Uuid& getSkinId() const noexcept { return skinId; }

    /** Includes nested deeper than this show their placeholder: a chain
        that includes itself, directly or through others, ends here. */
    static constexpr int maximumIncludeDepth = 8;

    /** Widest and tallest panel (and so editor) a skin may have: more than
        a screen shows. A larger one refuses the whole skin with a reason in
        the error text (a 32767-pixel panel crashed the editor). */
    static constexpr int maximumPanelSide = 8192;

    /** Held by an Include while it builds what it includes. */
    class IncludeScope
    {
    public:
        explicit IncludeScope (Skin& skinToEnter) : skin (skinToEnter) { ++skin.includeDepth; }
        ~IncludeScope() { --skin.includeDepth; }
        bool isWithinLimit() const noexcept { return skin.includeDepth <= maximumIncludeDepth; }

    private:
        Skin& skin;
        JUCE_DECLARE_NON_COPYABLE (IncludeScope)
    };

    static const char* const olderSkinText;
    static const char* const newerSkinText;

protected:
    /** Called by getGuiDescription with the entry it reads. */
    void setDescriptionEntry (const juce::String& name) { descriptionEntry = name; }

private:
    void registerComponent (const juce::String& name, juce::Component* component);

    juce::HashMap<juce::String, juce::Component*> registry { 101 };
    const ParameterManager* parameterManager;
    const WidgetFactory& factory;
    std::vector<std::pair<juce::String, juce::Typeface::Ptr>> typefaces;
    juce::String errorText;
    juce::String descriptionEntry;
    juce::String application;
    int guiVersion = 0;
    juce::Uuid skinId;
    int includeDepth = 0;
    bool panelTooLarge = false;

    JUCE_DECLARE_NON_COPYABLE (Skin)
};
