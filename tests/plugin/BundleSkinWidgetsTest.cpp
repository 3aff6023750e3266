#include "gui/support/GuiTestSupport.h"
#include "plugin/BundleWindowKit.h"

namespace BundleSkinWidgetsTest
{

// The modulation matrix and the room view in the bundle's editor, in a real
// window. No skin of the product holds them, so the build packs an extra
// skin of theme "Test" (the product's layout plus a panel with both, the
// room bound by name to real parameters of the instrument), signed with the
// build's key, and a copy of the bundle in the build folder gets it. A
// restored state selects it, as a host's project would.

namespace
{
using namespace BundleWindowKit;

struct BundleSkinWidgets : XServerTest
{
};

/** The built bundle with the "Test" theme's skin added, copied afresh. */
juce::File bundleWithTestTheme()
{
    const juce::File folder (VELMORA_TEST_THEME_BUNDLE_FOLDER);
    folder.deleteRecursively();
    const auto bundle = folder.getChildFile (builtBundle().getFileName());

    if (! builtBundle().copyDirectoryTo (bundle))
        return {};

    const auto skin = bundle.getChildFile ("Contents/Resources/Skins/Test/1180.nvkskin");

    if (! skin.getParentDirectory().createDirectory() || ! juce::File (VELMORA_TEST_THEME_SKIN).copyFileTo (skin))
        return {};

    return bundle;
}

// Where the extra panel puts the two widgets in the editor's window.
const juce::Point<int> matrixOrigin { 16 + 8, 470 + 8 };
const juce::Rectangle<int> roomArea { 16 + 660, 470 + 8, 480, 154 };
const juce::Colour matrixGrey { 0xffc5c5c5 };
const juce::Colour firstMicrophoneGreen { 0xff008000 };

/** The centre of the first microphone's dot: of the pixels of exactly its
    colour (its line and label are smoothed at their edges), the one with
    the most such neighbours lies in the dot. */
juce::Point<int> findFirstMicrophone (const juce::Image& window)
{
    const auto isGreen = [&window] (int x, int y)
    { return window.getBounds().contains (x, y) && window.getPixelAt (x, y) == firstMicrophoneGreen; };
    juce::Point<int> best;
    int bestCount = 0;

    for (int y = roomArea.getY(); y < roomArea.getBottom(); ++y)
        for (int x = roomArea.getX(); x < roomArea.getRight(); ++x)
        {
            if (! isGreen (x, y))
                continue;

            int count = 0;

            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    count += isGreen (x + dx, y + dy) ? 1 : 0;

            if (count > bestCount)
            {
                bestCount = count;
                best = { x, y };
            }
        }

    return bestCount >= 40 ? best : juce::Point<int>();
}

float valueOf (const HostedPlugin& plugin, const juce::String& name)
{
    for (const auto& parameter : plugin.listParameters())
        if (parameter.name == name)
            return parameter.currentText.getFloatValue();

    return -1.0f;
}
} // namespace

TEST_F (BundleSkinWidgets, TheTestThemeShowsAMatrixThatChangesNothingAndARoomThatWritesItsParameters)
{
    XTestInput input;
    ASSERT_TRUE (input.isAvailable()) << "the X server has no XTest extension";

    ScratchHome home;
    const auto bundle = bundleWithTestTheme();
    ASSERT_TRUE (bundle.isDirectory());
    juce::String error;
    auto plugin = HostedPlugin::load (bundle, 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (selectTheme (*plugin, "Test").wasOk());

    BundleWindow window (*plugin);
    const auto pluginWindow = window.findPluginWindow (input);
    ASSERT_NE (pluginWindow, 0u);
    const auto pixel = [&input, pluginWindow] (juce::Point<int> position)
    {
        const auto image = input.capture (pluginWindow);
        return image.isValid() ? image.getPixelAt (position.x, position.y) : juce::Colour();
    };

    // The matrix's grey below its table shows once the skin is in.
    ASSERT_TRUE (waitFor ([&] { return pixel (matrixOrigin + juce::Point<int> (300, 150)) == matrixGrey; }));

    // "Add Row" adds a row (its bottom line and its source selector show in
    // the table) and changes nothing the host sees.
    const auto before = parameterTexts (*plugin);
    const auto firstRow = matrixOrigin + juce::Point<int> (8 + 1, 31 + 20);
    click (input, pluginWindow, matrixOrigin + juce::Point<int> (5 + 12, 4 + 12));
    EXPECT_TRUE (waitFor ([&] { return pixel (firstRow + juce::Point<int> (2, 36)) == juce::Colours::black; }));
    EXPECT_NE (pixel (firstRow + juce::Point<int> (20, 18)), matrixGrey);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (parameterTexts (*plugin), before);

    // Dragging M1 to the right moves it and writes nothing until the
    // release; the release writes its new x to the host parameter it is
    // bound to.
    const auto microphone = findFirstMicrophone (input.capture (pluginWindow));
    ASSERT_FALSE (microphone.isOrigin()) << "no microphone in the room";
    const auto speedBefore = valueOf (*plugin, "Vibrato Speed");
    input.moveTo (input.toScreen (pluginWindow, microphone));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    input.pressLeftButton();

    for (const auto step : { 20, 40, 60 })
    {
        input.moveTo (input.toScreen (pluginWindow, microphone + juce::Point<int> (step, 0)));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    EXPECT_TRUE (waitFor ([&] { return findFirstMicrophone (input.capture (pluginWindow)).x >= microphone.x + 50; }));
    EXPECT_EQ (parameterTexts (*plugin), before);

    input.releaseLeftButton();
    EXPECT_TRUE (waitFor ([&] { return valueOf (*plugin, "Vibrato Speed") > speedBefore + 5.0f; }))
        << valueOf (*plugin, "Vibrato Speed");

    const auto after = parameterTexts (*plugin);
    int changed = 0;

    for (int index = 0; index < after.size(); ++index)
        changed += after[index] != before[index] ? 1 : 0;

    EXPECT_EQ (changed, 1) << after.joinIntoString ("\n");
    // The label follows the parameter a moment later.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_TRUE (GuiTestSupport::saveToGallery (input.capture (pluginWindow), "BundleTestThemeSkinWidgets"));

    window.editor.reset();
    plugin.reset();
}

} // namespace BundleSkinWidgetsTest
