# Runs the screenshot command with --audio on the menu and checks the WAV it writes: 16-bit
# stereo PCM at 48 kHz, exactly as long as the frames rendered (1/60 s each), and not silent.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(frames 150)
execute_process(COMMAND xvfb-run -a "${BINARY}" --screenshot "${WORK}/menu.png" --frames ${frames}
                        --audio "${WORK}/menu.wav"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the screenshot command exited with ${status}:\n${out}${err}")
endif()

file(READ "${WORK}/menu.wav" header LIMIT 44 HEX)
function(expect_field name offset bytes expected)
    math(EXPR at "${offset} * 2")
    math(EXPR length "${bytes} * 2")
    string(SUBSTRING "${header}" ${at} ${length} value)
    if(NOT value STREQUAL "${expected}")
        message(FATAL_ERROR "${name}: ${value}, expected ${expected}")
    endif()
endfunction()
expect_field("RIFF tag" 0 4 "52494646")
expect_field("WAVE tag" 8 4 "57415645")
expect_field("PCM format" 20 2 "0100")
expect_field("channels" 22 2 "0200")
expect_field("sample rate" 24 4 "80bb0000")
expect_field("bits per sample" 34 2 "1000")

file(SIZE "${WORK}/menu.wav" size)
math(EXPR expected "44 + ${frames} * 800 * 2 * 2")
if(NOT size EQUAL expected)
    message(FATAL_ERROR "menu.wav holds ${size} bytes, expected ${expected} for ${frames} frames")
endif()

# The last second must not be digital silence: the menu's theme plays.
math(EXPR tail "${size} - 48000 * 4")
file(READ "${WORK}/menu.wav" last OFFSET ${tail} HEX)
string(REGEX REPLACE "0" "" loud "${last}")
string(LENGTH "${loud}" nonzero)
if(nonzero LESS 10000)
    message(FATAL_ERROR "the menu's last second is nearly silent")
endif()
