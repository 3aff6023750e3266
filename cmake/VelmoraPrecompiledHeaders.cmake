# Precompiled JUCE module headers for the product's libraries with many
# sources. Reading a module header (juce_gui_basics.h with everything below it)
# takes GCC a few seconds for every file that includes it; a precompiled one is
# loaded in a fraction of that. Each library gets the module header that most
# of its files include anyway, so that the others lose little by loading it.
# The test executables are batched instead (tests/CMakeLists.txt): a header is
# read once per batch there, and a precompiled one would not pay for its own
# building. A file still includes what it uses: the precompiled header is only
# a faster way to read it, and -DVELMORA_PRECOMPILED_HEADERS=OFF builds without.
option(VELMORA_PRECOMPILED_HEADERS "Precompile the JUCE module headers of the larger libraries" ON)

# velmora_precompile_juce(<target> <module>...): e.g. (velmora_gui juce_gui_basics)
function(velmora_precompile_juce target)
    if(NOT VELMORA_PRECOMPILED_HEADERS)
        return()
    endif()
    set(headers "")
    foreach(module IN LISTS ARGN)
        list(APPEND headers "<${module}/${module}.h>")
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
