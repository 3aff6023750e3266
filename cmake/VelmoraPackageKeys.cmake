# The key that signs packages, as build settings.
#
# A normal build makes its own key pair inside the build folder (once, as a
# build step, with velmora-package keygen), embeds the public half in the
# framework and signs the packages it builds with the private half. A release
# build points VELMORA_PACKAGE_PRIVATE_KEY_FILE at its private key, kept
# outside the repository, and gives the matching public key as text in
# VELMORA_PACKAGE_PUBLIC_KEY; the build checks that the two belong together.
# No private key is ever committed.
#
# Packages the build makes: velmora_add_signed_package (below).

set(VELMORA_PACKAGE_KEY_BITS 2048 CACHE STRING
    "Size in bits of the key pair a build makes for itself (512 to 4096)")
set(VELMORA_PACKAGE_PRIVATE_KEY_FILE "" CACHE FILEPATH
    "Private key that signs the build's packages (JUCE key text \"exponent,modulus\"); empty: the build makes its own pair")
set(VELMORA_PACKAGE_PUBLIC_KEY "" CACHE STRING
    "Public key (\"exponent,modulus\", hexadecimal) belonging to VELMORA_PACKAGE_PRIVATE_KEY_FILE")

if(NOT VELMORA_PACKAGE_KEY_BITS MATCHES "^[0-9]+$"
   OR VELMORA_PACKAGE_KEY_BITS LESS 512 OR VELMORA_PACKAGE_KEY_BITS GREATER 4096)
    message(FATAL_ERROR "VELMORA_PACKAGE_KEY_BITS must be a number of bits from 512 to 4096, not "
        "'${VELMORA_PACKAGE_KEY_BITS}'.")
endif()

set(velmora_package_keys_folder "${CMAKE_BINARY_DIR}/package-keys")

if(VELMORA_PACKAGE_PRIVATE_KEY_FILE STREQUAL "")
    if(NOT VELMORA_PACKAGE_PUBLIC_KEY STREQUAL "")
        message(FATAL_ERROR "VELMORA_PACKAGE_PUBLIC_KEY is set without VELMORA_PACKAGE_PRIVATE_KEY_FILE: "
            "give both (a release key) or neither (the build makes its own pair).")
    endif()

    # One folder per size, so that changing the size makes a new pair.
    set(velmora_own_keys_folder "${velmora_package_keys_folder}/rsa-${VELMORA_PACKAGE_KEY_BITS}")
    set(VELMORA_PACKAGE_PRIVATE_KEY "${velmora_own_keys_folder}/package-private.key" CACHE INTERNAL "")
    set(velmora_public_key_file "${velmora_own_keys_folder}/package-public.key")

    # Runs only while a key file is missing: the tool is named through a
    # generator expression, which orders the build without making every
    # rebuild of the tool make a new pair.
    add_custom_command(
        OUTPUT "${VELMORA_PACKAGE_PRIVATE_KEY}" "${velmora_public_key_file}"
        COMMAND "$<TARGET_FILE:velmora-package>" keygen --bits ${VELMORA_PACKAGE_KEY_BITS}
            --out-dir "${velmora_own_keys_folder}" --replace
        COMMENT "Making the build's own ${VELMORA_PACKAGE_KEY_BITS}-bit package key pair"
        VERBATIM)
else()
    if(VELMORA_PACKAGE_PUBLIC_KEY STREQUAL "")
        message(FATAL_ERROR "VELMORA_PACKAGE_PRIVATE_KEY_FILE is set: give its public key as text in "
            "VELMORA_PACKAGE_PUBLIC_KEY.")
    endif()

    get_filename_component(velmora_release_key "${VELMORA_PACKAGE_PRIVATE_KEY_FILE}" ABSOLUTE)

    if(NOT EXISTS "${velmora_release_key}")
        message(FATAL_ERROR "VELMORA_PACKAGE_PRIVATE_KEY_FILE: no file ${velmora_release_key}")
    endif()

    string(FIND "${velmora_release_key}/" "${PROJECT_SOURCE_DIR}/" velmora_key_in_sources)
    if(velmora_key_in_sources EQUAL 0)
        message(FATAL_ERROR "VELMORA_PACKAGE_PRIVATE_KEY_FILE lies inside the source tree; keep private keys "
            "outside the repository.")
    endif()

    set(VELMORA_PACKAGE_PRIVATE_KEY "${velmora_release_key}" CACHE INTERNAL "")
    set(velmora_public_key_file "${velmora_package_keys_folder}/release/package-public.key")
    # Rewritten only when the setting changes.
    file(CONFIGURE OUTPUT "${velmora_public_key_file}" CONTENT "${VELMORA_PACKAGE_PUBLIC_KEY}\n")
endif()

add_custom_target(velmora_package_keys DEPENDS "${VELMORA_PACKAGE_PRIVATE_KEY}" "${velmora_public_key_file}")

# The public half as a header that the framework includes
# (framework/packages/PackageFileBuiltInKey.cpp), written once the private
# half is known to belong to it.
set(VELMORA_PACKAGE_KEY_HEADER_FOLDER "${velmora_package_keys_folder}/include" CACHE INTERNAL "")
set(velmora_package_key_header "${VELMORA_PACKAGE_KEY_HEADER_FOLDER}/VelmoraPackageKey.h")
add_custom_command(
    OUTPUT "${velmora_package_key_header}"
    COMMAND "$<TARGET_FILE:velmora-package>" embed --public-key "${velmora_public_key_file}"
        --private-key "${VELMORA_PACKAGE_PRIVATE_KEY}" --out "${velmora_package_key_header}"
    DEPENDS "${velmora_public_key_file}" "${VELMORA_PACKAGE_PRIVATE_KEY}"
    COMMENT "Embedding the public package key"
    VERBATIM)
add_custom_target(velmora_package_key_header DEPENDS "${velmora_package_key_header}")
add_dependencies(velmora_package_key_header velmora_package_keys)

# velmora_add_signed_package(TARGET <name> SOURCE_DIR <folder> OUTPUT <package file> [STORE])
#
# A target (built by default) that packs the files below the folder into a
# package signed with the build's private key (velmora-package pack: a
# "__desc__" file in the folder describes the package; hidden files are left
# out). The package is made again when a file below the folder, the key or the
# packager changes; adding a file reconfigures.
function(velmora_add_signed_package)
    cmake_parse_arguments(PARSE_ARGV 0 arg "STORE" "TARGET;SOURCE_DIR;OUTPUT" "")

    if(NOT arg_TARGET OR NOT arg_SOURCE_DIR OR NOT arg_OUTPUT)
        message(FATAL_ERROR "velmora_add_signed_package needs TARGET, SOURCE_DIR and OUTPUT")
    endif()

    get_filename_component(source_folder "${arg_SOURCE_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(output_file "${arg_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    file(GLOB_RECURSE source_files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${source_folder}/*")

    set(store_flag "")
    if(arg_STORE)
        set(store_flag --store)
    endif()

    add_custom_command(
        OUTPUT "${output_file}"
        COMMAND velmora-package pack --private-key "${VELMORA_PACKAGE_PRIVATE_KEY}"
            --source "${source_folder}" --out "${output_file}" ${store_flag}
        DEPENDS velmora-package "${VELMORA_PACKAGE_PRIVATE_KEY}" ${source_files}
        COMMENT "Packing and signing ${output_file}"
        VERBATIM)
    add_custom_target(${arg_TARGET} ALL DEPENDS "${output_file}")
    add_dependencies(${arg_TARGET} velmora_package_keys)
endfunction()
