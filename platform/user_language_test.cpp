/*
 * Checks how a setting's text maps to a language, and that the forced variable decides before the
 * system's own setting.
 */
#include "platform/user_language.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

TEST(LanguageOfSetting, PolishOnlyForPolishSettings) {
  const struct {
    const char* setting;
    std::optional<Language> language;
  } cases[] = {
      {"pl", Language::Polish},       {"pl_PL.UTF-8", Language::Polish},  {"PL", Language::Polish},
      {"pl.UTF-8", Language::Polish}, {"pl-PL", Language::Polish},        {"pl@euro", Language::Polish},
      {"C", Language::English},       {"en_US.UTF-8", Language::English}, {"plx", Language::English},
      {"POSIX", Language::English},   {"p", Language::English},           {"", std::nullopt},
  };
  // Compares optionals, so the empty text must give nothing rather than English.
  for (const auto& c : cases) EXPECT_EQ(LanguageOfSetting(c.setting), c.language) << c.setting;
}

TEST(UserLanguage, TheForcedLanguageWinsOverTheUsersOwn) {
  const EnvironmentVariable polish(kLanguageVariable, "pl");
  EXPECT_EQ(UserLanguage(), Language::Polish);
  // UserLanguage keeps no result between calls, so the second call sees the changed value.
  const EnvironmentVariable english(kLanguageVariable, "en");
  EXPECT_EQ(UserLanguage(), Language::English);
}
