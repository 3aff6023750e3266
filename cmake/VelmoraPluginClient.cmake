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
# tree), and its process call refuses, in silence, a block longer than the
# one it was set up for, which would be written past the wrapper's buffers
# (a host's mistake that damaged the heap). The hosting headers that the tools and tests also compile stay as
# they are.
#
# At configure time the juce_audio_plugin_client module is copied into the
# build folder, the patch is applied to the copy's wrapper, and the plug-in
# client's sources point at the copy. Configuring stops unless JUCE is 7.0.5
# and the patch applies exactly.

set(velmora_client_patch "${CMAKE_CURRENT_LIST_DIR}/patches/juce_VST3_Wrapper.patch")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${velmora_client_patch}")

if(NOT JUCE_VERSION VERSION_EQUAL "7.0.5")
    message(FATAL_ERROR "${velmora_client_patch} mends JUCE 7.0.5's VST3 wrapper, but JUCE is "
        "'${JUCE_VERSION}'. Check the mends against this JUCE and update the patch.")
endif()

find_program(VELMORA_PATCH_PROGRAM patch)
if(NOT VELMORA_PATCH_PROGRAM)
    message(FATAL_ERROR "The program 'patch' is needed to mend JUCE's VST3 wrapper.")
endif()

get_target_property(velmora_modules_folder juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(velmora_client_original "${velmora_modules_folder}/juce_audio_plugin_client")
set(velmora_client_copy "${CMAKE_BINARY_DIR}/juce-client/juce_audio_plugin_client")
set(velmora_client_staging "${CMAKE_BINARY_DIR}/juce-client-staging")
set(velmora_wrapper "VST3/juce_VST3_Wrapper.cpp")

# The module without the wrapper and the header that includes the module's
# own header (both written below): file(COPY) keeps the timestamps, so an
# unchanged module rebuilds nothing.
set(velmora_module_headers "utility/juce_IncludeModuleHeaders.h")
file(COPY "${velmora_client_original}" DESTINATION "${CMAKE_BINARY_DIR}/juce-client"
    PATTERN "juce_VST3_Wrapper.cpp" EXCLUDE
    PATTERN "juce_IncludeModuleHeaders.h" EXCLUDE)

# The wrapper, patched aside (with its CRLF line ends made LF, as in the
# patch) and copied in only when it differs from the last configure's.
file(REMOVE_RECURSE "${velmora_client_staging}")
file(READ "${velmora_client_original}/${velmora_wrapper}" velmora_wrapper_text)
string(REPLACE "\r\n" "\n" velmora_wrapper_text "${velmora_wrapper_text}")
file(WRITE "${velmora_client_staging}/${velmora_wrapper}" "${velmora_wrapper_text}")
unset(velmora_wrapper_text)

execute_process(
    COMMAND "${VELMORA_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch -p1
        -i "${velmora_client_patch}"
    WORKING_DIRECTORY "${velmora_client_staging}"
    RESULT_VARIABLE velmora_patch_result
    OUTPUT_VARIABLE velmora_patch_output
    ERROR_VARIABLE velmora_patch_output)

if(NOT velmora_patch_result EQUAL 0)
    message(FATAL_ERROR "${velmora_client_patch} does not apply to "
        "${velmora_client_original}/${velmora_wrapper}:\n${velmora_patch_output}")
endif()

file(COPY_FILE "${velmora_client_staging}/${velmora_wrapper}" "${velmora_client_copy}/${velmora_wrapper}"
    ONLY_IF_DIFFERENT)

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

# The VST3 client target lists the module's .cpp files; each now comes from the copy.
get_target_property(velmora_client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
set(velmora_client_patched_sources "")
foreach(source IN LISTS velmora_client_sources)
    string(FIND "${source}" "${velmora_client_original}/" position)
    if(NOT position EQUAL 0)
        message(FATAL_ERROR "Unexpected source of the JUCE VST3 client: ${source}")
    endif()
    string(LENGTH "${velmora_client_original}/" prefix_length)
    string(SUBSTRING "${source}" ${prefix_length} -1 relative)
    list(APPEND velmora_client_patched_sources "${velmora_client_copy}/${relative}")
endforeach()

if(NOT "${velmora_client_copy}/juce_audio_plugin_client_VST3.cpp" IN_LIST velmora_client_patched_sources)
    message(FATAL_ERROR "The JUCE VST3 client no longer compiles juce_audio_plugin_client_VST3.cpp; "
        "check how the mended wrapper reaches the plug-in.")
endif()

set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${velmora_client_patched_sources}")
