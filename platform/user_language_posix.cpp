#include <cstdlib>

#include "platform/user_language.h"

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

Language UserLanguage() {
  for (const char* name : {kLanguageVariable, "LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const std::optional<Language> language = LanguageOfSetting(Variable(name))) return *language;
  }
  return Language::English;
}
