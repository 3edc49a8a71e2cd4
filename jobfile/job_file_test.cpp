/*
 * Checks the job file's text rules against tables of inputs and expected results, and the reading
 * of sections against small job files. The trimming and naming functions run on plain strings, and
 * the identifier and the total on documents held in memory. The section tests write PARAGON.INI
 * into a scratch directory and read it back through the platform's INI reader, so they depend on
 * that reader's rules for repeated keys, quotes and letter case as well.
 */
#include "jobfile/job_file.h"

#include <gtest/gtest.h>

#include "platform/ini_document.h"
#include "platform/ini_file.h"
#include "tests/test_support.h"

// The tail starts after the second character behind the first point. In "1.000.000" that tail is
// ".000", whose point is no zero, so the text stays whole; the blank in "12.50 " keeps it from
// being cut in the same way.
TEST(TrimAmount, DropsOnlyZerosAfterTheSecondDecimal) {
  const std::pair<const char*, const char*> cases[] = {
      {"12.500", "12.50"},
      {"12.5000", "12.50"},
      {"12.000", "12.00"},
      {".500", ".50"},
      {"12.501", "12.501"},
      {"12.50", "12.50"},
      {"12.5", "12.5"},
      {"12", "12"},
      {"12,500", "12,500"},
      {"1.000.000", "1.000.000"},
      {"", ""},
      {"12.", "12."},
      {"0.0000", "0.00"},
      {"12.50 ", "12.50 "},
  };
  for (const auto& [amount, trimmed] : cases) EXPECT_EQ(TrimAmount(amount), trimmed) << amount;
}

// Seven characters are skipped and at most 15 taken before trimming. In the case with 18 digits
// the blank after "Paragon" uses up one of the 15, so 14 digits are left. Trimming works on the
// ends only, which keeps the blank inside "A B".
TEST(ReceiptId, TakesCharactersEightToTwentyTwoTrimmed) {
  const std::pair<std::string, std::string> cases[] = {
      {"Paragon 000123", "000123"},
      {"", ""},
      {"1234567", ""},
      {"1234567X", "X"},
      {"Paragon        ", ""},
      {"Paragon 123456789012345678", "12345678901234"},
      {"Paragon\t  A B  \x01", "A B"},
  };
  for (const auto& [comment, id] : cases) EXPECT_EQ(ReceiptIdOf(comment), id) << comment;
}

TEST(ReceiptId, AndTheTotalAreReadAsTheDriverEndsTheReceipt) {
  const IniDocument job("[HEADER]\r\nCOMMENT 1=Paragon 000123\r\n[FOOTER]\r\nTOTAL=13.000\r\n");
  EXPECT_EQ(ReadReceiptId(job), "000123");
  EXPECT_EQ(ReadTotal(job), "13.00");
  const IniDocument empty("[FOOTER]\r\nTOTAL=\r\n");
  EXPECT_EQ(ReadReceiptId(empty), "");
  EXPECT_EQ(ReadTotal(empty), "");  // present, if empty: not the default
  EXPECT_EQ(ReadTotal(IniDocument("")), "0");
}

// A tab is not among the replaced characters and is trimmed at the ends only, so "a\tb" keeps its
// own. The literal with \x01 is split because the hex escape would otherwise take the letters "ab"
// as further digits.
TEST(ArchiveFileName, ReplacesTheTwelveCharactersAndTrimsControls) {
  const std::pair<const char*, const char*> cases[] = {
      {"A/B 1.2", "A$B$1$2"},
      {"12:30*5", "12$30$5"},
      {"0001234", "0001234"},
      {"\\?%|\"<>", "$$$$$$$"},
      {"\x01"
       "ab\x02",
       "ab"},
      {"", ""},
      {"a\tb", "a\tb"},
  };
  for (const auto& [id, name] : cases) EXPECT_EQ(ArchiveFileName(id), name) << id;
  EXPECT_EQ(ArchivePath(".\\PARAGONY\\LOG", "/000123"), ".\\PARAGONY\\LOG\\$000123.log");
  EXPECT_EQ(ArchivePath(".\\PARAGONY\\LOG", ""), ".\\PARAGONY\\LOG\\.log");
}

// The reader is constructed before a test writes PARAGON.INI, so the tests rely on it finding what
// the file holds when it is asked. The directory is declared ahead of the reader and so is set up
// first and removed last.
class SectionPairsTest : public ::testing::Test {
 protected:
  std::vector<std::string> PairsOf(const std::string& section) {
    std::vector<std::string> pairs;
    ReadSectionPairs(ini, section, pairs);
    return pairs;
  }
  ScratchWorkingDir dir;
  TIniFile ini{".\\PARAGON.INI"};
};

