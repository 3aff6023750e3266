/*
 * Keeps the editor's display scale and skin choice and carries them, together with the editor's
 * own preset, to and from an XML element. What createStateXml writes, restoreStateXml reads back,
 * and both rely on the plug-in for the parameter values. A restored scale goes through
 * setDisplayScale, so it meets the same limits as one set live.
 */
#include "framework/plugin/BasePluginEditor.h"

#include "framework/plugin/BasePlugin.h"
#include "framework/threads/ThreadRole.h"

#include <cmath>

BasePluginEditor::BasePluginEditor (BasePlugin& owner) : plugin (owner)
{
    setSize (defaultWidth, defaultHeight);
}

BasePluginEditor::~BasePluginEditor()
{
    // Ends the refresh callbacks before the members of this object are destroyed.
    stopTimer();
}

void BasePluginEditor::initialise()
{
}

void BasePluginEditor::applyPendingSkin()
{
    ThreadRole::assertMessageThread();

    pendingSkinApplied = true;
}

void BasePluginEditor::setDisplayScale (float newScale)
{
    ThreadRole::assertMessageThread();

    // A scale that is not a number would pass through the limits and make
    // the host's window 0 x 0; infinity is no more a scale than NaN.
    displayScale = std::isfinite (newScale) ? juce::jlimit (1.0f, 4.0f, newScale) : 1.0f;
    // The transform is the inverse of the scale: at 2.0 the component shows at half its own size.
    setTransform (juce::AffineTransform::scale (1.0f / displayScale));
}

void BasePluginEditor::requestHostRefresh() const
{
    if (hostRefresh)
        hostRefresh();
}

bool BasePluginEditor::isStateElement (const juce::XmlElement* element)
{
    return element != nullptr && element->getTagName().equalsIgnoreCase (getStateTagName());
}

std::unique_ptr<juce::XmlElement> BasePluginEditor::createStateXml (bool /*asUserDefault*/) const
{
    ThreadRole::assertMessageThread();

    auto state = std::make_unique<juce::XmlElement> (getStateTagName());
    state->setAttribute ("systemScale", (double) displayScale);

    auto* skin = state->createNewChildElement ("Skin");
    skin->setAttribute ("theme", skinTheme);
    skin->setAttribute ("name", skinName);

    // The parent element deletes its children, so release() hands the preset over to it.
    if (auto preset = plugin.getSectionPresetXml (BasePlugin::editorContentType))
        state->addChildElement (preset.release());

    state->createNewChildElement ("Browsers");
    return state;
}

void BasePluginEditor::restoreStateXml (const juce::XmlElement* element)
{
    ThreadRole::assertMessageThread();

    if (! isStateElement (element))
        return;

    // An element without the attribute sets the scale back to 1.0.
    setDisplayScale ((float) element->getDoubleAttribute ("systemScale", 1.0));

    if (auto* skin = element->getChildByName ("Skin"))
    {
        // A missing theme keeps the current one, whereas a missing name clears the skin name.
        skinTheme = skin->getStringAttribute ("theme", skinTheme);
        skinName = skin->getStringAttribute ("name");
    }

    plugin.loadPresetXml (BasePlugin::findChildIgnoringCase (*element, "Preset"), BasePlugin::editorContentType);
    // Runs last, so a derived editor finds scale, skin and parameters already applied.
    stateRestored();
}

void BasePluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (juce::Font (28.0f));
    g.drawFittedText (plugin.getProductName() + " " + plugin.getVersionString(), getLocalBounds(),
                      juce::Justification::centred, 1);
}
