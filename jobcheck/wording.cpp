#include "jobcheck/wording.h"

#include "util/translation.h"

const Wording& Wording::English() {
  static const Wording english(Reader::Program);
  return english;
}

const Wording& Wording::Persons() {
  static const Wording persons(Reader::Person);
  return persons;
}

std::string Wording::Tr(const char* original) const { return Say(reader_, original); }

std::string Wording::TrN(const char* singular, const char* plural, unsigned long long n) const {
  if (reader_ == Reader::Program) return n == 1 ? singular : plural;
  return ::TrN(singular, plural, n);
}
