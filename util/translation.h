// A person's text in the user's language: the English original written in the code, or its translation from the
// catalog compiled into the program (po/pl.po, made by msgfmt). A program's text (JSON, STATUS.INI, metrics) never
// passes through here.
#ifndef UTIL_TRANSLATION_H
#define UTIL_TRANSLATION_H

#include <initializer_list>
#include <string>
#include <string_view>

enum class Language { English, Polish };

// The language of every person's text from now on; English until set.
void SetLanguage(Language language);
Language CurrentLanguage();

// The original in the current language: itself in English, or when the catalog has no translation of it. The
// originals are string literals, which xgettext collects into po/fiscal-driver.pot.
std::string Tr(const char* original);
// The form for n: singular (n = 1) or plural in English; one of the catalog's three forms in Polish.
std::string TrN(const char* singular, const char* plural, unsigned long long n);

// Who reads a text that both may read: a person, in the current language, or a program, which always gets the
// English original (a JSON "message", a log line).
enum class Reader { Person, Program };
// The original for a program, Tr(original) for a person; xgettext collects the original as it collects Tr's.
std::string Say(Reader reader, const char* original);

// The pattern with {0}, {1}, ... replaced by the arguments; {{ and }} stand for the braces themselves.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> arguments);

// Which of Polish's three plural forms goes with n: 0 for 1, 1 for 2-4 (not 12-14) and 22-24 ..., 2 for the rest.
unsigned PolishPluralForm(unsigned long long n);

#endif  // UTIL_TRANSLATION_H
