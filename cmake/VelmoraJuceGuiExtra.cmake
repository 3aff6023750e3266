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
# velmora_juce compiles) points at the copy. Configuring stops unless JUCE is
# 7.0.5 and the patch applies exactly.

set(velmora_gui_extra_patch "${CMAKE_CURRENT_LIST_DIR}/patches/juce_linux_XEmbedComponent.patch")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${velmora_gui_extra_patch}")

if(NOT JUCE_VERSION VERSION_EQUAL "7.0.5")
    message(FATAL_ERROR "${velmora_gui_extra_patch} mends JUCE 7.0.5's XEmbedComponent, but JUCE is "
        "'${JUCE_VERSION}'. Check the mend against this JUCE and update the patch.")
endif()

find_program(VELMORA_PATCH_PROGRAM patch)
if(NOT VELMORA_PATCH_PROGRAM)
    message(FATAL_ERROR "The program 'patch' is needed to mend JUCE's XEmbedComponent.")
endif()

get_target_property(velmora_gui_extra_modules_folder juce_gui_extra INTERFACE_JUCE_MODULE_PATH)
set(velmora_gui_extra_original "${velmora_gui_extra_modules_folder}/juce_gui_extra")
set(velmora_gui_extra_copy "${CMAKE_BINARY_DIR}/juce-gui-extra/juce_gui_extra")
set(velmora_gui_extra_staging "${CMAKE_BINARY_DIR}/juce-gui-extra-staging")
set(velmora_embedding "native/juce_linux_XEmbedComponent.cpp")

# The module without the mended file: file(COPY) keeps the timestamps, so an
# unchanged module rebuilds nothing.
file(COPY "${velmora_gui_extra_original}" DESTINATION "${CMAKE_BINARY_DIR}/juce-gui-extra"
    PATTERN "juce_linux_XEmbedComponent.cpp" EXCLUDE)

# The file, patched aside (with its CRLF line ends made LF, as in the patch)
# and copied in only when it differs from the last configure's.
file(REMOVE_RECURSE "${velmora_gui_extra_staging}")
file(READ "${velmora_gui_extra_original}/${velmora_embedding}" velmora_embedding_text)
string(REPLACE "\r\n" "\n" velmora_embedding_text "${velmora_embedding_text}")
file(WRITE "${velmora_gui_extra_staging}/${velmora_embedding}" "${velmora_embedding_text}")
unset(velmora_embedding_text)

execute_process(
    COMMAND "${VELMORA_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch -p1
        -i "${velmora_gui_extra_patch}"
    WORKING_DIRECTORY "${velmora_gui_extra_staging}"
    RESULT_VARIABLE velmora_patch_result
    OUTPUT_VARIABLE velmora_patch_output
    ERROR_VARIABLE velmora_patch_output)

if(NOT velmora_patch_result EQUAL 0)
    message(FATAL_ERROR "${velmora_gui_extra_patch} does not apply to "
        "${velmora_gui_extra_original}/${velmora_embedding}:\n${velmora_patch_output}")
endif()

file(COPY_FILE "${velmora_gui_extra_staging}/${velmora_embedding}" "${velmora_gui_extra_copy}/${velmora_embedding}"
    ONLY_IF_DIFFERENT)

# The module's .cpp files (it includes the mended one by a relative path,
# and its own header so too) now come from the copy.
get_target_property(velmora_gui_extra_sources juce_gui_extra INTERFACE_SOURCES)
set(velmora_gui_extra_patched_sources "")
foreach(source IN LISTS velmora_gui_extra_sources)
    string(FIND "${source}" "${velmora_gui_extra_original}/" position)
    if(NOT position EQUAL 0)
        message(FATAL_ERROR "Unexpected source of JUCE's juce_gui_extra module: ${source}")
    endif()
    string(LENGTH "${velmora_gui_extra_original}/" prefix_length)
    string(SUBSTRING "${source}" ${prefix_length} -1 relative)
    list(APPEND velmora_gui_extra_patched_sources "${velmora_gui_extra_copy}/${relative}")
endforeach()

if(NOT "${velmora_gui_extra_copy}/juce_gui_extra.cpp" IN_LIST velmora_gui_extra_patched_sources)
    message(FATAL_ERROR "JUCE's juce_gui_extra module no longer compiles juce_gui_extra.cpp; "
        "check how the mended XEmbedComponent is compiled.")
endif()

set_property(TARGET juce_gui_extra PROPERTY INTERFACE_SOURCES "${velmora_gui_extra_patched_sources}")
