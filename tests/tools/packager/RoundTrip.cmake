# The packager as a user runs it: keygen, pack, verify, and the refusals.
# cmake -DTOOL=<velmora-package> -DWORK_DIR=<scratch folder> -P RoundTrip.cmake

if(NOT TOOL OR NOT WORK_DIR)
    message(FATAL_ERROR "TOOL and WORK_DIR are needed")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/source/Leads")
file(WRITE "${WORK_DIR}/source/__desc__" "<Package name=\"Round Trip\" revision=\"2\"/>")
file(WRITE "${WORK_DIR}/source/Bass.vl2snt" "<Preset tags=\"Bass\"/>")
file(WRITE "${WORK_DIR}/source/Leads/Square.vl2snt" "<Preset tags=\"Lead\"/>")
file(WRITE "${WORK_DIR}/source/.gitkeep" "")

# Runs the tool; stops the test unless it exits with the expected code and,
# when given, prints the expected text.
function(run expected_code expected_text)
    execute_process(COMMAND "${TOOL}" ${ARGN}
        RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT code EQUAL expected_code)
        message(FATAL_ERROR "velmora-package ${ARGN}: exit ${code}, expected ${expected_code}\n${output}${errors}")
    endif()
    if(NOT expected_text STREQUAL "" AND NOT "${output}${errors}" MATCHES "${expected_text}")
        message(FATAL_ERROR "velmora-package ${ARGN}: no '${expected_text}' in\n${output}${errors}")
    endif()
endfunction()

set(own "${WORK_DIR}/own")
set(other "${WORK_DIR}/other")
set(package "${WORK_DIR}/out/Round Trip.nvkpkg")

run(0 "512-bit" keygen --bits 512 --out-dir "${own}")
run(0 "" keygen --bits 512 --out-dir "${other}")
file(READ "${own}/package-private.key" private_before)
run(1 "exist already" keygen --bits 512 --out-dir "${own}")
file(READ "${own}/package-private.key" private_after)
if(NOT private_before STREQUAL private_after)
    message(FATAL_ERROR "keygen replaced a private key without --replace")
endif()
run(1 "512 to" keygen --bits 256 --out-dir "${WORK_DIR}/small")
run(2 "" keygen --bits many --out-dir "${WORK_DIR}/small")

run(0 "packed 3 files" pack --private-key "${own}/package-private.key" --source "${WORK_DIR}/source" --out "${package}")
run(0 "entries: 2.*name: Round Trip.*revision: 2.*Bass.vl2snt.*Leads/Square.vl2snt"
    verify --public-key "${own}/package-public.key" --list "${package}")
file(READ "${own}/package-public.key" public_text)
string(STRIP "${public_text}" public_text)
run(0 "verified" verify --public-key-text "${public_text}" "${package}")

# Signed with another key.
run(1 "refused" verify --public-key "${other}/package-public.key" "${package}")

# One byte of the package changed: the last byte of the content entry's data
# lies just before the central directory ("PK\1\2"), which follows it.
file(READ "${package}" package_hex HEX)
string(FIND "${package_hex}" "504b0102" directory_hex_start)
math(EXPR flipped_hex_at "${directory_hex_start} - 2")
math(EXPR flipped_at "${flipped_hex_at} / 2")
string(SUBSTRING "${package_hex}" ${flipped_hex_at} 2 byte)
if(byte STREQUAL "01")
    set(replacement "\\002")
else()
    set(replacement "\\001")
endif()
file(COPY_FILE "${package}" "${WORK_DIR}/tampered.nvkpkg")
execute_process(
    COMMAND sh -c "printf '${replacement}' | dd of='${WORK_DIR}/tampered.nvkpkg' bs=1 seek=${flipped_at} conv=notrunc status=none"
    RESULT_VARIABLE dd_code)
file(SIZE "${package}" package_size)
file(SIZE "${WORK_DIR}/tampered.nvkpkg" tampered_size)
if(NOT dd_code EQUAL 0 OR NOT package_size EQUAL tampered_size)
    message(FATAL_ERROR "could not change one byte of the package")
