/*
 * Takes the first of four variables that is not empty; an unset one counts as empty and is passed
 * over.
 */
#include "platform/environment.h"
#include "platform/user_language.h"

Language UserLanguage() {
  for (const char* name : {kLanguageVariable, "LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const std::optional<Language> language = LanguageOfSetting(EnvironmentValue(name).value_or(""))) {
      return *language;
    }
  }
  return Language::English;
}
