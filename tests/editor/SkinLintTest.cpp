#include "framework/parameters/ParameterManager.h"
#include "gui/skin/GuiElementTypes.h"
#include "gui/skin/Include.h"
#include "gui/skin/PackageSkin.h"
#include "gui/widgets/GFXDisplay.h"
#include "gui/widgets/GFXMidiChannelDisplay.h"
#include "gui/widgets/GFXMultiStateButton.h"
#include "gui/widgets/GFXRocker.h"
#include "gui/widgets/ImageStrip.h"
#include "gui/widgets/ImgAnim.h"
#include "gui/widgets/ImgButton.h"
#include "gui/widgets/ImgKnob.h"
#include "gui/widgets/ImgMixer.h"
#include "gui/widgets/ImgPictureDisplay.h"
#include "gui/widgets/ImgSlider.h"
#include "gui/widgets/ImgSwitch.h"
#include "gui/widgets/NoteDisplay.h"
#include "gui/widgets/NumericDisplay.h"
#include "gui/widgets/Panel.h"
#include "gui/widgets/PatternNumberDisplay.h"
#include "gui/widgets/TextDisplay.h"
#include "instrument/VelmoraParameterManager.h"
#include "tools/skingen/SkinLayout.h"

#include "gui/widgets/PresetNameDisplay.h"

#include <VelmoraResources.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace
{
template<typename Widget>
bool is (juce::Component* component)
{
    return dynamic_cast<Widget*> (component) != nullptr;
}

/** What each element type of the layout must build. */
const std::map<juce::String, std::function<bool (juce::Component*)>>& expectedClasses()
{
    static const std::map<juce::String, std::function<bool (juce::Component*)>> classes {
        { "ImgKnob", is<ImgKnob> },
        { "ImgSlider", is<ImgSlider> },
        { "ImgButton", is<ImgButton> },
        { "ImgSwitch", is<ImgSwitch> },
        { "ImgMixer", is<ImgMixer> },
        { "ImgPictureDisplay", is<ImgPictureDisplay> },
        // A preset name display is a text display too.
        { "TextDisplay", [] (juce::Component* c) { return is<TextDisplay> (c) && ! is<PresetNameDisplay> (c); } },
        { "PresetNameDisplay", is<PresetNameDisplay> },
        { "MidiChannelDisplay", is<GFXMidiChannelDisplay> },
        { "MultiStateButton", is<GFXMultiStateButton> },
        { "PatternNumberDisplay", is<PatternNumberDisplay> },
        { "Rocker", is<GFXRocker> },
        // A float display is a display too: "Display" must build the plain one.
        { "Display", [] (juce::Component* c) { return is<GFXDisplay> (c) && ! is<GFXDisplayFloat> (c); } },
        { "DisplayFloat", is<GFXDisplayFloat> },
        { "NoteDisplay", is<NoteDisplay> },
        { "Panel", [] (juce::Component* c) { return dynamic_cast<Panel*> (c) != nullptr; } },
        { "ImgAnim", [] (juce::Component* c) { return dynamic_cast<ImgAnim*> (c) != nullptr; } },
        { "NumericDisplay", [] (juce::Component* c) { return dynamic_cast<NumericDisplay*> (c) != nullptr; } },
        { "Include", [] (juce::Component* c) { return dynamic_cast<Include*> (c) != nullptr; } },
        { "Label", [] (juce::Component* c) { return dynamic_cast<juce::Label*> (c) != nullptr; } },
        { "TextButton", [] (juce::Component* c) { return dynamic_cast<juce::TextButton*> (c) != nullptr; } },
        { "ComboBox", [] (juce::Component* c) { return dynamic_cast<juce::ComboBox*> (c) != nullptr; } },
        { "TextEditor", [] (juce::Component* c) { return dynamic_cast<juce::TextEditor*> (c) != nullptr; } },
    };
    return classes;
}

void collectPlaceholders (juce::Component& component, juce::StringArray& found)
{
    if (auto* icon = dynamic_cast<WidgetIcon*> (&component); icon != nullptr && icon->getIcon() != nullptr)
        found.add (component.getName());

    for (auto* child : component.getChildren())
        collectPlaceholders (*child, found);
}
} // namespace

