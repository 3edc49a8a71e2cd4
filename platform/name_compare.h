// The locale-aware, case-insensitive comparison of names (sections, keys) that a Polish user's
// Windows applies to Windows-1250 texts.
//
// Blanks sort before other punctuation, punctuation before digits, digits before letters; a name
// that is the beginning of a longer one comes first; letter case is ignored; each Polish letter sorts
// right after its base letter (a < ą < b, l < ł < m, z < ź < ż); other accented letters sort with
// their base letter and differ from it only to break a tie; hyphen and apostrophe are ignored except
// to break a tie.
#ifndef PLATFORM_NAME_COMPARE_H
#define PLATFORM_NAME_COMPARE_H

#include <string>
#include <string_view>

// Negative when a sorts before b, 0 when they are equal under the comparison, positive otherwise.
int CompareNames(std::string_view a, std::string_view b);

// True when the two names compare equal.
bool SameName(std::string_view a, std::string_view b);

// The name weighed once: two keys compare as bytes (unsigned, a beginning before the longer text) as their names
// compare, and are equal exactly when the names are.
std::string NameSortKey(std::string_view name);

#endif  // PLATFORM_NAME_COMPARE_H
