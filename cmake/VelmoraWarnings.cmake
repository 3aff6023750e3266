# Warning flags for the product's own targets (never for JUCE's sources):
# JUCE's recommended set, less the sign-conversion, switch-enum and
# unused-parameter warnings, which fire on every virtual with a neutral default
# and every index into a JUCE container.
function(velmora_target_defaults target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wstrict-aliasing -Wuninitialized -Wsign-compare
        -Wunreachable-code -Wcast-align -Wredundant-decls
        -Wno-implicit-fallthrough -Wno-maybe-uninitialized -Wno-ignored-qualifiers -Wno-unused-parameter
        $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual -Wreorder -Wzero-as-null-pointer-constant>)
endfunction()

# Every source file below a folder, so that adding a file needs no edit here.
function(velmora_glob_sources out_var folder)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
        "${folder}/*.cpp" "${folder}/*.h")
    set(${out_var} ${found} PARENT_SCOPE)
endfunction()
