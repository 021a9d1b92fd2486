# Writes a C++ source that holds a text file as a string constant:
#   cmake -DINPUT=file -DOUTPUT=source.cpp -DNAME=identifier -P embed_text.cmake
file(READ ${INPUT} content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${content}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}: do not edit.\nextern const char ${NAME}[] = \"${escaped}\";\n")
