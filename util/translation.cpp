#include "util/translation.h"

#include <atomic>

#include "util/catalogs.h"
#include "util/message_catalog.h"

namespace {

std::atomic<Language> current{Language::English};

const MessageCatalog& Polish() {
  static const MessageCatalog catalog(PolishCatalogBytes());
  return catalog;
}

}  // namespace

void SetLanguage(Language language) { current = language; }

Language CurrentLanguage() { return current; }

std::string Tr(const char* original) {
  if (current == Language::Polish) {
    if (const auto translation = Polish().Find(original)) return std::string(*translation);
  }
  return original;
}

std::string Say(Reader reader, const char* original) { return reader == Reader::Person ? Tr(original) : original; }

std::string TrN(const char* singular, const char* plural, unsigned long long n) {
  if (current == Language::Polish) {
    if (const auto translation = Polish().FindPlural(singular, plural, PolishPluralForm(n))) {
      return std::string(*translation);
    }
  }
  return n == 1 ? singular : plural;
}

unsigned PolishPluralForm(unsigned long long n) {
  if (n == 1) return 0;
  const unsigned long long last = n % 10;
  const unsigned long long lastTwo = n % 100;
  return last >= 2 && last <= 4 && (lastTwo < 10 || lastTwo >= 20) ? 1 : 2;
}

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
  std::string text;
  text.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    const bool doubled = i + 1 < pattern.size() && pattern[i + 1] == c;
    if ((c == '{' || c == '}') && doubled) {
      text += c;
      ++i;
      continue;
    }
    const std::size_t close = c == '{' ? pattern.find('}', i) : std::string_view::npos;
    std::size_t index = 0;
    bool numbered = close != std::string_view::npos && close > i + 1;
    for (std::size_t j = i + 1; numbered && j < close; ++j) {
      numbered = pattern[j] >= '0' && pattern[j] <= '9';
      index = index * 10 + static_cast<std::size_t>(pattern[j] - '0');
    }
    if (numbered && index < arguments.size()) {
      text += *(arguments.begin() + index);
      i = close;
    } else {
      text += c;
    }
  }
  return text;
}
