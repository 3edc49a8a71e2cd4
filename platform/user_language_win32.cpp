#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/user_language.h"

Language UserLanguage() {
  char forced[16];
  const DWORD length = ::GetEnvironmentVariableA(kLanguageVariable, forced, sizeof forced);
  if (length > 0 && length < sizeof forced) {
    if (const std::optional<Language> language = LanguageOfSetting(std::string(forced, length))) return *language;
  }
  return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_POLISH ? Language::Polish : Language::English;
}
