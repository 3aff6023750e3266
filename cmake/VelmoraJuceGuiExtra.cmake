# JUCE 7.0.5's XEmbedComponent, mended. It is the host's side of a plug-in
# window embedded on Linux, which JUCE's VST3 hosting uses, and so the tools
# and the host-level tests: when the embedded window moves or resizes, it
# posts a message holding a raw pointer to itself, which ran on freed memory
# when the host's window was deleted before the message loop turned again.
# cmake/patches/juce_linux_XEmbedComponent.patch has the message hold a
# Component::SafePointer instead.
#
# At configure time the juce_gui_extra module is copied into the build folder,
# the patch is applied to the copy's file, and the module's source (which
# velmora_juce compiles) points at the copy (velmora_mend_juce_module).
# Configuring stops unless JUCE is 7.0.5 and the patch applies exactly.

include("${CMAKE_CURRENT_LIST_DIR}/VelmoraMendJuceModule.cmake")

# The module includes the mended file by a relative path, and its own header
# so too.
velmora_mend_juce_module(juce_gui_extra
    FILE "native/juce_linux_XEmbedComponent.cpp"
    PATCH "${CMAKE_CURRENT_LIST_DIR}/patches/juce_linux_XEmbedComponent.patch"
    FOLDER juce-gui-extra
    REQUIRED_SOURCE juce_gui_extra.cpp)
