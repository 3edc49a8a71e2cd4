#include "platform/name_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/cp1250.h"

namespace {

// Test literals are written in UTF-8 and compared as the Windows-1250 bytes the program stores.
std::string W(std::string_view utf8) { return Cp1250FromUtf8(utf8); }

std::string Byte(unsigned b) { return std::string(1, static_cast<char>(b)); }

void ExpectBefore(const std::string& lo, const std::string& hi) {
  EXPECT_LT(CompareNames(lo, hi), 0) << '"' << Utf8FromCp1250(lo) << "\" < \"" << Utf8FromCp1250(hi) << '"';
  EXPECT_GT(CompareNames(hi, lo), 0) << '"' << Utf8FromCp1250(hi) << "\" > \"" << Utf8FromCp1250(lo) << '"';
}

void ExpectSame(const std::string& a, const std::string& b) {
  EXPECT_EQ(CompareNames(a, b), 0) << '"' << Utf8FromCp1250(a) << "\" == \"" << Utf8FromCp1250(b) << '"';
  EXPECT_EQ(CompareNames(b, a), 0) << '"' << Utf8FromCp1250(b) << "\" == \"" << Utf8FromCp1250(a) << '"';
}

TEST(CompareNames, OrdersSectionAndKeyNames) {
  const std::vector<std::pair<std::string, std::string>> before = {
      {"POSITION01", "POSITION02"},
      {"POSITION02", "POSITION10"},
      {"POSITION1", "POSITION10"},
      {"POSITION10", "POSITION2"},
      {"POSITION", "POSITION01"},
      {"POSITION 1", "POSITION01"},
      {"POSITION_1", "POSITION01"},
      {"POSITION 1", "POSITION!1"},
      {"POSITION9", "POSITIONA"},
      {"FOOTER", "HEADER"},
      {"HEADER", "POSITION01"},
      {"abc", "abcd"},
      {"", "a"},
      {"", " "},
      {"position01", "POSITION02"},
  };
  for (const auto& [lo, hi] : before) ExpectBefore(lo, hi);
}

TEST(CompareNames, IgnoresCaseOfAsciiAndPolishLetters) {
  ExpectSame("Position2", "POSITION2");
  ExpectSame("position01", "POSITION01");
  ExpectSame(W("ŻÓŁW"), W("żółw"));
  ExpectSame(W("zażółć gęślą jaźń"), W("ZAŻÓŁĆ GĘŚLĄ JAŹŃ"));
  ExpectSame("", "");
}

// Only the two cases of one letter may compare equal; every other pair of bytes must be told apart.
TEST(CompareNames, SingleBytesAreEqualExactlyWhenTheyAreCasesOfOneLetter) {
  for (unsigned x = 0; x < 256; ++x) {
    for (unsigned y = 0; y < 256; ++y) {
      const bool same_letter = Cp1250Upper(static_cast<unsigned char>(x)) == Cp1250Upper(static_cast<unsigned char>(y));
      EXPECT_EQ(CompareNames(Byte(x), Byte(y)) == 0, same_letter) << std::hex << x << ' ' << y;
    }
  }
}

TEST(CompareNames, SingleCharactersFollowBlankSymbolsDigitsLettersOrder) {
  const std::string chain = std::string(" \0\x01\x1F\x7F", 5) + "!\"#$%&()*,./:;?@[\\]^_`{|}~+<=>" +
                            "\x80\x81\x84\x85\xA0\xA7\xAB\xAD\xB0\xB5\xBB\xD7\xF7\xFF" + "0123456789" +
                            W("aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż");
  for (size_t i = 0; i < chain.size(); ++i) {
    for (size_t j = i + 1; j < chain.size(); ++j) ExpectBefore(chain.substr(i, 1), chain.substr(j, 1));
  }
}

TEST(CompareNames, PolishLettersSortRightAfterTheirBaseLetterInAnyCase) {
  const std::vector<std::string> rows = {"aąb", "cćd", "eęf", "lłm", "nńo", "oóp", "sśt", "zźż", "AĄb",
                                         "CĆD", "EĘf", "LŁm", "NŃO", "OÓP", "SŚT", "ZŹŻ", "zŹŻ"};
  for (const std::string& row : rows) {
    const std::string bytes = W(row);
    ExpectBefore(bytes.substr(0, 1), bytes.substr(1, 1));
    ExpectBefore(bytes.substr(1, 1), bytes.substr(2, 1));
    // A Polish letter is a letter of its own, not an accented base letter, so a later character cannot
    // undo its place.
    ExpectBefore(bytes.substr(0, 1) + "z", bytes.substr(1, 1) + "a");
  }
}

// Non-Polish accented letters share the base letter's place and only break ties, at the first accent
// that differs.
TEST(CompareNames, OtherAccentedLettersSortWithTheirBaseLetter) {
  struct Row {
    const char* base;
    const char* accented;
    const char* next;  // the letter right after the base in the Polish alphabet
  };
  const std::vector<Row> rows = {
      {"a", "áâăä", "ą"}, {"c", "çč", "ć"},   {"d", "ďđ", "e"},  {"e", "éëě", "ę"}, {"i", "íî", "j"},
      {"l", "ĺľ", "ł"},   {"n", "ň", "ń"},    {"o", "ôőö", "ó"}, {"r", "ŕř", "s"},  {"s", "šş", "ś"},
      {"t", "ťţ", "u"},   {"u", "úůűü", "v"}, {"y", "ý", "z"},   {"z", "ž", "ź"},
  };
  for (const Row& row : rows) {
    const std::string base = W(row.base);
    const std::string next = W(row.next);
    for (char c : W(row.accented)) {
      const std::string accented(1, c);
      const std::string upper(1, static_cast<char>(Cp1250Upper(static_cast<unsigned char>(c))));
      ExpectBefore(base, accented);
      ExpectBefore(accented, next);
      ExpectSame(accented, upper);
      ExpectBefore(accented + "a", base + "b");
      ExpectBefore(base + "b", accented + "b");
      ExpectBefore(base + accented, accented + base);
      ExpectBefore(accented, base + "a");
    }
  }
}

TEST(CompareNames, SharpSSortsAsDoubleS) {
  ExpectBefore("s", W("ß"));
  ExpectBefore("ss", W("ß"));
  ExpectBefore(W("ß"), "st");
  ExpectBefore(W("ß"), W("ś"));
  ExpectBefore(W("ßa"), "ssb");
  ExpectBefore("ssa", W("ßa"));
  ExpectBefore("strasse", W("straße"));
  ExpectBefore(W("straße"), "strasses");
}

TEST(CompareNames, HyphenAndApostropheOnlyBreakTies) {
  const std::vector<std::pair<std::string, std::string>> before = {
      {"coop", "co-op"}, {"co-op", "cop"}, {"ab", "a-b"},      {"a-b", "abc"},   {"a-b", "a--b"},
      {"", "-"},         {"a", "-a"},      {"-a", "a-"},       {"a-bc", "ab-c"}, {"co'op", "co-op"},
      {"co'op", "cop"},  {"e-", W("é")},   {"co-op", "coop1"}, {"a-z", "b"},
  };
  for (const auto& [lo, hi] : before) ExpectBefore(lo, hi);
  ExpectSame("CO-OP", "co-op");
  ExpectSame("--", "--");
}

// Every byte except the hyphen and apostrophe must count at the primary level: an ignored x puts
// x+"b" between "b" (equal but for x) and "b " (longer), which no counted x can do.
TEST(CompareNames, OnlyHyphenAndApostropheAreIgnored) {
  for (unsigned x = 0; x < 256; ++x) {
    const std::string probe = Byte(x) + "b";
    const bool ignored = CompareNames(probe, "b") > 0 && CompareNames(probe, "b ") < 0;
    EXPECT_EQ(ignored, x == '-' || x == '\'') << std::hex << x;
  }
}

std::vector<std::string> AllNamesUpTo3From(const std::string& letters) {
  std::vector<std::string> names = {""};
  for (size_t from = 0, length = 1; length <= 3; ++length) {
    const size_t to = names.size();
    for (size_t i = from; i < to; ++i) {
      for (char c : letters) names.push_back(names[i] + c);
    }
    from = to;
  }
  return names;
}

// A std::set keyed on this comparison needs a strict weak ordering: after sorting, the result of any
// comparison must agree with the rank of the equal-run each name falls in.
TEST(CompareNames, IsAStrictWeakOrdering) {
  std::vector<std::string> names = AllNamesUpTo3From(W("aAáąsß-' "));
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return CompareNames(a, b) < 0; });
  std::vector<int> rank(names.size(), 0);
  for (size_t i = 1; i < names.size(); ++i) {
    rank[i] = rank[i - 1] + (CompareNames(names[i - 1], names[i]) < 0);
  }
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t j = 0; j < names.size(); ++j) {
      const int got = CompareNames(names[i], names[j]);
      const int want = rank[i] - rank[j];
      if ((got < 0) != (want < 0) || (got > 0) != (want > 0)) {
        ADD_FAILURE() << '"' << Utf8FromCp1250(names[i]) << "\" vs \"" << Utf8FromCp1250(names[j]) << "\": " << got
                      << ", ranks " << rank[i] << ' ' << rank[j];
        return;
      }
    }
  }
}

