# The game's store against a read error injected with strace, in a level-1 win played by
# autoplay: once, the store reads on the second try; twice, the run plays from memory and the
# file stays byte for byte. Without a fault the same win saves, so the test sees saves happen; and a
# copy that an older version kept aside after a read error is taken back at the start.
set(store "${WORK}/data/store.json")
set(progress "{\"Level\": 3, \"Tutorial\": 1}\n")

function(play wrap expect)
    execute_process(COMMAND ${wrap} "${BINARY}" autoplay --level 1 --path scenario1-win
                            --data-dir "${WORK}/data"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "autoplay exited with ${status}:\n${out}${err}")
    endif()
    string(FIND "${out}" "${expect}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "no line with '${expect}' in:\n${out}")
    endif()
endfunction()

function(expect_level level)
    file(READ "${store}" text)
    string(JSON stored GET "${text}" Level)
    if(NOT stored EQUAL level)
        message(FATAL_ERROR "the store holds Level ${stored}, not ${level}:\n${text}")
    endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(WRITE "${store}" "{\"Level\": 0}\n")
play("" "RESULT level=1 path=scenario1-win outcome=win")
expect_level(1)

file(WRITE "${store}" "{\"Level\": 1}\n")
file(WRITE "${store}.damaged-20260101T000000Z" "${progress}")
play("" "took back Level 3, Tutorial 1; the copy is removed")
expect_level(3)

execute_process(COMMAND strace -qq -o /dev/null true RESULT_VARIABLE traced)
if(NOT traced EQUAL 0)
    message("SKIPPED: strace cannot trace here; the read-error cases did not run")
    return()
endif()
foreach(times "1" "1..2")
    file(WRITE "${store}" "${progress}")
    set(wrap strace -f -qq -o /dev/null -P "${store}" -e trace=openat
             -e inject=openat:error=EIO:when=${times})
    if(times STREQUAL "1")
        # Read on the retry: the win keeps its best time beside the level.
        play("${wrap}" "could not be read (Input/output error); it read on the second try")
        expect_level(3)
    else()
        play("${wrap}" "cannot be read (Input/output error, twice); playing from memory")
        file(READ "${store}" text)
        if(NOT text STREQUAL progress)
            message(FATAL_ERROR "a lasting read error changed the store:\n${text}")
        endif()
    endif()
endforeach()
