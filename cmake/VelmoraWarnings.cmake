# Warning flags for the product's own targets (never for JUCE's sources):
# JUCE's recommended set, less the sign-conversion, switch-enum and
# unused-parameter warnings, which fire on every virtual with a neutral default
# and every index into a JUCE container.
function(velmora_target_defaults target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wstrict-aliasing -Wuninitialized -Wsign-compare
        -Wunreachable-code -Wcast-align -Wredundant-decls
        -Wno-implicit-fallthrough -Wno-ignored-qualifiers -Wno-unused-parameter
        $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>
        $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual -Wreorder -Wzero-as-null-pointer-constant>)
endfunction()

# Every source file below a folder, so that adding a file needs no edit here.
function(velmora_glob_sources out_var folder)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
        "${folder}/*.cpp" "${folder}/*.h")
    set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# The layers' direction, kept by the build: the library fails to build when
# one of its files includes a header of a folder given here (a layer above
# it). The check runs again whenever one of its files changes.
function(velmora_forbid_includes target)
    get_target_property(files ${target} SOURCES)
    velmora_forbid_includes_of(${target} ${target}_layering "${files}" ${ARGN})
endfunction()

# The same check for some of a library's files (a lower layer inside it):
# check_name names the check, files are the files it covers.
function(velmora_forbid_includes_of target check_name files)
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${check_name}.stamp")
    set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${check_name}.txt")
    string(REPLACE ";" "\n" lines "${files}")
    string(REPLACE ";" "," forbidden "${ARGN}")
    file(WRITE "${list_file}" "${lines}\n")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND "${CMAKE_COMMAND}" "-DLIST_FILE=${list_file}" "-DFORBIDDEN=${forbidden}" "-DLIBRARY=${target}"
            "-DSTAMP=${stamp}" -P "${PROJECT_SOURCE_DIR}/cmake/VelmoraCheckLayering.cmake"
        DEPENDS ${files} "${PROJECT_SOURCE_DIR}/cmake/VelmoraCheckLayering.cmake"
        COMMENT "Checking that ${target} includes no higher layer"
        VERBATIM)
    add_custom_target(${check_name} DEPENDS "${stamp}")
    add_dependencies(${target} ${check_name})
endfunction()
