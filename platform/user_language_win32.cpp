/*
 * Asks the forced variable first, then compares only the primary language of the display setting,
 * so its regional part has no effect.
 */
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/environment.h"
#include "platform/user_language.h"

Language UserLanguage() {
  if (const std::optional<Language> language = LanguageOfSetting(EnvironmentValue(kLanguageVariable).value_or(""))) {
    return *language;
  }
  return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_POLISH ? Language::Polish : Language::English;
}
