# SPDX-License-Identifier: MIT-0
# cmake -DINPUT=testrom.sfc -DOUTPUT=TestRomImage.cpp -P embed.cmake: the assembled test ROM as a C++
# byte array, conversion::testRomImage(), for the program to place a conversion's data into.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Made by examples/vwf/embed.cmake from the assembled test ROM; not to be edited.\n"
"#include \"conversion/TestRom.h\"\n\n"
"namespace conversion {\n\nnamespace {\nconst unsigned char kImage[${size}] = {\n${bytes}};\n} // namespace\n\n"
"QByteArray testRomImage()\n{\n    return QByteArray::fromRawData(reinterpret_cast<const char*>(kImage), sizeof kImage);\n}\n\n"
"} // namespace conversion\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
