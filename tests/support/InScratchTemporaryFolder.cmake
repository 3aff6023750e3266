# Runs a command with TMPDIR naming a new folder of its own, which it removes
# afterwards: what the command and the bundles it loads put in the temporary
# folder (each instance's folder under Norvik-<user>/"Velmora 2" among it)
# leaves no trace in the machine's. Fails when the command fails; the
# command's output passes through.
#
# cmake -P InScratchTemporaryFolder.cmake -- command [arguments...]
cmake_minimum_required(VERSION 3.22)

set(command "")
set(after_separator FALSE)
math(EXPR last_argument "${CMAKE_ARGC} - 1")
foreach(index RANGE ${last_argument})
    if(after_separator)
        list(APPEND command "${CMAKE_ARGV${index}}")
    elseif("${CMAKE_ARGV${index}}" STREQUAL "--")
        set(after_separator TRUE)
    endif()
endforeach()
if(NOT command)
    message(FATAL_ERROR "InScratchTemporaryFolder.cmake: no command after --")
endif()

# JUCE's temporary folder: TMPDIR, else /tmp.
set(system_temporary "/tmp")
if(DEFINED ENV{TMPDIR} AND NOT "$ENV{TMPDIR}" STREQUAL "")
    set(system_temporary "$ENV{TMPDIR}")
endif()
string(RANDOM LENGTH 12 suffix)
set(folder "${system_temporary}/velmora-tests-${suffix}")
file(MAKE_DIRECTORY "${folder}")
file(CHMOD "${folder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

execute_process(COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${folder}" ${command} RESULT_VARIABLE code)
file(REMOVE_RECURSE "${folder}")

if(NOT code EQUAL 0)
    message(FATAL_ERROR "${command} failed: ${code}")
endif()
