# JUCE 7.0.5's VST3 wrapper, mended. The wrapper reads things a host hands
# the plug-in before any of our code runs, and trusts them: the trailer JUCE
# appends to a saved state (a damaged size or count crashes it), a state
# stream that does not tell its size (read to its end, up to 2 GB) and the
# size of a system-exclusive event (a lone 0xF0 arrives as 0xFFFFFFFF bytes,
# which it copies). cmake/patches/juce_VST3_Wrapper.patch mends them in
# VST3/juce_VST3_Wrapper.cpp, the one file only the plug-in compiles, and
# spares each process call the visit of every parameter's changed flag when
# the plug-in set none since the last call, and a parameter changed on the
# audio thread the message manager's mutex; its setupProcessing prepares the
# plug-in (the latency is then the new rate's when the host asks) and refuses
# a rate the plug-in cannot play (it asks the processor through
# framework/host/ProcessSetupCheck.h, which it includes from the source
# tree), and its process call renders a block longer than the one it was set
# up for in pieces of that size, each with its own events and parameter
# points, where rendered whole it would be written past the wrapper's buffers
# (a host's mistake that damaged the heap). On Linux, where the plug-in runs
# a message thread of its own, no call of the host's waits for that thread
# while it calls the host: the patch also mends utility/juce_LinuxMessageThread.h
# so that the thread dispatches in the plug-in's message role
# (framework/threads/MessageRole.h), which the wrapper gives up around every
# call into the host. The hosting headers that the tools and tests also
# compile stay as they are.
#
# At configure time the juce_audio_plugin_client module is copied into the
# build folder, the patch is applied to the copy's wrapper, and the plug-in
# client's sources point at the copy (velmora_mend_juce_module). Configuring
# stops unless JUCE is 7.0.5 and the patch applies exactly.

include("${CMAKE_CURRENT_LIST_DIR}/VelmoraMendJuceModule.cmake")

# The header that includes the module's own header is left out of the copy
# too, and written below.
set(velmora_module_headers "utility/juce_IncludeModuleHeaders.h")
velmora_mend_juce_module(juce_audio_plugin_client
    FILE "VST3/juce_VST3_Wrapper.cpp" "utility/juce_LinuxMessageThread.h"
    PATCH "${CMAKE_CURRENT_LIST_DIR}/patches/juce_VST3_Wrapper.patch"
    FOLDER juce-client
    SOURCES_TARGET juce_audio_plugin_client_VST3
    REQUIRED_SOURCE juce_audio_plugin_client_VST3.cpp
    EXCLUDE juce_IncludeModuleHeaders.h
    COPY_VARIABLE velmora_client_copy
    STAGING_VARIABLE velmora_client_staging)

get_target_property(velmora_modules_folder juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(velmora_client_original "${velmora_modules_folder}/juce_audio_plugin_client")

# The wrapper reaches the module's header through this one, by the include
# path, which finds the original's; the header then includes the copy's
# utility/juce_CreatePluginFilter.h by a relative path. GCC's #pragma once
# takes the two identical files for one, Clang's does not and stops on a
# second definition of createPluginFilterOfType: the copy includes the copy's.
file(READ "${velmora_client_original}/${velmora_module_headers}" velmora_module_headers_text)
string(REPLACE "#include <juce_audio_plugin_client/juce_audio_plugin_client.h>"
    "#include \"../juce_audio_plugin_client.h\"" velmora_module_headers_copy "${velmora_module_headers_text}")
if(velmora_module_headers_copy STREQUAL velmora_module_headers_text)
    message(FATAL_ERROR "${velmora_client_original}/${velmora_module_headers} no longer includes the module's "
        "header by the include path; check how the mended wrapper reaches it.")
endif()
file(WRITE "${velmora_client_staging}/${velmora_module_headers}" "${velmora_module_headers_copy}")
file(COPY_FILE "${velmora_client_staging}/${velmora_module_headers}" "${velmora_client_copy}/${velmora_module_headers}"
    ONLY_IF_DIFFERENT)
unset(velmora_module_headers_text)
unset(velmora_module_headers_copy)