TEST_F(SectionPairsTest, OneLinePerDistinctKeyWithAValue) {
  // A repeated key reads the first one's value again and takes over its line with its own spelling.
  WriteBytes("PARAGON.INI",
             "[POSITION01]\r\nvat=22\r\nDescr= \"Masło\" \r\nPRICE=\r\nVAT=7\r\nQUANT=1\r\n"
             "quant=\r\nINDEX=9\r\n[POSITION02]\r\nPTU=\r\nptu=A\r\n");
  // VAT=7 changes only the spelling of the line that vat=22 opened, and the empty quant= does the
  // same for QUANT=1. PRICE has no value and gets no line.
  EXPECT_EQ(PairsOf("position01"), (std::vector<std::string>{"VAT=22", "Descr=Masło", "quant=1", "INDEX=9"}));
  // The first PTU is empty, and ptu=A reads that first value, so neither key gives a pair.
  EXPECT_TRUE(PairsOf("POSITION02").empty());
}

// A position of many keys is read through another path of the INI reader; its pairs must follow the same rules.
TEST_F(SectionPairsTest, ManyKeysFollowTheRulesOfAFew) {
  std::string filler;
  std::vector<std::string> fillerPairs;
  // These names are distinct and stand ahead of the same keys as in the test above, so the
  // expected list is these lines in file order followed by the same four.
  for (int i = 0; i < 40; ++i) {
    filler += "NOTE" + std::to_string(i) + "=x\r\n";
    fillerPairs.push_back("NOTE" + std::to_string(i) + "=x");
  }
  WriteBytes("PARAGON.INI", "[POSITION01]\r\n" + filler +
                                "vat=22\r\nDescr= \"Masło\" \r\nPRICE=\r\nVAT=7\r\nQUANT=1\r\nquant=\r\nINDEX=9\r\n");
  std::vector<std::string> expected = fillerPairs;
  for (const char* line : {"VAT=22", "Descr=Masło", "quant=1", "INDEX=9"}) expected.emplace_back(line);
  EXPECT_EQ(PairsOf("position01"), expected);
}

// The vector is cleared before reading, which lets a caller reuse one for several sections without
// a VAT or PRICE of the previous section showing up in the next.
TEST_F(SectionPairsTest, ReadingReplacesWhatThePairsHeld) {
  WriteBytes("PARAGON.INI", "[POSITION01]\r\nVAT=22\r\n[POSITION02]\r\nDESCR=A\r\n");
  std::vector<std::string> pairs{"VAT=7", "PRICE=1"};
  ReadSectionPairs(ini, "POSITION02", pairs);
  EXPECT_EQ(pairs, std::vector<std::string>{"DESCR=A"});
}

// The first matching line wins, so "A" gives "B=1" and not "2". A key that contains "=" can match
// no name, and the empty key matches the line that starts with "=". The bytes \xA3 and \xB3 are
// one letter in two cases in Windows-1250, while a plain L is another letter. "long" fails because
// a blank, not "=", follows it in the line.
TEST_F(SectionPairsTest, ValueOfTakesTheNameBeforeTheFirstEqualSign) {
  const std::vector<std::string> pairs{"A=B=1", "A=2", "=3", "MAS\xA3O=4", "long key=5"};
  const std::pair<const char*, const char*> cases[] = {
      {"A", "B=1"}, {"A=B", ""}, {"", "3"}, {"mas\xB3o", "4"}, {"MASLO", ""}, {"LONG KEY", "5"}, {"long", ""},
  };
  for (const auto& [key, value] : cases) EXPECT_EQ(ValueOf(pairs, key), value) << key;
}

// "broken" has no "=" at all, so it is no pair, even for a key that equals the whole line.
TEST_F(SectionPairsTest, ValueOfFindsKeysWithoutRegardToCase) {
  const std::vector<std::string> pairs{"vat=22", "Descr=A=B", "broken", "PRICE=4.50"};
  EXPECT_EQ(ValueOf(pairs, "VAT"), "22");
  EXPECT_EQ(ValueOf(pairs, "DESCR"), "A=B");
  EXPECT_EQ(ValueOf(pairs, "price"), "4.50");
  EXPECT_EQ(ValueOf(pairs, "QUANT"), "");
  EXPECT_EQ(ValueOf(pairs, "broken"), "");
}

TEST_F(SectionPairsTest, MissingFileOrSectionGivesNoPairs) {
  EXPECT_TRUE(PairsOf("POSITION01").empty());
  WriteBytes("PARAGON.INI", "[POSITION02]\r\nVAT=22\r\n");
  EXPECT_TRUE(PairsOf("POSITION01").empty());
}

// VAT stands last, where a shortened list of names would lose it first; the 3000 notes and VAT
// make the 3001 pairs.
TEST_F(SectionPairsTest, EveryKeyIsSeenHoweverLongTheListOfKeyNames) {
  std::string section = "[POSITION01]\r\n";
  for (int i = 0; i < 3000; ++i) section += "NOTE_NUMBER_" + std::to_string(i) + "=x\r\n";  // about 50 KB of key names
  WriteBytes("PARAGON.INI", section + "VAT=22\r\n");
  const auto pairs = PairsOf("POSITION01");
  EXPECT_EQ(pairs.size(), 3001u);
  EXPECT_EQ(ValueOf(pairs, "VAT"), "22");
}
