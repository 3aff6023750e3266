/*
 * Binds each image widget class to its element type in a factory, through two small templates that
 * turn a constructor into a creator function. Which template a class gets follows from its
 * constructor: one form takes the element and the skin, the other just a name. Nothing is built
 * here; the creators run later, when the factory is asked for a widget.
 */
#include "gui/skin/ImageWidgetTypes.h"

#include "gui/skin/GuiElementTypes.h"
#include "gui/skin/WidgetFactory.h"
#include "gui/widgets/GFXDisplay.h"
#include "gui/widgets/GFXMidiChannelDisplay.h"
#include "gui/widgets/GFXMultiStateButton.h"
#include "gui/widgets/GFXRocker.h"
#include "gui/widgets/ImgButton.h"
#include "gui/widgets/ImgKnob.h"
#include "gui/widgets/ImgMixer.h"
#include "gui/widgets/ImgPictureDisplay.h"
#include "gui/widgets/ImgSlider.h"
#include "gui/widgets/ImgSwitch.h"
#include "gui/widgets/NoteDisplay.h"
#include "gui/widgets/PatternNumberDisplay.h"
#include "gui/widgets/SpringKnobs.h"
#include "gui/widgets/TextDisplay.h"

namespace
{
// For classes that read their own settings, because the constructor receives both the element and
// the skin that holds its images.
template<typename Widget>
WidgetFactory::ElementCreator elementWidget()
{
    return [] (const juce::ValueTree& element, Skin& skin) { return std::make_unique<Widget> (element, skin); };
}

// For classes that know no more than their name when built. Skin::createComponent passes the
// element's XML on afterwards to a named widget that is a GUIController.
template<typename Widget>
WidgetFactory::NamedCreator namedWidget()
{
    return [] (const juce::String& name) { return std::make_unique<Widget> (name); };
}
} // namespace

void addImageWidgetTypes (WidgetFactory& factory)
{
    namespace types = GuiElementTypes;
    // The template and the add call must agree with the constructor: a class without a constructor
    // for these arguments does not compile.
    factory.addElementWidget (types::imgKnob, elementWidget<ImgKnob>());
    factory.addElementWidget (types::imgSlider, elementWidget<ImgSlider>());
    factory.addElementWidget (types::imgButton, elementWidget<ImgButton>());
    factory.addElementWidget (types::textDisplay, elementWidget<TextDisplay>());
    factory.addElementWidget (types::imgPictureDisplay, elementWidget<ImgPictureDisplay>());
    factory.addNamedWidget (types::midiChannelDisplay, namedWidget<GFXMidiChannelDisplay>());
    factory.addNamedWidget (types::multiStateButton, namedWidget<GFXMultiStateButton>());
    factory.addNamedWidget (types::patternNumberDisplay, namedWidget<PatternNumberDisplay>());
    factory.addElementWidget (types::imgSwitch, elementWidget<ImgSwitch>());
    factory.addNamedWidget (types::pitchBender, namedWidget<PitchBender>());
    factory.addNamedWidget (types::modWheel, namedWidget<ModWheel>());
    factory.addElementWidget (types::imgMixer, elementWidget<ImgMixer>());
    factory.addNamedWidget (types::rocker, namedWidget<GFXRocker>());
    factory.addNamedWidget (types::display, namedWidget<GFXDisplay>());
    factory.addNamedWidget (types::displayFloat, namedWidget<GFXDisplayFloat>());
    factory.addNamedWidget (types::noteDisplay, namedWidget<NoteDisplay>());
}
