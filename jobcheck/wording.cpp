#include "jobcheck/wording.h"

#include "util/translation.h"

const Wording& Wording::English() {
  static const Wording english(true);
  return english;
}

const Wording& Wording::Persons() {
  static const Wording persons(false);
  return persons;
}

std::string Wording::Tr(const char* original) const { return english_ ? original : ::Tr(original); }

std::string Wording::TrN(const char* singular, const char* plural, unsigned long long n) const {
  if (english_) return n == 1 ? singular : plural;
  return ::TrN(singular, plural, n);
}
