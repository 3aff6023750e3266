# Renders every factory scene, synthesis, calibration, distortion and insert
# effect preset through the built bundle with velmora-render and checks its level: a busy
# bass line (accents, slides, vibrato, octave leaps) in play mode External,
# and each scene but the empty default one again in its own play mode with its own patterns, must peak between MIN_PEAK_DB and MAX_PEAK_DB, and nothing may be silent or
# produce a sample that is not a number.
#
# cmake -DRENDER=<velmora-render> -DBUNDLE=<bundle> -DFACTORY=<resources/factory>
#       -DMIDI=<busy line> -P FactoryLevels.cmake
#
# A preset is laid over the default state the way loading it does: its values
# (and a scene's banks) through the state, a distortion preset with the
# distortion switched on and named as the model, and the distortion preset
# that a scene or synthesis preset names laid over it too, as the instrument
# loads the named model with them; an insert effect preset with its effect
# switched on and named.
cmake_minimum_required(VERSION 3.22)

foreach(setting RENDER BUNDLE FACTORY MIDI)
    if(NOT DEFINED ${setting})
        message(FATAL_ERROR "FactoryLevels.cmake needs -D${setting}=...")
    endif()
endforeach()

set(MIN_PEAK_DB -30)
set(MAX_PEAK_DB -0.1)
set(SECONDS 7)

set(failures "")
set(report "")
set(count 0)
# The busy line sounds the voice in play mode External; a scene also plays in
# its own mode (its patterns, or the line's held notes through the arpeggiator).
set(play_mode --play-mode External)

function(render_and_check label)
    execute_process(
        COMMAND "${RENDER}" --plugin "${BUNDLE}" --midi "${MIDI}" ${play_mode} --play
            --seconds ${SECONDS} ${ARGN}
        RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)

    set(verdict "")
    if(NOT code EQUAL 0)
        set(verdict "velmora-render failed (${code}): ${errors}")
    elseif(output MATCHES "non-finite samples: ([0-9]+)")
        set(verdict "${CMAKE_MATCH_1} samples are not numbers")
    elseif(output MATCHES "peak: -inf dBFS")
        set(verdict "silent")
        set(peak "-inf")
    elseif(output MATCHES "peak: (-?[0-9.]+) dBFS")
        set(peak "${CMAKE_MATCH_1}")
        if(peak LESS MIN_PEAK_DB OR peak GREATER MAX_PEAK_DB)
            set(verdict "peak ${peak} dBFS is outside ${MIN_PEAK_DB}..${MAX_PEAK_DB} dBFS")
        endif()
    else()
        set(verdict "no peak in the output:\n${output}")
    endif()

    if(output MATCHES "RMS: (-?[0-9.]+|-inf) dBFS")
        set(rms "${CMAKE_MATCH_1}")
    endif()

    string(APPEND report "  ${label}: peak ${peak} dBFS, RMS ${rms} dBFS\n")
    if(NOT verdict STREQUAL "")
        string(APPEND failures "  ${label}: ${verdict}\n")
    endif()
    set(report "${report}" PARENT_SCOPE)
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

# The distortion preset a scene or synthesis preset names, as extra arguments.
function(named_distortion_arguments preset_file result)
    file(READ "${preset_file}" text)
    set(arguments "")
    if(text MATCHES "<param name=\"Distortion Model\" value=\"([^\"]*)\"")
        set(model "${FACTORY}/Distortion Presets/${CMAKE_MATCH_1}.vl2dst")
        if(EXISTS "${model}")
            set(arguments --apply-preset "${model}")
        endif()
    endif()
    set(${result} "${arguments}" PARENT_SCOPE)
endfunction()

foreach(kind "Scene Presets" "Synthesis Presets" "Calibration Presets")
    file(GLOB presets LIST_DIRECTORIES false "${FACTORY}/${kind}/*.vl2*")
    foreach(preset IN LISTS presets)
        get_filename_component(name "${preset}" NAME_WE)
        named_distortion_arguments("${preset}" distortion)
        render_and_check("${kind}/${name}" --apply-preset "${preset}" ${distortion})
        math(EXPR count "${count} + 1")
        # The default scene starts with empty banks: in its own play mode it
        # has nothing to play until the user writes a pattern.
        if(kind STREQUAL "Scene Presets" AND NOT name STREQUAL "- Init -")
            set(play_mode "")
            render_and_check("${kind}/${name} (its own play mode)" --apply-preset "${preset}" ${distortion})
            set(play_mode --play-mode External)
        endif()
    endforeach()
endforeach()

file(GLOB presets LIST_DIRECTORIES false "${FACTORY}/Distortion Presets/*.vl2dst")
foreach(preset IN LISTS presets)
    get_filename_component(name "${preset}" NAME_WE)
    render_and_check("Distortion Presets/${name}" --apply-preset "${preset}" --set-text "Distortion Active=On"
        --set-in-state "Distortion Model=${name}")
    math(EXPR count "${count} + 1")
endforeach()

# Each insert effect kind: its folder, the switch that turns it on and the
# parameter that names its preset.
foreach(effect "Equalizer Presets|EQ" "Delay Presets|Delay" "Reverb Presets|Reverb" "Chorus Presets|Chorus"
        "Limiter Presets|Limiter")
    string(REPLACE "|" ";" effect "${effect}")
    list(GET effect 0 kind)
    list(GET effect 1 prefix)
    file(GLOB presets LIST_DIRECTORIES false "${FACTORY}/${kind}/*.vl2*")
    foreach(preset IN LISTS presets)
        get_filename_component(name "${preset}" NAME_WE)
        render_and_check("${kind}/${name}" --apply-preset "${preset}" --set-text "${prefix} Active=On"
            --set-in-state "${prefix} Preset=${name}")
        math(EXPR count "${count} + 1")
    endforeach()
endforeach()

if(count EQUAL 0)
    message(FATAL_ERROR "no factory presets found in ${FACTORY}")
endif()

message(STATUS "Levels of ${count} factory presets (busy line, ${SECONDS} s):\n${report}")
if(NOT failures STREQUAL "")
    message(FATAL_ERROR "Factory presets outside ${MIN_PEAK_DB}..${MAX_PEAK_DB} dBFS:\n${failures}")
endif()
