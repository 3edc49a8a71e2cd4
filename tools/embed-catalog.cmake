# Writes a C++ source that holds a compiled catalog's bytes: cmake -DMO=file.mo -DOUT=file.cpp -DFUNCTION=Name -P
# tools/embed-catalog.cmake. The function returns the bytes as a std::string_view (see util/catalogs.h).
file(READ "${MO}" bytes HEX)
string(LENGTH "${bytes}" digits)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
math(EXPR size "${digits} / 2")
file(WRITE "${OUT}.new" "// Made by the build from ${MO} (tools/embed-catalog.cmake); do not edit.
#include \"util/catalogs.h\"

namespace {
const char kBytes[${size}] = {
    ${bytes}};
}  // namespace

std::string_view ${FUNCTION}() { return {kBytes, sizeof kBytes}; }
")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