int Sign(int value) { return (value > 0) - (value < 0); }

// Names mixing every kind of byte the comparison tells apart: letters of both cases, Polish and other accented
// letters, ß, digits, symbols, blanks, control bytes, the hyphen and apostrophe that only break ties, and names
// long enough for an ignored character past the 255th byte.
std::vector<std::string> NamesOfEveryKind() {
  std::vector<std::string> names = AllNamesUpTo3From(W("aAáąsß-' "));
  const std::string alphabet = std::string("\0\x01 -'09aAzZ!~\x80\xAD\xFF", 16) + W("ąĄłŁżŻéÉßöÖšŠ") + "POSITION";
  std::mt19937 random(20261216);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same names on every run
  for (int n = 0; n < 400; ++n) {
    std::string name(random() % 13, ' ');
    for (char& c : name) c = alphabet[random() % alphabet.size()];
    names.push_back(name);
  }
  for (size_t hyphen : {0, 255, 256, 300, 70000}) {
    for (const char* tail : {"", "a", "b"})
      names.push_back(std::string(hyphen, 'a') + "-" + tail + std::string(20, 'a'));
  }
  return names;
}

TEST(NameSortKey, KeysCompareAsTheirNames) {
  const std::vector<std::string> names = NamesOfEveryKind();
  std::vector<std::string> keys;
  keys.reserve(names.size());
  for (const std::string& name : names) keys.push_back(NameSortKey(name));
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t j = 0; j < names.size(); ++j) {
      if (Sign(keys[i].compare(keys[j])) != Sign(CompareNames(names[i], names[j]))) {
        ADD_FAILURE() << '"' << Utf8FromCp1250(names[i]) << "\" vs \"" << Utf8FromCp1250(names[j]) << '"';
        return;
      }
    }
  }
}

TEST(NameSortKey, KeysOfSingleBytesCompareAsTheBytes) {
  for (unsigned x = 0; x < 256; ++x) {
    for (unsigned y = 0; y < 256; ++y) {
      EXPECT_EQ(Sign(NameSortKey(Byte(x)).compare(NameSortKey(Byte(y)))), Sign(CompareNames(Byte(x), Byte(y))))
          << std::hex << x << ' ' << y;
    }
  }
}

TEST(SameName, IsTrueExactlyWhenTheNamesCompareEqual) {
  const std::vector<std::string> names = NamesOfEveryKind();
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t j = 0; j < names.size(); ++j) {
      if (SameName(names[i], names[j]) != (CompareNames(names[i], names[j]) == 0)) {
        ADD_FAILURE() << '"' << Utf8FromCp1250(names[i]) << "\" vs \"" << Utf8FromCp1250(names[j]) << '"';
        return;
      }
    }
  }
  for (unsigned x = 0; x < 256; ++x) {
    for (unsigned y = 0; y < 256; ++y) {
      EXPECT_EQ(SameName(Byte(x) + "b", Byte(y) + "b"), CompareNames(Byte(x), Byte(y)) == 0)
          << std::hex << x << ' ' << y;
    }
  }
}

}  // namespace
