# cmake -DIN=file -DOUT=header.h -DNAME=symbol -P embed_bytes.cmake
# A binary file as a C++ array: inline constexpr uint8_t NAME[] = {...};
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" length)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUT}.tmp "// Made at build time from ${IN}.\n#pragma once\n#include <stdint.h>\n\ninline constexpr uint8_t ${NAME}[] = {\n    ${bytes}\n};\n")
file(RENAME ${OUT}.tmp ${OUT})
