# Writes a C++ header holding a file's bytes: cmake -DINPUT=<file> -DOUTPUT=<header> -DNAME=<array>
# -P EmbedFile.cmake. The game carries its window icon this way, whatever the install layout.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n"
       bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
     "// Made by cmake/EmbedFile.cmake from ${INPUT}.\n#pragma once\n\n"
     "inline constexpr unsigned char ${NAME}[] = {\n${bytes}};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