TEST (ShippedSkins, ShowOneOfEachImageWidgetDirectlyInThePanelsOfTheMainDescription)
{
    SkinLayout::Layout layout;
    ASSERT_TRUE (SkinLayout::parse (juce::File (VELMORA_TEST_SKIN_LAYOUT).loadFileAsString(), layout).wasOk());
    ASSERT_FALSE (layout.descriptions.empty());
    const auto& main = layout.descriptions.front();

    // The pitch bender and the mod wheel take nothing from a skin.
    namespace types = GuiElementTypes;
    for (const auto& type :
         { types::imgKnob, types::imgSlider, types::imgButton, types::textDisplay, types::imgPictureDisplay,
           types::midiChannelDisplay, types::multiStateButton, types::patternNumberDisplay, types::imgSwitch,
           types::imgMixer, types::rocker, types::display, types::displayFloat, types::noteDisplay })
    {
        const auto found =
            std::any_of (main.lines.begin(), main.lines.end(),
                         [&type] (const auto& line) { return line.depth > 0 && line.type == type.toString(); });
        EXPECT_TRUE (found) << type.toString();
    }
}

TEST (ShippedSkins, EveryLayoutElementBuildsItsClassWithItsImagesAndNoPlaceholder)
{
    SkinLayout::Layout layout;
    ASSERT_TRUE (SkinLayout::parse (juce::File (VELMORA_TEST_SKIN_LAYOUT).loadFileAsString(), layout).wasOk());
    VelmoraParameterManager manager (nullptr, VelmoraResources::PluginParameters_xml,
                                     VelmoraResources::PluginParameters_xmlSize);
    manager.loadDefinitions();

    for (const auto& [theme, palette] : layout.palettes)
    {
        const auto file = juce::File (VELMORA_TEST_BUNDLE)
                              .getChildFile ("Contents/Resources/Skins")
                              .getChildFile (theme)
                              .getChildFile ("1180.nvkskin");
        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
        PackageSkin skin (file, &manager);
        auto root = skin.createRootComponent();
        ASSERT_NE (root, nullptr) << theme << ": " << skin.getErrorText();
        EXPECT_EQ (root->getWidth(), 1180) << theme;
        EXPECT_GT (root->getHeight(), 0) << theme;

        for (const auto& description : layout.descriptions)
            for (const auto& line : description.lines)
            {
                const auto name = line.attributes["name"];
                auto* component = skin.findComponent (name);
                ASSERT_NE (component, nullptr) << theme << ": " << name;
                ASSERT_EQ (expectedClasses().count (line.type), 1u) << line.type;
                EXPECT_TRUE (expectedClasses().at (line.type) (component)) << theme << ": " << name;

                if (line.attributes.containsKey ("param"))
                    if (auto* controller = dynamic_cast<ParameterController*> (component))
                        EXPECT_EQ (controller->getNumAttachedParameters(), 1) << name;

                // Controllers built by name connect through their links.
                if (const auto linked = line.attributes["links.link.param"]; linked.isNotEmpty())
                {
                    auto* controller = dynamic_cast<GUIController*> (component);
                    ASSERT_NE (controller, nullptr) << name;
                    EXPECT_EQ (controller->getParameter(), manager.getParameterByName (linked))
                        << theme << ": " << name;
                }

                if (const auto columns = line.attributes["parameters.param.name"]; columns.isNotEmpty())
                    if (auto* controller = dynamic_cast<ParameterController*> (component))
                        EXPECT_EQ (controller->getNumAttachedParameters(),
                                   juce::StringArray::fromTokens (columns, "|", "").size())
                            << theme << ": " << name;
            }

        for (const auto& strip : layout.strips)
        {
            const auto image = skin.getImage (strip.entryName);
            ASSERT_TRUE (image.isValid()) << strip.entryName;
            EXPECT_EQ (image.getHeight() % SkinLayout::frameCountOf (strip.entryName), 0) << strip.entryName;
            EXPECT_EQ (ImageStrip::getFrameCountFromName (strip.entryName), SkinLayout::frameCountOf (strip.entryName));
            EXPECT_EQ (image.getHeight() / SkinLayout::frameCountOf (strip.entryName), strip.frameHeight);
        }

        for (const auto& font : layout.fonts)
            EXPECT_TRUE (skin.hasEntry (font.entryName)) << font.entryName;

        juce::StringArray placeholders;
        collectPlaceholders (*root, placeholders);
        EXPECT_TRUE (placeholders.isEmpty()) << placeholders.joinIntoString (", ");
    }
}
