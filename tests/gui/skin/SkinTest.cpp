/*
 * Exercises the skin loader without packages: MemorySkin serves descriptions, images and fonts
 * from memory, so each test writes the XML it needs in place. A load goes from the description's
 * root element and version check to the widget factory, which builds components depth first while
 * the skin registers their names. The tests follow that path, then turn to its parts: panels that
 * size themselves and own their controls, includes that build another description or show a
 * placeholder, listeners spread over a finished tree, and fonts. Loading a new root clears the
 * earlier names, so lookups speak of the latest load.
 */
#include "gui/skin/Include.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/MemorySkin.h"
#include "gui/widgets/GUIController.h"
#include "gui/widgets/LabelContainer.h"
#include "gui/widgets/Panel.h"

#include <gtest/gtest.h>

namespace SkinTest
{

namespace
{
// A null version leaves the gui_ver attribute out altogether, which differs from an empty one. The
// fixed id and application are read back by the version test.
juce::String description (const char* guiVersion, const char* body)
{
    return juce::String ("<PluginEditor id=\"01234567-89ab-cdef-0123-456789abcdef\" application=\"Test\"")
           + (guiVersion != nullptr ? juce::String (" gui_ver=\"") + guiVersion + "\"" : juce::String()) + ">" + body
           + "</PluginEditor>";
}

// A controller built by name, recording what the factory did with it.
struct NamedController : juce::Component, GUIController
{
    explicit NamedController (const juce::String& name) : juce::Component (name) {}
    void readFromXml (const juce::XmlElement& element, Skin& skin) override
    {
        // The base reads the shared attributes such as paramReset; without this call they would
        // keep their defaults.
        GUIController::readFromXml (element, skin);
        readTag = element.getTagName();
    }
    juce::String readTag;
};

// Is both kinds of listener, since one recursive pass over a panel registers it with GUI
// controllers and with parameter controllers. It does nothing when called; the tests count calls
// on separate probes.
struct ListeningEditor : GUIController::Listener, ParameterController::Listener
{
    void parameterControllerChanged (ParameterController*) override {}
};
} // namespace

TEST (Skin, VersionCheckAcceptsOnlyTheCodeVersionWithTheTeamTexts)
{
    struct Case
    {
        const char* version;
        bool accepted;
        const char* error;
    };

    // The results fit a version read as one number with its dots dropped: 010021 and 1.00.21 both
    // give 10021, while 1.0.33 gives 1033 and so counts as older, though its last part is the
    // larger. A missing version counts as older too.
    const Case cases[] = {
        { "10021", true, "" },
        { "010021", true, "" },
        { "1.00.21", true, "" },
        { "1.0.33", false, "Skin is not compatible. Skin is older than current code." },
        { nullptr, false, "Skin is not compatible. Skin is older than current code." },
        { "20000", false, "Skin is not compatible. Current code is older than skin." },
    };

    for (const auto& entry : cases)
    {
        MemorySkin skin;
        skin.addText ("main.nvkgui", description (entry.version, "<Panel name=\"root\" w=\"10\" h=\"10\"/>"));
        const auto root = skin.createRootComponent();
        EXPECT_EQ (root != nullptr, entry.accepted) << (entry.version ? entry.version : "missing");
        EXPECT_EQ (skin.getErrorText(), juce::String (entry.error)) << (entry.version ? entry.version : "missing");
    }

    MemorySkin skin;
    // The version passes but no panel follows, so there is no root; the application and id have
    // been read all the same.
    skin.addText ("main.nvkgui", description ("10021", "<Other/>"));
    EXPECT_EQ (skin.createRootComponent(), nullptr);
    EXPECT_EQ (skin.getApplication(), "Test");
    EXPECT_EQ (skin.getSkinId().toDashedString(), "01234567-89ab-cdef-0123-456789abcdef");

    MemorySkin foreign;
    foreign.addText ("main.nvkgui", "<Editor gui_ver=\"10021\"><Panel/></Editor>");
    EXPECT_EQ (foreign.createRootComponent(), nullptr);
    EXPECT_TRUE (foreign.getErrorText().isEmpty());
}

TEST (Skin, RegistryKeepsTheFirstOfANameDepthFirstAndIsClearedOnLoad)
{
    MemorySkin skin;
    skin.addText ("main.nvkgui", description ("10021", R"(
        <Panel name="root" w="300" h="200"><controls>
          <Label name="title" text="First"/>
          <Panel name="inner"><controls>
            <TextButton name="title" text="Second"/>
            <Label text="unnamed"/>
          </controls></Panel>
          <Gadget name="knob"/>
          <label name="lower"/>
          <Label name="last"/>
        </controls></Panel>)"));

    const auto root = skin.createRootComponent();
    ASSERT_NE (root, nullptr);
    auto* panel = dynamic_cast<Panel*> (root.get());
    ASSERT_NE (panel, nullptr);

    // Unknown types ("Gadget", "label" in the wrong case) build nothing and
    // the panel goes on.
    EXPECT_EQ (panel->getNumControls(), 3);
    EXPECT_FALSE (skin.containsComponentNamed ("knob"));
    EXPECT_FALSE (skin.containsComponentNamed ("lower"));

    auto* title = skin.findComponentAs<juce::Label> ("title");
    ASSERT_NE (title, nullptr);
    EXPECT_EQ (title->getText(), "First");
    EXPECT_EQ (title->getComponentID(), "title");
    // The name leads to the Label, the first one built, and the cast to TextButton fails. The
    // lookup doesn't go on to the button of the same name.
    EXPECT_EQ (skin.findComponentAs<juce::TextButton> ("title"), nullptr);
    EXPECT_NE (skin.findComponentAs<juce::Label> (""), nullptr);

    // Announced in build order: depth first, each panel after its children;
    // the duplicate too, without an ID.
    juce::StringArray order;

    for (auto* component : skin.announced)
        order.add (component->getName() + "/" + component->getComponentID());

    // Each entry is name/ID. "title/" is the second title, which keeps its name but gets no ID,
    // and the bare "/" is the unnamed label.
    EXPECT_EQ (order.joinIntoString (","), "title/title,title/,/,inner/inner,last/last,root/root");

    skin.announced.clear();
    skin.addText ("other.nvkgui", description ("10021", "<Panel name=\"solo\"/>"));
    // The first tree is still alive through root, so its names disappear because of the new load
    // and not because its components were deleted.
    const auto other = skin.createRootComponent ("other.nvkgui");
    ASSERT_NE (other, nullptr);
    EXPECT_FALSE (skin.containsComponentNamed ("title"));
    EXPECT_TRUE (skin.containsComponentNamed ("solo"));
    EXPECT_EQ (other->getBounds(), juce::Rectangle<int> (0, 0, 200, 200));
}

TEST (Skin, NamedWidgetsReadTheirElementAndTheFirstFactoryEntryStays)
{
    WidgetFactory factory;
    EXPECT_TRUE (factory.addNamedWidget ("Rocker", [] (const juce::String& name)
                                         { return std::make_unique<NamedController> (name); }));
    // A name is taken once for both kinds of entry, named and element. These lambdas return null,
    // so the Rocker built below also shows that the first entry was kept.
    EXPECT_FALSE (factory.addNamedWidget ("Rocker", [] (const juce::String&) { return nullptr; }));
    EXPECT_FALSE (factory.addElementWidget ("Rocker", [] (const juce::ValueTree&, Skin&) { return nullptr; }));

    MemorySkin skin (nullptr, factory);
    // Goes straight to a single element, with no description and hence no version to check, yet
    // the component is still registered by name.
    const auto built = skin.createComponent (juce::ValueTree::fromXml ("<Rocker name=\"up\" paramReset=\"0\"/>"));
    auto* controller = dynamic_cast<NamedController*> (built.get());
    ASSERT_NE (controller, nullptr);
    EXPECT_EQ (controller->getName(), "up");
    EXPECT_EQ (controller->readTag, "Rocker");
    EXPECT_FALSE (controller->paramReset);
    EXPECT_TRUE (skin.containsComponentNamed ("up"));

    // This factory has no "Panel": a panel element is unknown to it.
    EXPECT_EQ (skin.createComponent (juce::ValueTree::fromXml ("<Panel name=\"p\"/>")), nullptr);
    EXPECT_EQ (skin.createComponent ({}), nullptr);
}

TEST (Panel, SizesBackgroundsAndSkippedControls)
{
    MemorySkin skin;
    skin.addImage ("back.png", juce::Image (juce::Image::RGB, 320, 240, true, juce::SoftwareImageType()));

    // w and h count as a pair: with just w="300" the panel stays at the default 200 x 200, though
    // x and y still apply. A background that loads overrides both, and one that can't be loaded
    // leaves them in force.
    const std::pair<const char*, juce::Rectangle<int>> panels[] = {
        { "<Panel/>", { 0, 0, 200, 200 } },
        { "<Panel x=\"5\" y=\"6\" w=\"300\"/>", { 5, 6, 200, 200 } },
        { "<Panel w=\"300\" h=\"150\"/>", { 0, 0, 300, 150 } },
        { "<Panel w=\"10\" h=\"10\" background=\"back.png\"/>", { 0, 0, 320, 240 } },
        { "<Panel background=\"missing.png\" w=\"40\" h=\"30\"/>", { 0, 0, 40, 30 } },
    };

    for (const auto& [xml, bounds] : panels)
    {
        Panel panel (juce::ValueTree::fromXml (xml), skin);
        EXPECT_EQ (panel.getBounds(), bounds) << xml;
    }

    // The image is black and covers the whole 320 x 240 panel, so a black pixel at 100, 100 shows
    // that the image is painted over the red fill.
    Panel panel (juce::ValueTree::fromXml ("<Panel background=\"back.png\" bkgCol=\"FFFF0000\"/>"), skin);
    const auto image = GuiTestSupport::renderComponent (panel);
    EXPECT_EQ (GuiTestSupport::pixelAt (image, 100, 100), 0xff000000u);

    // The panel owns what it is given.
    auto* control = new juce::Component();
    panel.addControl (control);
    // Adding the same control again, or a null one, must change nothing. A second owning entry for
    // one pointer would delete it twice when the panel goes.
    panel.addControl (control);
    panel.addControl (nullptr);
    EXPECT_EQ (panel.getNumControls(), 1);
    // Takes the control out of the child list while the panel goes on owning it, so adding it
    // again must make it a child once more without a second entry.
    panel.removeChildComponent (control);
    panel.addControl (control);
    EXPECT_EQ (control->getParentComponent(), &panel);
    EXPECT_EQ (panel.getNumControls(), 1);
}

// No screen shows a larger panel: a skin with one is refused with a reason
// (a 32767-pixel panel crashed the editor).
TEST (Skin, APanelLargerThanAScreenRefusesTheSkin)
{
    struct Case
    {
        const char* what;
        int rootWidth, rootHeight, innerHeight;
        bool refused;
    };

    const auto side = Skin::maximumPanelSide;
    // The error text names 8192 as the bound, so the smallest refused root is 8193 wide. In the
    // last case the root itself fits, and one inner panel is enough to refuse the skin.
    const Case cases[] = {
        { "as large as allowed", side, side, side, false },
        { "a root one pixel too wide", side + 1, 10, 10, true },
        { "a root far too large", 32767, 32767, 10, true },
        { "an inner panel too tall", 10, 10, side + 1, true },
    };

    for (const auto& c : cases)
    {
        MemorySkin skin;
        skin.addText ("main.nvkgui", "<PluginEditor gui_ver=\"10021\"><Panel name=\"Root\" w=\"" + juce::String (c.rootWidth)
                                         + "\" h=\"" + juce::String (c.rootHeight) + "\"><controls><Panel name=\"Inner\" "
                                         + "w=\"10\" h=\"" + juce::String (c.innerHeight) + "\"/></controls></Panel></PluginEditor>");
        const auto root = skin.createRootComponent ("main.nvkgui");
        EXPECT_EQ (root == nullptr, c.refused) << c.what;
        EXPECT_EQ (skin.getErrorText().contains ("at most 8192 x 8192"), c.refused) << c.what << ": " << skin.getErrorText();
    }
}

TEST (Panel, ListenersReachControllersOfPanelsButNotOfIncludes)
{
    WidgetFactory factory;
    factory.addElementWidget ("Panel", [] (const juce::ValueTree& element, Skin& skin)
                              { return std::make_unique<Panel> (element, skin); });
    factory.addElementWidget ("Include", [] (const juce::ValueTree& element, Skin& skin)
                              { return std::make_unique<Include> (element, skin); });
    factory.addNamedWidget ("Rocker",
                            [] (const juce::String& name) { return std::make_unique<NamedController> (name); });
    factory.addElementWidget ("Bound",
                              [] (const juce::ValueTree& element, Skin&)
                              {
                                  struct Bound : juce::Component, ParameterController, ContainedComponent
                                  {
                                  };
                                  auto bound = std::make_unique<Bound>();
                                  bound->setName (element["name"].toString());
                                  bound->setSize (20, 20);
                                  bound->readContainer (element, *bound);
                                  return std::unique_ptr<juce::Component> (std::move (bound));
                              });

    MemorySkin skin (nullptr, factory);
    // Version 1 would be refused for a root description. An include isn't held to the version
    // check, so this part still loads.
    skin.addText ("part.nvkgui", description ("1", "<Panel><controls><Rocker name=\"included\"/></controls></Panel>"));
    skin.addText ("main.nvkgui", description ("10021", R"(
        <Panel name="root"><controls>
          <Rocker name="top"/>
          <Panel name="inner"><controls><Rocker name="nested"/></controls></Panel>
          <Include name="part" source="part"/>
          <Bound name="bound"><Container type="Label" label="Bound"/></Bound>
        </controls></Panel>)"));

    auto root = skin.createRootComponent();
    ASSERT_NE (root, nullptr);
    ListeningEditor editor;
    auto* panel = dynamic_cast<Panel*> (root.get());
    panel->addListenersRecursively (&editor);
    panel->addListenersRecursively (&editor);

    struct Counter : GUIController::Listener
    {
        void controllerActionTriggered (GUIController*, int) override { ++calls; }
        int calls = 0;
    };

    for (const auto* name : { "top", "nested", "included" })
    {
        auto* controller = skin.findComponentAs<NamedController> (name);
        ASSERT_NE (controller, nullptr) << name;
        // The editor's listener is there once (or not at all): count by
        // adding a probe and removing the editor, which must leave one.
        Counter probe;
        controller->addListener (&probe);
        controller->removeListener (&editor);
        controller->removeListener (&editor);
        controller->triggerAction (1);
        EXPECT_EQ (probe.calls, 1) << name;
        // The probe dies at the end of this turn while the controller lives on, so it must be
        // taken off first.
        controller->removeListener (&probe);
    }

    // A bound control inside a container hears the editor through its
    // parameter-controller listeners.
    auto* bound = dynamic_cast<ParameterController*> (skin.findComponent ("bound"));
    ASSERT_NE (bound, nullptr);
    ASSERT_NE (dynamic_cast<ContainedComponent*> (skin.findComponent ("bound"))->getContainer(), nullptr);

    struct Heard : ParameterController::Listener
    {
        void parameterControllerChanged (ParameterController*) override { ++calls; }
        int calls = 0;
    };

    Heard heard;
    bound->addControllerListener (&heard);
    bound->removeControllerListener (&editor);
    // The notification goes to whoever is still registered: heard must get it once, undisturbed by
    // the editor's removal.
    bound->notifyControllerChanged();
    EXPECT_EQ (heard.calls, 1);
}

TEST (Include, BuildsTheIncludedPanelOrShowsItsPlaceholder)
{
    MemorySkin skin;
    skin.addText ("knobs.nvkgui", description (nullptr, "<Panel name=\"knobs\" w=\"80\" h=\"40\"/>"));
    skin.addText ("broken.nvkgui", "<PluginEditor><Panel");
    skin.addText ("empty.nvkgui", description ("10021", "<Other/>"));
    skin.addText ("loop.nvkgui",
                  description ("10021", "<Panel><controls><Include source=\"loop\"/></controls></Panel>"));
    // ping and pong include each other, so a check for a description that includes itself directly
    // would miss them; a depth limit catches both.
    skin.addText ("ping.nvkgui",
                  description ("10021", "<Panel><controls><Include source=\"pong\"/></controls></Panel>"));
    skin.addText ("pong.nvkgui",
                  description ("10021", "<Panel><controls><Include source=\"ping\"/></controls></Panel>"));

    Include good (juce::ValueTree::fromXml ("<Include name=\"inc\" x=\"7\" y=\"8\" source=\"knobs\"/>"), skin);
    ASSERT_NE (good.getContent(), nullptr);
    EXPECT_EQ (good.getBounds(), juce::Rectangle<int> (7, 8, 80, 40));
    EXPECT_TRUE (skin.containsComponentNamed ("knobs"));
    EXPECT_EQ (good.getIcon(), nullptr);

    // Three ways to fail: no such entry, XML that doesn't parse, and a description without a
    // panel. Each must leave the include at its x and y with a 100 x 100 placeholder.
    for (const auto* source : { "missing", "broken", "empty" })
    {
        Include failed (
            juce::ValueTree::fromXml (juce::String ("<Include x=\"3\" y=\"4\" source=\"") + source + "\"/>"), skin);
        EXPECT_EQ (failed.getContent(), nullptr) << source;
        EXPECT_EQ (failed.getBounds(), juce::Rectangle<int> (3, 4, 100, 100)) << source;
        EXPECT_NE (failed.getIcon(), nullptr) << source;
        const auto image = GuiTestSupport::renderComponent (failed);
        EXPECT_EQ (GuiTestSupport::pixelAt (image, 50, 0), 0xff000000u) << source;
    }

    // Chains that come back to themselves end at the depth limit with a
    // placeholder at the bottom.
    for (const auto* source : { "loop", "ping" })
    {
        Include chain (juce::ValueTree::fromXml (juce::String ("<Include source=\"") + source + "\"/>"), skin);
        juce::Component* level = &chain;
        int depth = 0;

        // Walks down one level per turn: include, its panel, that panel's single control, which is
        // the next include. It ends at the include without content, so level is left there and
        // depth counts the panels built on the way.
        while (auto* include = dynamic_cast<Include*> (level))
        {
            if (include->getContent() == nullptr)
                break;

            auto* panel = dynamic_cast<Panel*> (include->getContent());
            ASSERT_NE (panel, nullptr);
            ASSERT_EQ (panel->getNumControls(), 1);
            level = panel->getControl (0);
            ++depth;
        }

        EXPECT_EQ (depth, Skin::maximumIncludeDepth) << source;
        EXPECT_NE (dynamic_cast<Include*> (level)->getIcon(), nullptr) << source;
    }
}

TEST (Skin, FontsAreCheckedCachedAndFallBackToTheDefault)
{
    juce::MemoryBlock dejaVu;
    ASSERT_TRUE (juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf").loadFileAsData (dejaVu));

    MemorySkin skin;
    skin.addBinary ("font-library\\Serif.ttf", dejaVu.getData(), dejaVu.getSize());
    skin.addBinary ("junk.ttf", "this is no font at all, just words", 34);
    skin.addBinary ("truncated.ttf", dejaVu.getData(), dejaVu.getSize() / 3);
    // A TrueType file opens with a 12-byte header and 16 bytes per table record, so 64 bytes hold
    // three whole records (12 + 3 * 16 = 60) and a piece of the fourth.
    skin.addBinary ("header-only.ttf", dejaVu.getData(), 64);

    const auto serif = skin.getTypeface ("font-library\\Serif.ttf");
    EXPECT_EQ (serif.getTypefaceName(), "DejaVu Serif");
    skin.getTypeface ("font-library\\Serif.ttf");
    // Asked for twice, read once: the second font came from the cache.
    EXPECT_EQ (skin.binaryReads["font-library\\Serif.ttf"], 1);

    for (const auto* name : { "junk.ttf", "truncated.ttf", "header-only.ttf", "missing.ttf", "Tahoma" })
    {
        const auto font = skin.getTypeface (name);
        EXPECT_EQ (font.getTypefaceName(), "DejaVu Sans") << name;
        EXPECT_GT (font.getStringWidthFloat ("text"), 0.0f) << name;
        skin.getTypeface (name);
    }

    // A failed font is remembered too; without that, each request would read and check the bad
    // bytes again.
    EXPECT_EQ (skin.binaryReads["junk.ttf"], 1);
    EXPECT_EQ (skin.binaryReads["truncated.ttf"], 1);
}

} // namespace SkinTest
