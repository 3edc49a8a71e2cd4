/*
 * Decides from the first three characters of a setting whether it means Polish.
 */
#include "platform/user_language.h"

std::optional<Language> LanguageOfSetting(const std::string& setting) {
  if (setting.empty()) return std::nullopt;
  // For "plx" the search from index 2 finds no separator, so it is English.
  const bool polish = (setting.size() == 2 || setting.find_first_of("_-.@", 2) == 2) &&
                      (setting[0] == 'p' || setting[0] == 'P') && (setting[1] == 'l' || setting[1] == 'L');
  return polish ? Language::Polish : Language::English;
}
