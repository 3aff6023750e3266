/*
 * Runs the plug-in with its editor on scratch folders and puts one content browser into that
 * editor for tests to drive. Instrument owns the processor, and the editor and plug-in are reached
 * through it. Window builds on that, finds items in the browser's factory and user sources, and
 * selects them through the results list. Show and close callbacks are recorded for the test to
 * check.
 */
#include "ContentBrowserTestKit.h"

#include "framework/content/Preset.h"
#include "framework/parameters/ParameterManager.h"

#include <gtest/gtest.h>

namespace ContentBrowserTestKit
{
Instrument::Instrument()
{
    // The application data folder is the bundle's Resources folder in a
    // real installation; here a scratch copy with the build's packages.
    folders.roots.appDataIsBundleResources = true;
    const auto presets = folders.roots.appDataRoot.getChildFile ("Presets");
    presets.createDirectory();

    for (const auto& package :
         juce::File (VELMORA_TEST_FACTORY_PACKAGES).findChildFiles (juce::File::findFiles, false, "*.nvkpkg"))
        package.copyFileTo (presets.getChildFile (package.getFileName()));

    // The processor is given a pointer into folders, so folders must outlive it.
    processor = std::make_unique<PluginAudioProcessor> (Velmora::getBusesProperties(),
                                                        std::make_unique<VelmoraWithEditor>(), &folders.roots);
    editor().setSize (1180, 800);
}

Instrument::~Instrument()
{
    // Destroying the processor before pumping lets messages left by its teardown run while the
    // scratch folders still exist.
    processor.reset();
    pumpMessages (10);
}

BasePluginEditor& Instrument::editor()
{
    return *dynamic_cast<BasePluginEditor*> (processor->getPlugin().getEditorComponent());
}

Velmora& Instrument::velmora()
{
    return dynamic_cast<Velmora&> (processor->getPlugin());
}

juce::String Instrument::stateOf (ContentTypeId type)
{
    Preset preset;
    velmora().getContent().storeStateToPreset (&preset, type);
    return Preset::toText (preset, velmora().getParameterManager());
}

Window::Window (ContentTypeId type, ContentBrowser::Resources resources)
{
    browser = std::make_unique<ContentBrowser> (editor().getPlugin(), type, resources);
    browser->setLookAndFeel (&lookAndFeel);
    editor().addChildComponent (*browser);
    browser->setBounds (0, 0, 1100, 500);
    browser->onShow = [this] (ContentBrowser&) { ++shows; };
    browser->onClose = [this] (ContentBrowser&, bool accepted) { closes.add (accepted); };
}

Window::~Window()
{
    // The browser is detached and destroyed here, while its look-and-feel and its parent editor
    // still exist; the Instrument destructor runs afterwards.
    browser->setLookAndFeel (nullptr);
    browser.reset();
}

ContentItem* Window::factoryItem (const juce::String& name)
{
    auto* source = velmora().getContent().getFactorySource (browser->getContentType());
    return source != nullptr ? source->findItem (name) : nullptr;
}

ContentItem* Window::userItem (const juce::String& name)
{
    auto* source = velmora().getContent().getUserSource (browser->getContentType());
    return source != nullptr ? source->findItemPreferringCase (name) : nullptr;
}

void Window::click (const juce::String& name)
{
    // The factory source wins: a user item sharing a factory item's name cannot be reached here.
    auto* item = factoryItem (name);
    if (item == nullptr)
        item = userItem (name);

    // A failed ASSERT leaves only this function, so the calling test carries on with nothing
    // selected.
    ASSERT_NE (item, nullptr) << name;
    browser->getResultsList().selectItem (item, true, true);
}

void Window::saveUserItems (const juce::StringArray& names)
{
    auto* user = velmora().getContent().getUserSource (browser->getContentType());

    for (const auto& name : names)
        EXPECT_TRUE (user->saveItem (name)) << name;

    // The sources announce the change later, as after any save.
    pumpMessages (20);
}
} // namespace ContentBrowserTestKit
