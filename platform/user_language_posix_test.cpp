/*
 * Checks the order in which the POSIX UserLanguage consults the locale variables, with a table of
 * their values.
 */
#include <gtest/gtest.h>

#include "platform/user_language.h"
#include "tests/test_support.h"

TEST(UserLanguage, TheFirstOfLcAllLcMessagesAndLangThatIsSet) {
  // An empty forced value yields no language, so the lookup goes on to LC_ALL; a real one would
  // decide every case.
  const EnvironmentVariable notForced(kLanguageVariable, "");
  const struct {
    const char* all;
    const char* messages;
    const char* lang;
    Language language;
  } cases[] = {
      {"", "", "pl_PL.UTF-8", Language::Polish},
      {"C", "", "pl_PL.UTF-8", Language::English},
      {"", "pl_PL.UTF-8", "C", Language::Polish},
      {"pl_PL", "C", "C", Language::Polish},
      {"", "", "", Language::English},
  };
  for (const auto& c : cases) {
    const EnvironmentVariable all("LC_ALL", c.all);
    const EnvironmentVariable messages("LC_MESSAGES", c.messages);
    const EnvironmentVariable lang("LANG", c.lang);
    EXPECT_EQ(UserLanguage(), c.language) << c.all << " / " << c.messages << " / " << c.lang;
  }
}
