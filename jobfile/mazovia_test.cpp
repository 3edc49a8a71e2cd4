#include "jobfile/mazovia.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

TEST(ToMazovia, ReplacesTheEighteenPolishLetters) {
  EXPECT_EQ(ToMazovia(W("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ")),
            "\x86\x8D\x91\x92\xA4\xA2\x9E\xA6\xA7\x8F\x95\x90\x9C\xA5\xA3\x98\xA0\xA1");
}

TEST(ToMazovia, LeavesEverythingElseAlone) {
  const std::string other = "ABC xyz 0123 \x01\x7F" + W("äéöüšž");
  EXPECT_EQ(ToMazovia(other), other);
  EXPECT_EQ(ToMazovia(""), "");
}

TEST(ToMazovia, ConvertsEachByteOnceSoMazoviaInputIsDamaged) {
  // Mazovia Ą, Ł, Ó, Ń read as Windows-1250 Ź, ś, Ł, Ą.
  EXPECT_EQ(ToMazovia("\x8F\x9C\xA3\xA5"), "\xA0\x9E\x9C\x8F");
}

TEST(FromMazovia, GivesBackEveryPolishLetterAndLeavesTheRest) {
  const std::string letters = W("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
  EXPECT_EQ(FromMazovia(ToMazovia(letters)), letters);
  EXPECT_EQ(FromMazovia("Maslo 2.000"), "Maslo 2.000");
}
