# JUCE's modules, compiled once into one static library that the plug-in, the
# tests and the tools all link. VST3 hosting is on so that the tools and the
# host-level tests can load the built bundle; the plug-in's own VST3 wrapper
# then takes the SDK's implementation from this library.
add_library(velmora_juce STATIC)

target_link_libraries(velmora_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_cryptography
    PUBLIC
        juce::juce_recommended_config_flags)

target_compile_definitions(velmora_juce
    PUBLIC
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_VST=0
        JUCE_PLUGINHOST_AU=0
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_LV2=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    INTERFACE
        $<TARGET_PROPERTY:velmora_juce,COMPILE_DEFINITIONS>)

target_include_directories(velmora_juce
    INTERFACE
        $<TARGET_PROPERTY:velmora_juce,INCLUDE_DIRECTORIES>)

# Debian's JUCE uses the system's codecs and image libraries.
target_link_libraries(velmora_juce
    PUBLIC
        FLAC vorbisenc vorbisfile vorbis ogg png jpeg z freetype fontconfig
        ${CMAKE_DL_LIBS} pthread rt)

set_target_properties(velmora_juce PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    VISIBILITY_INLINES_HIDDEN ON
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden)
include("${CMAKE_CURRENT_LIST_DIR}/VelmoraPluginClient.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/VelmoraJuceGuiExtra.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/VelmoraJuceGraphics.cmake")
