/*
 * Checks how the printer's slot texts become rates and how VAT texts become letters. The tests set
 * the virtual printer's texts, let ReadRates fetch them and then decode a list of VAT texts.
 * DecodeRate remembers the previous text, so the order within a list matters.
 */
#include <gtest/gtest.h>

#include "printer/dru_fisk.h"
#include "tests/in_process_fixture.h"

class RateTableTest : public InProcessTest {
 protected:
  RateTableTest() {
    printer.OpenPort("COM1", 9600);
    StartLog();
  }
  // Reads the given slot texts from the printer and decodes each VAT text in turn.
  std::string Decode(const std::vector<std::string>& vats) {
    std::string letters;
    for (const auto& vat : vats) {
      printer.DecodeRate(vat);
      letters += printer.RateLetter;
    }
    return letters;
  }
  TDruThermal printer;
};

TEST_F(RateTableTest, SlotTextsBecomeRatesAndMarkers) {
  virtual_printer::Printer().RateTexts = {"22.00", "07.00", "00.00", "**.**", "22,00", "", std::nullopt};
  EXPECT_TRUE(printer.ReadRates());
  EXPECT_EQ(printer.Rates, (std::array<double, 7>{22.0, 7.0, 0.0, -1.0, -9.0, -9.0, -9.0}));
  // " 22" converts but "22 " does not, "zw" is not the exempt mark, and "ZW" finds no slot holding
  // 100 here.
  EXPECT_EQ(Decode({"22", "7", "0", "23", "-1", "-9", "22.0", " 22", "22 ", "zw", "ZW", ""}), "ABC|DEAA||||");
}

TEST_F(RateTableTest, TaxExemptMatchesTheSlotOf100AndTheLowestSlotWins) {
  // Slots A and C both hold 8, B and D both hold 100, so the letters show which of two equal slots
  // is chosen.
  virtual_printer::Printer().RateTexts = {"08.00", "100", "08", "1e2", "**.**", "**.**", "**.**"};
  EXPECT_TRUE(printer.ReadRates());
  EXPECT_EQ(Decode({"ZW", "8", "100.00"}), "BAB");
}

TEST_F(RateTableTest, RepeatedVatTextIsDecodedAndLoggedOnce) {
  virtual_printer::Printer().RateTexts = {"22.00", "07.00", "**.**", "**.**", "**.**", "**.**", "**.**"};
  printer.ReadRates();
  TakeCalls();
  // The first "" equals the initial remembered text, so nothing is decoded and the letter stays
  // '\0'; the last "" follows "7" and gives '|'. The length 6 keeps the leading zero byte in the
  // expected string.
  EXPECT_EQ(Decode({"", "22", "22", "22.0", "7", ""}), std::string("\0AAAB|", 6));
  const std::vector<std::string> log = LogLines();
  EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.end()),
            (std::vector<std::string>{"Dekodowanie stawek: 22*A", "Dekodowanie stawek: 22.0*A",
                                      "Dekodowanie stawek: 7*B", "Dekodowanie stawek: *|"}));
}

TEST_F(RateTableTest, FailedQueryIsReportedAndLeavesAllRatesAtZero) {
  Fail("LBFSTRQ", 1, -21);
  EXPECT_FALSE(printer.ReadRates());
  EXPECT_EQ(printer.LastResult, 0);
  EXPECT_EQ(printer.ErrorDescr.InternalError, -21);
  EXPECT_EQ(printer.Rates, (std::array<double, 7>{}));
  // The untouched table is all zeros, so "0" matches slot A while "22" matches none.
  EXPECT_EQ(Decode({"0", "22"}), "A|");
}
