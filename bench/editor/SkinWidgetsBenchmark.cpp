#include "editor/EditorWidgetFactory.h"
#include "editor/ModulationMatrixComponent.h"
#include "editor/RoomVisualizer.h"
#include "gui/skin/PackageSkin.h"
#include "instrument/VelmoraParameterManager.h"

#include <VelmoraResources.h>

#include <benchmark/benchmark.h>

// What the two editor widgets cost where a user feels it: the room view
// repainted (a drag repaints it on every mouse move) at zoom 1 and at 512,
// where the room component is hundreds of thousands of pixels wide and only
// the viewport's part of it may cost anything; and the matrix laid out again
// with 100 rows, as a resize of the editor does.

namespace
{
/** The room of the "Test" theme's skin: bound to real parameters of the
    instrument, 100 x 20 units, every object placed. */
const char* const roomElement =
    R"(<RoomVisualizer name="Room" w="480" h="300" roomWidthParam="Resonance" roomLengthParam="Reverb Tail Modulation"
         mic1XParam="Vibrato Speed" mic1YParam="Distortion Drive" mic1AngleParam="Tuning Fine"
         mic2XParam="Chorus Modulation Depth" mic2YParam="Distortion Drive" mic2AngleParam="Square PW Shift"
         spk1XParam="Reverb Early Diffusion" spk1YParam="Reverb Late Diffusion" spk1AngleParam="Distortion Color"
         spk2XParam="Resonance" spk2YParam="Chorus Modulation Rate" spk2AngleParam="Delay Stereo Spread"/>)";

void paintingTheRoom (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    VelmoraParameterManager parameters (nullptr, VelmoraResources::PluginParameters_xml,
                                        VelmoraResources::PluginParameters_xmlSize);
    parameters.loadDefinitions();
    // No package: the room reads nothing but the parameter manager.
    PackageSkin skin ({}, &parameters, getEditorWidgetFactory());
    const auto xml = juce::parseXML (roomElement);
    RoomVisualizer visualizer (juce::ValueTree::fromXml (*xml), skin);
    auto& room = visualizer.getRoom();

    // Zoomed in on the first microphone, which the view then shows.
    const auto zoom = (float) state.range (0);
    room.setZoom (zoom, room.getObject (0).getPosition());

    juce::Image image (juce::Image::ARGB, visualizer.getWidth(), visualizer.getHeight(), true,
                       juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        visualizer.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }

    state.counters["roomWidthPx"] = room.getWidth();
    state.counters["roomHeightPx"] = room.getHeight();
}

void layingOutTheMatrixWith100Rows (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    ModulationMatrixComponent matrix ("Matrix");
    matrix.setSize (600, 300);

    for (int row = 0; row < 100; ++row)
        matrix.addRowClicked();

    // Alternating widths, so that every row and its four children move.
    auto wide = false;

    for (auto _ : state)
    {
        wide = ! wide;
        matrix.setSize (wide ? 640 : 600, 300);
        benchmark::DoNotOptimize (matrix.getRow (99)->getWidth());
    }
}
} // namespace

BENCHMARK (paintingTheRoom)->Arg (1)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (layingOutTheMatrixWith100Rows)->Unit (benchmark::kMicrosecond);
