/*
 * Holds one scale factor for the process and applies it to components as a transform. The instance
 * is created on first request and clears its pointer on destruction, both under the same lock. The
 * popup target uses these helpers to lie over its anchor inside the desktop.
 */
#include "gui/dialogs/ScaledGUI.h"

#include "gui/dialogs/ModalComponent.h"

#include <cmath>

namespace
{
juce::CriticalSection instanceLock;
ScaledGUI* instance = nullptr;
} // namespace

ScaledGUI::~ScaledGUI()
{
    const juce::ScopedLock lock (instanceLock);

    if (instance == this)
        instance = nullptr;
}

ScaledGUI& ScaledGUI::getInstance()
{
    const juce::ScopedLock lock (instanceLock);

    if (instance == nullptr)
        instance = new ScaledGUI();

    return *instance;
}

void ScaledGUI::applyTransform (juce::Component& component) const
{
    component.setTransform (juce::AffineTransform::scale (scale));
}

void ScaledGUI::setScaledBounds (juce::Component& component, juce::Rectangle<int> area) const
{
    // The area is divided first because the transform multiplies it back: at scale 1.5, 300 by 150
    // becomes bounds of 200 by 100. The scale must not be 0.
    component.setBounds (
        area.toFloat().transformedBy (juce::AffineTransform::scale (1.0f / scale)).getSmallestIntegerContainer());
    applyTransform (component);
}

int ScaledGUI::scaleCeil (const juce::Component& component) const
{
    return (int) std::ceil ((float) component.getWidth() * scale);
}

ScaledGUI::PopupMenuTargetComponent::PopupMenuTargetComponent (juce::Component* anchor)
{
    if (anchor == nullptr)
        return;

    for (auto* parent = anchor->getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        if (dynamic_cast<ModalComponent::Desktop*> (parent) != nullptr)
        {
            ScaledGUI::getInstance().setScaledBounds (*this, parent->getLocalArea (anchor, anchor->getLocalBounds()));
            parent->addAndMakeVisible (this);
            setInterceptsMouseClicks (false, false);
            return;
        }
    }
}
