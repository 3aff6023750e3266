# JUCE 7.0.5's GIF reader, mended. JUCE's X11 code decodes a GIF whenever it
# makes its dragging-hand or copying cursor, and an external drag shows the
# dragging hand; the reader read before its buffer on every decode, and a
# damaged GIF took it further out of bounds (its palette, its code table and
# stack, the image's pixels). cmake/patches/juce_GIFLoader.patch keeps every
# read and write within bounds and ends the image where the data is damaged.
#
# At configure time the juce_graphics module is copied into the build folder,
# the patch is applied to the copy's file, and the module's source (which
# velmora_juce compiles) points at the copy (velmora_mend_juce_module).
# Configuring stops unless JUCE is 7.0.5 and the patch applies exactly.

include("${CMAKE_CURRENT_LIST_DIR}/VelmoraMendJuceModule.cmake")

# The module includes the mended file by a relative path, and its own header
# so too.
velmora_mend_juce_module(juce_graphics
    FILE "image_formats/juce_GIFLoader.cpp"
    PATCH "${CMAKE_CURRENT_LIST_DIR}/patches/juce_GIFLoader.patch"
    FOLDER juce-graphics
    REQUIRED_SOURCE juce_graphics.cpp)
