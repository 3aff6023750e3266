# Run as a script (cmake -P) by velmora_forbid_includes: fails when one of the
# files includes a header under one of the forbidden folders.
#   -DLIST_FILE=files.txt (one file a line)  -DFORBIDDEN=editor/,instrument/
#   -DLIBRARY=name  -DSTAMP=file
file(STRINGS "${LIST_FILE}" FILES)
string(REPLACE "," ";" FORBIDDEN "${FORBIDDEN}")
foreach(file IN LISTS FILES)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
        foreach(folder IN LISTS FORBIDDEN)
            if(line MATCHES "[\"<]${folder}")
                message(FATAL_ERROR "${LIBRARY} must not include a higher layer (${folder}): ${file}: ${line}")
            endif()
        endforeach()
    endforeach()
endforeach()
file(TOUCH "${STAMP}")
