#include "framework/parameters/ParameterManager.h"
#include "gui/skin/GuiElementTypes.h"
#include "gui/skin/Include.h"
#include "gui/skin/PackageSkin.h"
#include "gui/widgets/ImageStrip.h"
#include "gui/widgets/ImgAnim.h"
#include "gui/widgets/NumericDisplay.h"
#include "gui/widgets/Panel.h"
#include "instrument/VelmoraParameterManager.h"
#include "tools/skingen/SkinLayout.h"

#include <VelmoraResources.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
/** What each element type of the layout must build. */
const std::map<juce::String, std::function<bool (juce::Component*)>>& expectedClasses()
{
    static const std::map<juce::String, std::function<bool (juce::Component*)>> classes {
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
