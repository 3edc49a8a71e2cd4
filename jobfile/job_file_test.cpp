#include "jobfile/job_file.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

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
  EXPECT_EQ(PairsOf("position01"), (std::vector<std::string>{"VAT=22", "Descr=Masło", "quant=1", "INDEX=9"}));
  EXPECT_TRUE(PairsOf("POSITION02").empty());
}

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

TEST_F(SectionPairsTest, EveryKeyIsSeenHoweverLongTheListOfKeyNames) {
  std::string section = "[POSITION01]\r\n";
  for (int i = 0; i < 3000; ++i) section += "NOTE_NUMBER_" + std::to_string(i) + "=x\r\n";  // about 50 KB of key names
  WriteBytes("PARAGON.INI", section + "VAT=22\r\n");
  const auto pairs = PairsOf("POSITION01");
  EXPECT_EQ(pairs.size(), 3001u);
  EXPECT_EQ(ValueOf(pairs, "VAT"), "22");
}
