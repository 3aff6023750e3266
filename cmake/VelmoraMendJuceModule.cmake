# velmora_mend_juce_module(<module> FILE <file in the module>... PATCH <patch>
#     FOLDER <folder name in the build folder> REQUIRED_SOURCE <source in the module>
#     [SOURCES_TARGET <target>] [EXCLUDE <other file names>...]
#     [COPY_VARIABLE <var>] [STAGING_VARIABLE <var>])
#
# Mends files of a JUCE module without touching the installed JUCE: at
# configure time the module is copied to <build>/<FOLDER>/<module>, each FILE
# is patched aside (its CRLF line ends made LF, as the patch has them; one
# patch may mend several) and copied in only when it differs from the last
# configure's, and the module target's
# sources point at the copy. file(COPY) keeps the timestamps, so an unchanged
# module rebuilds nothing. The sources are those of SOURCES_TARGET, the
# module's own target unless named. Configuring stops unless JUCE is 7.0.5, the patch
# applies exactly and the module still compiles REQUIRED_SOURCE. Files named
# in EXCLUDE are left out of the copy for the caller to write; COPY_VARIABLE
# and STAGING_VARIABLE receive the copy's and the staging folder's module
# folders.

function(velmora_mend_juce_module module_target)
    cmake_parse_arguments(mend "" "PATCH;FOLDER;REQUIRED_SOURCE;SOURCES_TARGET;COPY_VARIABLE;STAGING_VARIABLE"
        "FILE;EXCLUDE" ${ARGN})
    if(NOT mend_SOURCES_TARGET)
        set(mend_SOURCES_TARGET ${module_target})
    endif()

    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${mend_PATCH}")

    if(NOT JUCE_VERSION VERSION_EQUAL "7.0.5")
        message(FATAL_ERROR "${mend_PATCH} mends JUCE 7.0.5's ${mend_FILE}, but JUCE is "
            "'${JUCE_VERSION}'. Check the mends against this JUCE and update the patch.")
    endif()

    find_program(VELMORA_PATCH_PROGRAM patch)
    if(NOT VELMORA_PATCH_PROGRAM)
        message(FATAL_ERROR "The program 'patch' is needed to mend JUCE's ${mend_FILE}.")
    endif()

    get_target_property(modules_folder ${module_target} INTERFACE_JUCE_MODULE_PATH)
    set(original "${modules_folder}/${module_target}")
    set(copy "${CMAKE_BINARY_DIR}/${mend_FOLDER}/${module_target}")
    set(staging "${CMAKE_BINARY_DIR}/${mend_FOLDER}-staging")

    set(copy_arguments "")
    foreach(mended IN LISTS mend_FILE)
        get_filename_component(mended_name "${mended}" NAME)
        list(APPEND copy_arguments PATTERN "${mended_name}" EXCLUDE)
    endforeach()
    foreach(excluded IN LISTS mend_EXCLUDE)
        list(APPEND copy_arguments PATTERN "${excluded}" EXCLUDE)
    endforeach()
    file(COPY "${original}" DESTINATION "${CMAKE_BINARY_DIR}/${mend_FOLDER}" ${copy_arguments})

    file(REMOVE_RECURSE "${staging}")
    foreach(mended IN LISTS mend_FILE)
        file(READ "${original}/${mended}" text)
        string(REPLACE "\r\n" "\n" text "${text}")
        file(WRITE "${staging}/${mended}" "${text}")
    endforeach()

    execute_process(
        COMMAND "${VELMORA_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch -p1
            -i "${mend_PATCH}"
        WORKING_DIRECTORY "${staging}"
        RESULT_VARIABLE patch_result
        OUTPUT_VARIABLE patch_output
        ERROR_VARIABLE patch_output)

    if(NOT patch_result EQUAL 0)
        message(FATAL_ERROR "${mend_PATCH} does not apply to ${original}:\n${patch_output}")
    endif()

    foreach(mended IN LISTS mend_FILE)
        file(COPY_FILE "${staging}/${mended}" "${copy}/${mended}" ONLY_IF_DIFFERENT)
    endforeach()

    get_target_property(sources ${mend_SOURCES_TARGET} INTERFACE_SOURCES)
    set(patched_sources "")
    string(LENGTH "${original}/" prefix_length)
    foreach(source IN LISTS sources)
        string(FIND "${source}" "${original}/" position)
        if(NOT position EQUAL 0)
            message(FATAL_ERROR "Unexpected source of JUCE's ${module_target}: ${source}")
        endif()
        string(SUBSTRING "${source}" ${prefix_length} -1 relative)
        list(APPEND patched_sources "${copy}/${relative}")
    endforeach()

    if(NOT "${copy}/${mend_REQUIRED_SOURCE}" IN_LIST patched_sources)
        message(FATAL_ERROR "JUCE's ${module_target} no longer compiles ${mend_REQUIRED_SOURCE}; "
            "check how the mended ${mend_FILE} is compiled.")
    endif()

    set_property(TARGET ${mend_SOURCES_TARGET} PROPERTY INTERFACE_SOURCES "${patched_sources}")

    if(mend_COPY_VARIABLE)
        set(${mend_COPY_VARIABLE} "${copy}" PARENT_SCOPE)
    endif()
    if(mend_STAGING_VARIABLE)
        set(${mend_STAGING_VARIABLE} "${staging}" PARENT_SCOPE)
    endif()
endfunction()
