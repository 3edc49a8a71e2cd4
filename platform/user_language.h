// The language a person reads the programs' texts in: FISCAL_LANGUAGE when set ("pl" or "en"), else the user's own,
// from LC_ALL, LC_MESSAGES and LANG (the first one set) on Linux and from the user's display language on Windows.
// Polish for a Polish setting, English for any other.
#ifndef PLATFORM_USER_LANGUAGE_H
#define PLATFORM_USER_LANGUAGE_H

#include <optional>
#include <string>

#include "util/translation.h"

// The environment variable that forces a language on every system.
inline constexpr const char* kLanguageVariable = "FISCAL_LANGUAGE";

// The language of a setting's text: Polish for "pl" and what begins with "pl_", "pl-" or "pl.", English for any other
// text but the empty one, nothing for the empty text.
std::optional<Language> LanguageOfSetting(const std::string& setting);

// The user's language, as above.
Language UserLanguage();

#endif  // PLATFORM_USER_LANGUAGE_H
