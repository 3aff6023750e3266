#pragma once

#include "editor/EditorTestSupport.h"
#include "editor/EditorWidgetFactory.h"
#include "editor/ProductEditorFixture.h"
#include "editor/VelmoraEditor.h"
#include "gui/support/GuiTestSupport.h"

#include <VelmoraParameterIds.h>

#include <functional>
#include <optional>

/** The product's editor on the bundle's own skins, as the binding tests need
    it: a skin of one theme can be damaged as it is read (an element left
    out, or given another class), and a hook runs on the loader's thread
    while a later skin is built. */
namespace ProductBinding
{
/** A shipped skin whose description loses an element or changes its class. */
class DamagedSkin : public PackageSkin
{
public:
    DamagedSkin (const juce::File& file, BasePlugin& plugin, const juce::String& elementName,
                 const juce::String& newType)
        : PackageSkin (file, plugin, getEditorWidgetFactory()), element (elementName), type (newType)
    {
    }

    juce::ValueTree getGuiDescription (const juce::String& name) override
    {
        auto description = PackageSkin::getGuiDescription (name).createCopy();
        damage (description);
        return description;
    }

private:
    bool damage (juce::ValueTree& tree)
    {
        for (int i = 0; i < tree.getNumChildren(); ++i)
        {
            auto child = tree.getChild (i);

            if (child.getProperty ("name").toString() == element)
            {
                if (type.isEmpty())
                {
                    tree.removeChild (i, nullptr);
                }
                else
                {
                    // A ValueTree's type is fixed: a copy of another type
                    // takes its place.
                    juce::ValueTree replaced (type);
                    replaced.copyPropertiesAndChildrenFrom (child, nullptr);
                    tree.removeChild (i, nullptr);
                    tree.addChild (replaced, i, nullptr);
                }

                return true;
            }

            if (damage (child))
                return true;
        }

        return false;
    }

    juce::String element, type;
};

class TestableEditor : public VelmoraEditor
{
public:
    using VelmoraEditor::refreshDisplays;
    using VelmoraEditor::showsTooltipFor;
    using VelmoraEditor::VelmoraEditor;

    struct Damage
    {
        juce::String theme, element;
        /** Empty: the element is left out. */
        juce::String newType;
    };

    std::optional<Damage> damage;
    /** Runs on the loader's thread while it builds a skin. */
    std::function<void()> whileBuilding;
    /** Runs on a skin change right after the editor released the old tree,
        which still stands until the new one takes its place. */
    std::function<void (juce::Component& releasedRoot)> afterRelease;
    /** Clicks, moves and commands that reached the editor from a widget
        while afterRelease ran; they go no further. */
    int callsFromReleasedTree = 0;

    void buttonClicked (juce::Button* button) override
    {
        if (! heardFromReleasedTree())
            VelmoraEditor::buttonClicked (button);
    }

    void sliderValueChanged (juce::Slider* slider) override
    {
        if (! heardFromReleasedTree())
            VelmoraEditor::sliderValueChanged (slider);
    }

    void presetNameDisplayCommand (PresetNameDisplay* display, int command) override
    {
        if (! heardFromReleasedTree())
            VelmoraEditor::presetNameDisplayCommand (display, command);
    }

protected:
    void releaseSkin() override
    {
        VelmoraEditor::releaseSkin();

        if (afterRelease && getRootComponent() != nullptr)
        {
            inReleasedTree = true;
            afterRelease (*getRootComponent());
            inReleasedTree = false;
        }
    }

    std::unique_ptr<PackageSkin> openSkin (const juce::File& file) override
    {
        if (whileBuilding && ! juce::MessageManager::getInstance()->isThisTheMessageThread())
            whileBuilding();

        if (damage.has_value() && file.getParentDirectory().getFileName() == damage->theme)
            return std::make_unique<DamagedSkin> (file, getPlugin(), damage->element, damage->newType);

        return VelmoraEditor::openSkin (file);
    }

private:
    bool heardFromReleasedTree()
    {
        callsFromReleasedTree += inReleasedTree ? 1 : 0;
        return inReleasedTree;
    }

    bool inReleasedTree = false;
};

class TestableVelmora : public Velmora
{
public:
    PluginEditorInterface* createEditor() override { return new TestableEditor (*this); }
};

/** The editor with its host window (not on the desktop): the first skin is
    bound at once. */
struct Fixture : ProductEditorFixture<TestableVelmora>
{
    Fixture() : window (openWindow (false)) {}

    TestableEditor& editor() { return dynamic_cast<TestableEditor&> (ProductEditorFixture<TestableVelmora>::editor()); }

    ParameterManager& parameters() { return processor->getPlugin().getParameterManager(); }
    Velmora& velmora() { return static_cast<Velmora&> (processor->getPlugin()); }

    /** Sets the value and waits until the editor has heard of it; nothing
        when the parameter holds it already. */
    void set (ParamId id, int value)
    {
        auto& parameter = *parameters().getParameter (id);

        if (parameter.getIntValue() == value)
            return;

        changeAndWaitForListeners (parameter, [&] { parameter.setIntValue (value, true); });
    }

    /** Applies a catalogue skin in the background and waits for it; then
        runs what the editor's resizer was asked for. */
    bool switchSkin (const juce::String& theme, const juce::String& name)
    {
        editor().requestSkin ({ theme, name }, false, false, false);
        const auto loaded = waitForLoad();
        settle();
        return loaded;
    }

    /** Lets the asynchronous updates run (the editor's height among them). */
    void settle() { GuiTestSupport::pumpMessages (60); }

    /** The component of that skin name in the shown tree, bound or not. */
    juce::Component* find (const juce::String& name) const { return findIn (editorRoot(), name); }

    juce::Component* editorRoot() const
    {
        return dynamic_cast<VelmoraEditor*> (processor->getPlugin().getEditorComponent())->getRootComponent();
    }

    static juce::Component* findIn (juce::Component* component, const juce::String& name)
    {
        if (component == nullptr)
            return nullptr;

        if (component->getComponentID() == name)
            return component;

        for (auto* child : component->getChildren())
            if (auto* found = findIn (child, name))
                return found;

        return nullptr;
    }

    /** Visible, as are all its parents up to the editor. */
    bool shows (const juce::String& name) const
    {
        auto* component = find (name);

        if (component == nullptr)
            return false;

        for (auto* c = component; c != nullptr && c != processor->getPlugin().getEditorComponent();
             c = c->getParentComponent())
            if (! c->isVisible())
                return false;

        return true;
    }

    std::unique_ptr<juce::AudioProcessorEditor> window;
};
} // namespace ProductBinding