endif()
run(1 "refused" verify --public-key "${own}/package-public.key" "${WORK_DIR}/tampered.nvkpkg")

# Empty and missing packages, and a folder with nothing to pack.
file(WRITE "${WORK_DIR}/empty.nvkpkg" "")
run(1 "refused" verify --public-key "${own}/package-public.key" "${WORK_DIR}/empty.nvkpkg")
run(1 "refused" verify --public-key "${own}/package-public.key" "${WORK_DIR}/missing.nvkpkg")
file(MAKE_DIRECTORY "${WORK_DIR}/nothing")
run(1 "no files" pack --private-key "${own}/package-private.key" --source "${WORK_DIR}/nothing" --out "${WORK_DIR}/n.nvkpkg")

# Keys that do not belong together are not embedded.
run(0 "" embed --public-key "${own}/package-public.key" --private-key "${own}/package-private.key"
    --out "${WORK_DIR}/include/Key.h")
run(1 "does not belong" embed --public-key "${own}/package-public.key" --private-key "${other}/package-private.key"
    --out "${WORK_DIR}/include/Other.h")
if(EXISTS "${WORK_DIR}/include/Other.h")
    message(FATAL_ERROR "embed wrote a header for keys that do not belong together")
endif()

# A skin: entry names kept verbatim, the font library's with its backslash;
# the file rules leave that entry out, the skin rules list it.
file(MAKE_DIRECTORY "${WORK_DIR}/skin")
file(WRITE "${WORK_DIR}/skin/main.nvkgui" "<PluginEditor gui_ver=\"10021\"><Panel/></PluginEditor>")
file(WRITE "${WORK_DIR}/skin/font-library\\Face.ttf" "not really a font")
set(skin "${WORK_DIR}/out/480.nvkskin")
run(0 "packed 2 files" pack-skin --private-key "${own}/package-private.key" --source "${WORK_DIR}/skin" --out "${skin}")
run(0 "entries: 2.*main.nvkgui.*font-library.Face.ttf" verify --public-key "${own}/package-public.key" --skin --list "${skin}")
run(0 "entries: 1\n" verify --public-key "${own}/package-public.key" "${skin}")
run(1 "backslash|could lead out" pack --private-key "${own}/package-private.key" --source "${WORK_DIR}/skin"
    --out "${WORK_DIR}/skin-as-content.nvkpkg")
run(2 "nvkskin" pack-skin --private-key "${own}/package-private.key" --source "${WORK_DIR}/skin" --out "${WORK_DIR}/s.zip")
# The main description goes first, ahead of an include named before it;
# without it the skin is refused.
file(WRITE "${WORK_DIR}/skin/inc.nvkgui" "<Part><Panel/></Part>")
file(RENAME "${WORK_DIR}/skin/main.nvkgui" "${WORK_DIR}/skin/PluginEditor.nvkgui")
run(0 "packed 3 files" pack-skin --private-key "${own}/package-private.key" --source "${WORK_DIR}/skin" --out "${skin}")
run(0 "entries: 3.*PluginEditor.nvkgui.*font-library.Face.ttf.*inc.nvkgui" verify --public-key "${own}/package-public.key"
    --skin --list "${skin}")
file(REMOVE "${WORK_DIR}/skin/PluginEditor.nvkgui")
run(1 "no main description" pack-skin --private-key "${own}/package-private.key" --source "${WORK_DIR}/skin"
    --out "${WORK_DIR}/out/none.nvkskin")
file(REMOVE "${WORK_DIR}/skin/inc.nvkgui")
run(1 "no GUI description" pack-skin --private-key "${own}/package-private.key" --source "${WORK_DIR}/skin"
    --out "${WORK_DIR}/out/none.nvkskin")

run(2 "unknown command" sign)
run(2 "unknown option" verify --key x "${package}")

file(REMOVE_RECURSE "${WORK_DIR}")
