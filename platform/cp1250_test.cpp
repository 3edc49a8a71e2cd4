/*
 * Checks both conversions and the upper-casing against fixed bytes and letter pairs.
 */
#include "platform/cp1250.h"

#include <gtest/gtest.h>

TEST(Cp1250, PolishLettersRoundTripThroughUtf8) {
  const std::string bytes = Cp1250FromUtf8("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
  EXPECT_EQ(bytes, "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");
  EXPECT_EQ(Utf8FromCp1250(bytes), "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
}

TEST(Cp1250, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  // The expected literal is split because \x80b would be read as one hexadecimal escape.
  EXPECT_EQ(Cp1250FromUtf8("a€b✓"),
            "a\x80"
            "b?");
}

TEST(Cp1250, UpperCaseFoldsPolishAndLatinLettersOnly) {
  const std::string lower = Cp1250FromUtf8("aząćęłńóśźżäéšľ");
  const std::string upper = Cp1250FromUtf8("AZĄĆĘŁŃÓŚŹŻÄÉŠĽ");
  for (size_t i = 0; i < lower.size(); ++i) {
    EXPECT_EQ(Cp1250Upper(static_cast<unsigned char>(lower[i])), static_cast<unsigned char>(upper[i])) << i;
  }
  // A digit, a blank, a bracket, the division sign and the sharp s must come back unchanged.
  for (const int c : {0x31, 0x20, 0x5B, 0xF7, 0xDF}) {
    EXPECT_EQ(Cp1250Upper(static_cast<unsigned char>(c)), c);
  }
}
