// The checker's texts in the two languages it writes them in: English for programs (the JSON report, whose words
// are the same in every language) and the person's language (the text report and the messages on standard error).
// A text that both get is written once, as a function of its wording, and made in each.
#ifndef JOBCHECK_WORDING_H
#define JOBCHECK_WORDING_H

#include <string>

#include "util/translation.h"

// A reader's wording (util/translation.h's Reader) with the catalog's plural forms too.
class Wording {
 public:
  // The originals as written, whatever the person's language.
  static const Wording& English();
  // The person's language, through the catalog (util/translation.h).
  static const Wording& Persons();

  // The original in this wording's language. Named as the catalog's own functions are, so that xgettext collects
  // the originals passed to them.
  std::string Tr(const char* original) const;
  // The form for n: in English, singular for n = 1 and plural otherwise.
  std::string TrN(const char* singular, const char* plural, unsigned long long n) const;

 private:
  explicit Wording(Reader reader) : reader_(reader) {}

  Reader reader_;
};

// A text for programs, in English, and for a person, in the person's language.
struct BothLanguages {
  std::string English;
  std::string Persons;
};

// The text that words (a function of a Wording) makes in each language.
template <typename Words>
BothLanguages InBothLanguages(const Words& words) {
  return {words(Wording::English()), words(Wording::Persons())};
}

#endif  // JOBCHECK_WORDING_H
