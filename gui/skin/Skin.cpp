/*
 * Turns a GUI description into a tree of components. createRootComponent loads the description,
 * checks its version and passes the root panel to createComponent, which asks the factory for the
 * widget, fits it with its settings and registers it. Containers come back to createComponent for
 * what they hold, so the registry, the error text and the panelTooLarge flag are shared by all
 * levels of one build. Subclasses supply the entries through the virtual methods.
 */
#include "gui/skin/Skin.h"

#include "framework/text/UuidText.h"
#include "gui/fonts/EmbeddedFonts.h"
#include "gui/skin/FontCheck.h"
#include "gui/skin/GuiElementTypes.h"
#include "gui/skin/StandardControls.h"
#include "gui/widgets/GUIController.h"
#include "gui/widgets/Panel.h"

const char* const Skin::olderSkinText = "Skin is not compatible. Skin is older than current code.";
const char* const Skin::newerSkinText = "Skin is not compatible. Current code is older than skin.";

Skin::Skin (const ParameterManager* manager, const WidgetFactory& widgetFactory)
    : parameterManager (manager), factory (widgetFactory)
{
}

Skin::~Skin() = default;

juce::ValueTree Skin::loadGuiDescription (const juce::String& name)
{
    // The resets come before getGuiDescription because that call may record the entry it reads;
    // clearing descriptionEntry afterwards would lose it. The registry is emptied since its
    // pointers belong to the previous tree.
    registry.clear();
    panelTooLarge = false;
    descriptionEntry = {};
    const auto description = getGuiDescription (name);

    if (! description.isValid())
        return {};

    readRootAttributes (description);
    const auto codeVersion = getCodeGuiVersion();

    // Only an equal version passes. With code version 5, a skin of version 4 gets the older-skin
    // text and one of version 6 the newer-skin text.
    if (guiVersion == codeVersion)
        return description;

    errorText = codeVersion > guiVersion ? olderSkinText : newerSkinText;
    return {};
}

void Skin::readRootAttributes (const juce::ValueTree& description)
{
    if (description.hasProperty ("id"))
        skinId = uuidFromText (description["id"].toString());

    guiVersion = readDescriptionGuiVersion (description[GuiElementTypes::guiVersion].toString());
    application = description["application"].toString();
}

juce::ValueTree Skin::findRootPanel (const juce::ValueTree& description)
{
    return description.getChildWithName (GuiElementTypes::panel);
}

std::unique_ptr<juce::Component> Skin::createRootComponent (const juce::String& name)
{
    const auto description = loadGuiDescription (name);

    if (! description.isValid())
        return nullptr;

    const auto panel = findRootPanel (description);

    if (! panel.isValid())
    {
        errorText = "The skin's GUI description has no Panel.";
        return nullptr;
    }

    auto root = createComponent (panel);
    // A nested panel that is refused just returns null to its parent, so the root can still be
    // built. The flag carries the refusal up here and discards the whole tree.
    return panelTooLarge ? nullptr : std::move (root);
}

std::unique_ptr<juce::Component> Skin::createComponent (const juce::ValueTree& element)
{
    if (! element.isValid())
        return nullptr;

    auto namedWidget = false;
    auto component = factory.create (element, *this, namedWidget);

    // Standard controls are tried only for types the factory does not know. A known type whose
    // creator gave nothing stays null.
    if (component == nullptr && ! factory.hasType (element.getType()))
        component = createStandardControl (element);

    if (component == nullptr)
        return nullptr;

    // The declared background size is tested first, then the size the component really has. A
    // background declaring 9000 x 100 is refused even if the panel itself came out smaller, while
    // a side of exactly 8192 passes.
    if (dynamic_cast<Panel*> (component.get()) != nullptr)
    {
        const auto isTooLarge = [] (juce::Point<int> size) { return juce::jmax (size.x, size.y) > maximumPanelSide; };
        // A background too large to be decoded leaves the panel at the size
        // it falls back to, but the skin asked for a panel of the image's size.
        auto size = element.hasProperty ("background") ? getDeclaredImageSize (element["background"].toString())
                                                       : juce::Point<int>();

        if (! isTooLarge (size))
            size = { component->getWidth(), component->getHeight() };

        if (isTooLarge (size))
        {
            panelTooLarge = true;
            errorText = "The panel \"" + element["name"].toString() + "\" is " + juce::String (size.x) + " x "
                        + juce::String (size.y) + " pixels; a skin's panels may be at most "
                        + juce::String (maximumPanelSide) + " x " + juce::String (maximumPanelSide) + ".";
            return nullptr;
        }
    }

    // A named widget was built from its name alone, so its attributes are read here. The refresh
    // follows the reading so that it works with the settings just read, and both come before the
    // widget is registered and announced.
    if (namedWidget)
    {
        if (auto* controller = dynamic_cast<GUIController*> (component.get()))
        {
            if (const auto xml = element.createXml())
                controller->readFromXml (*xml, *this);

            controller->refreshFromParameter();
        }
    }

    registerComponent (element["name"].toString(), component.get());
    componentCreated (component.get());
    return component;
}

void Skin::registerComponent (const juce::String& name, juce::Component* component)
{
    // The second test keeps a component from being registered under two names. The component ID is
    // set only on registration, so it always matches the registry key.
    if (registry.contains (name) || registry.containsValue (component))
        return;

    registry.set (name, component);
    component->setComponentID (name);
}

juce::Font Skin::getTypeface (const juce::String& name)
{
    const auto fallback = EmbeddedFonts::defaultFont();

    if (! hasEntry (name))
        return fallback;

    // A cached null typeface marks a font found unusable earlier and gives the fallback. Missing
    // entries never get this far, so they are not cached and can be found later.
    for (const auto& [cachedName, typeface] : typefaces)
        if (cachedName == name)
            return typeface != nullptr ? juce::Font (typeface).withHeight (EmbeddedFonts::defaultHeight) : fallback;

    juce::MemoryBlock bytes;
    readBinaryEntry (name, bytes);

    // A font that FreeType cannot use is remembered as unusable, so it is
    // neither read nor checked again.
    juce::Typeface::Ptr typeface;

    if (FontCheck::isUsableFont (bytes.getData(), bytes.getSize()))
        typeface = juce::Typeface::createSystemTypefaceFor (bytes.getData(), bytes.getSize());

    typefaces.emplace_back (name, typeface);
    return typeface != nullptr ? juce::Font (typeface).withHeight (EmbeddedFonts::defaultHeight) : fallback;
}

juce::Point<int> Skin::getDeclaredImageSize (const juce::String& name)
{
    // This default has to fetch the image to learn its size, and a null image gives (0, 0).
    // PackageSkin overrides it to answer for images it does not decode.
    const auto image = getImage (name);
    return { image.getWidth(), image.getHeight() };
}

bool Skin::containsComponentNamed (const juce::String& name) const
{
    return registry.contains (name);
}

juce::Component* Skin::findComponent (const juce::String& name) const
{
    // An unknown name gives null, which findComponentAs passes on; that method also gives null
    // when the widget is of another class.
    return registry.contains (name) ? registry[name] : nullptr;
}
