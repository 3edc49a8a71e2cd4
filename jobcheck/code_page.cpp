/*
 * Tells by its bytes which code page a text was written in, and what becomes of its letters.
 * Letters in UTF-8 are found as two-byte sequences; ISO-8859-2 is told from Windows-1250 by the
 * six letters whose bytes differ. The two six-byte tables belong together, since a place in one is
 * looked up in the other.
 */
#include "jobcheck/code_page.h"

#include <algorithm>
#include <array>

#include "jobfile/mazovia.h"
#include "platform/cp1250.h"

namespace {

constexpr std::array<std::string_view, 18> kPolishLettersInUtf8 = {"ą", "ć", "ę", "ł", "ń", "ó", "ś", "ź", "ż",
                                                                   "Ą", "Ć", "Ę", "Ł", "Ń", "Ó", "Ś", "Ź", "Ż"};

// ą ś ź Ą Ś Ź, paired by position: the only Polish letters at other bytes in ISO-8859-2 than in Windows-1250.
constexpr std::string_view kIsoLetters = "\xB1\xB6\xBC\xA1\xA6\xAC";
constexpr std::string_view kWindowsLetters = "\xB9\x9C\x9F\xA5\x8C\x8F";

bool IsUtf8LetterAt(std::string_view bytes, std::size_t at) {
  return std::any_of(kPolishLettersInUtf8.begin(), kPolishLettersInUtf8.end(),
                     [&](std::string_view letter) { return bytes.substr(at, letter.size()) == letter; });
}

}  // namespace

std::optional<std::string_view> FirstUtf8Letter(std::string_view bytes) {
  std::optional<std::string_view> letter;
  std::size_t at = std::string_view::npos;
  for (const std::string_view candidate : kPolishLettersInUtf8) {
    const std::size_t found = bytes.find(candidate);
    // A letter that is not found gives npos, which is never smaller, so without a match the result
    // stays empty. The view returned points into the constant table, not into bytes.
    if (found < at) {
      at = found;
      letter = candidate;
    }
  }
  return letter;
}

bool ReadsAsIso88592(std::string_view bytes) {
  std::size_t iso = 0;
  std::size_t windows = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (IsUtf8LetterAt(bytes, i)) {
      // Without this step the second byte would be counted by itself: ż is C5 BC, and BC is ź in
      // ISO-8859-2.
      ++i;  // every Polish letter takes two bytes in UTF-8
      continue;
    }
    if (kIsoLetters.find(bytes[i]) != std::string_view::npos) ++iso;
    if (kWindowsLetters.find(bytes[i]) != std::string_view::npos) ++windows;
  }
  // A tie is not ISO-8859-2, and neither is a text without such letters (0 against 0).
  return iso > windows;
}

bool HasIso88592Letter(std::string_view bytes) { return bytes.find_first_of(kIsoLetters) != std::string_view::npos; }

std::string Utf8FromIso88592Polish(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const std::size_t letter = kIsoLetters.find(c);
    // 0xB6 stands at place 1 of kIsoLetters, so the byte at place 1 of kWindowsLetters, 0x9C, is
    // converted in its stead and gives ś.
    text +=
        Utf8FromCp1250(letter == std::string_view::npos ? std::string_view(&c, 1) : kWindowsLetters.substr(letter, 1));
  }
  return text;
}

std::string UnconvertedCharacters(std::string_view cp1250) {
  std::string unconverted;
  for (const char c : cp1250) {
    if (static_cast<unsigned char>(c) < 0x80 || unconverted.find(c) != std::string::npos) continue;
    // Each byte is converted alone; one that comes back the same has no conversion.
    if (ToMazovia(std::string(1, c)).front() == c) unconverted += c;
  }
  return unconverted;
}
