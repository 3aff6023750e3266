# libFuzzer targets for the pattern, bank, scene and randomizer readers: one
# executable per reader, velmora-fuzz-<reader>; velmora-fuzz-filter for the
# filter design reader (corpus in tests/fixtures/filter-designs). Only the readers and what they
# call are compiled with coverage and the address and undefined-behaviour
# sanitizers; JUCE stays as the rest of the build compiles it. Configure a
# build folder of its own with clang, for example:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVELMORA_FUZZ_READERS=ON \
#       -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCHMARKS=OFF
#   cmake --build build-fuzz --target velmora_reader_fuzzers
#   build-fuzz/tools/velmora-fuzz-compact -max_total_time=60 corpus-dir tests/fixtures/pattern-readers/compact
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VELMORA_FUZZ_READERS needs clang (libFuzzer): configure with CXX=clang++ CC=clang")
endif()

set(fuzz_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)

# Coverage guides the fuzzer through the readers themselves; what they call
# (the guarded XML parse, the details, note names, file names) and the checks
# are compiled with the sanitizers only, so that the corpus keeps the inputs
# that reach new code of the readers, not of the XML scanner.
file(GLOB reader_sources CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/instrument/patterns/*.cpp"
    "${PROJECT_SOURCE_DIR}/instrument/randomizer/*.cpp"
    "${PROJECT_SOURCE_DIR}/instrument/scenes/*.cpp")
list(APPEND reader_sources "${PROJECT_SOURCE_DIR}/instrument/sequencer/NoteDivision.cpp")
set(reader_support_sources
    "${PROJECT_SOURCE_DIR}/framework/xml/SafeXml.cpp"
    "${PROJECT_SOURCE_DIR}/framework/content/ContentItemDetails.cpp"
    "${PROJECT_SOURCE_DIR}/framework/content/TagLists.cpp"
    "${PROJECT_SOURCE_DIR}/framework/parameters/NoteNames.cpp"
    "${PROJECT_SOURCE_DIR}/framework/files/ItemFileNames.cpp"
    "${PROJECT_SOURCE_DIR}/framework/files/AtomicFileWrite.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/readerfuzz/ReaderChecks.cpp")

add_library(velmora_fuzzed_readers OBJECT ${reader_sources})
target_include_directories(velmora_fuzzed_readers PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(velmora_fuzzed_readers PUBLIC velmora_juce velmora_parameter_ids velmora_resources)
target_compile_options(velmora_fuzzed_readers PRIVATE -fsanitize=fuzzer-no-link ${fuzz_sanitizers})

add_library(velmora_fuzzed_reader_support OBJECT ${reader_support_sources})
target_include_directories(velmora_fuzzed_reader_support PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(velmora_fuzzed_reader_support PUBLIC velmora_juce velmora_parameter_ids velmora_resources)
target_compile_options(velmora_fuzzed_reader_support PRIVATE ${fuzz_sanitizers})

add_custom_target(velmora_reader_fuzzers)

# The scene reader also needs the preset reader and the product's parameter
# manager with its definition table: they come from the normal libraries,
# linked after the objects above so that only what those leave undefined is
# taken from them.
foreach(reader compact legacy foreign record bank randomizer scene vlbank vlptrb)
    add_executable(velmora-fuzz-${reader} "${CMAKE_CURRENT_SOURCE_DIR}/readerfuzz/FuzzReader.cpp")
    target_compile_definitions(velmora-fuzz-${reader} PRIVATE VELMORA_FUZZ_READER="${reader}")
    target_compile_options(velmora-fuzz-${reader} PRIVATE -fsanitize=fuzzer ${fuzz_sanitizers})
    target_link_options(velmora-fuzz-${reader} PRIVATE -fsanitize=fuzzer ${fuzz_sanitizers})
    target_link_libraries(velmora-fuzz-${reader} PRIVATE velmora_fuzzed_readers velmora_fuzzed_reader_support
        velmora_instrument)
    add_dependencies(velmora_reader_fuzzers velmora-fuzz-${reader})
endforeach()

# The filter design reader needs nothing of the instrument: the design is
# compiled with coverage, the guarded XML reader, the tag lists and the check
# with the sanitizers only.
add_executable(velmora-fuzz-filter "${CMAKE_CURRENT_SOURCE_DIR}/readerfuzz/FuzzFilterDesign.cpp"
    "${PROJECT_SOURCE_DIR}/framework/content/FilterDesign.cpp")
add_library(velmora_fuzzed_filter_support OBJECT
    "${PROJECT_SOURCE_DIR}/framework/xml/SafeXml.cpp"
    "${PROJECT_SOURCE_DIR}/framework/content/TagLists.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/readerfuzz/FilterDesignCheck.cpp")
target_include_directories(velmora_fuzzed_filter_support PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(velmora_fuzzed_filter_support PUBLIC velmora_juce)
target_compile_options(velmora_fuzzed_filter_support PRIVATE ${fuzz_sanitizers})
target_include_directories(velmora-fuzz-filter PRIVATE "${PROJECT_SOURCE_DIR}")
target_compile_options(velmora-fuzz-filter PRIVATE -fsanitize=fuzzer ${fuzz_sanitizers})
target_link_options(velmora-fuzz-filter PRIVATE -fsanitize=fuzzer ${fuzz_sanitizers})
target_link_libraries(velmora-fuzz-filter PRIVATE velmora_fuzzed_filter_support velmora_juce)
add_dependencies(velmora_reader_fuzzers velmora-fuzz-filter)
