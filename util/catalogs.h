// The translation catalogs compiled into the programs: the bytes of each .mo file that the build makes from po/ with
// msgfmt.
#ifndef UTIL_CATALOGS_H
#define UTIL_CATALOGS_H

#include <string_view>

// The Polish catalog, po/pl.po.
std::string_view PolishCatalogBytes();

#endif  // UTIL_CATALOGS_H
