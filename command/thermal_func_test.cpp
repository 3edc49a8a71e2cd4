/*
 * Drives the command wrappers against the virtual printer and compares two traces: the library
 * calls with their exact arguments and results, and the lines left in the run log. The fixture
 * opens the port, drops that call from the record and starts the log, so a test sees just what it
 * causes itself. Tests switch NewHomologation to reach the old command set, and use Fail to make a
 * chosen library call return a given status.
 */
#include "command/thermal_func.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "tests/in_process_fixture.h"

using ::testing::ElementsAre;

class WrapperTest : public InProcessTest {
 protected:
  WrapperTest() {
    MyPortOpen("COM1", 9600);
    // Taking the calls also empties the record, so Port_Open does not turn up in a test's expected
    // list.
    TakeCalls();
    StartLog();
  }
};

TEST_F(WrapperTest, TransLineCutsTheNameForThePrinterButLogsItWhole) {
  const std::string name41 = "Czekolada gorzka 70% kakao, tabliczka 100";
  ASSERT_EQ(name41.size(), 41u);
  // Opens a transaction, so the -25 below comes from the amounts and not from a missing header.
  MyTransHeader(0);
  TakeCalls();
  EXPECT_EQ(MyTransLine(7, name41, "1", "2,5", "2,5", 'A'), -25);  // the printer rejects the comma
  // The flag is read at each call, so the next line already goes through O_LBTRSLN and gets the
  // "(SH)" prefix.
  NewHomologation = false;
  MyTransLine(123, "x", "1", "1.00", "1.00", '|');
  EXPECT_THAT(TakeCalls(),
              ElementsAre("LBTRSLN({7, 0, \"Czekolada gorzka 70% kakao, tabliczka 10\", 0, \"1\", 'A', 0, \"2,5\", 0, "
                          "\"2,5\", 0, \"0.00\"}) = -25",
                          "O_LBTRSLN({123, 0, \"x\", 0, \"1\", '|', 0, \"1.00\", 0, \"1.00\", 0, \"0.00\"}) = -25"));
  EXPECT_THAT(LogLines(), ElementsAre("(NH) Linia paragonu:   7*" + name41 + "*1*2,5*2,5*A",
                                      "(SH) Linia paragonu: 123*x*1*1.00*1.00*|"));
}

TEST_F(WrapperTest, TransEndReplacesTheFirstCommaOfItsOwnCopyOnly) {
  const std::string amount = "12,50,1";
  // The same text serves as both amounts: the record must carry "12.50,1" for the first and
  // "12,50,1" for the second. No transaction is open, hence the -25.
  MyTransEnd("a", "b", "ID", 0, amount, amount);
  EXPECT_EQ(amount, "12,50,1");
  EXPECT_THAT(TakeCalls(),
              ElementsAre("LBTRXEND1({[0,0,0,0,0,0,0], 1, 0, 0, 0, &0, \"b\", \"a\", \"ID\", 0, 0, 0, {0, \"0\"}, 0, "
                          "{0, \"0\"}, 0, \"12.50,1\", 0, \"12,50,1\", 0, \"0\", 0, \"0\", {0, \"0\"}, 0, \"0\", "
                          "{0, \"0\"}, {0, \"0\"}}) = -25"));
  EXPECT_THAT(LogLines(), ElementsAre(W("(NH) Zakończenie transakcji: a*b*ID*12.50,1*12,50,1")));
}

TEST_F(WrapperTest, TransExitAnnouncesItsFailureInBothModes) {
  EXPECT_EQ(MyTransExit_A(0, "0"), -25);  // nothing to cancel
  MyTransHeader(0);
  // Drops the first failed exit, its notice and the header from the record. The log is not emptied
  // by this, so three exit lines are expected below but only two exit calls.
  TakeCalls();
  EXPECT_EQ(MyTransExit_A(1, "1,5"), -25);  // the total does not match
  EXPECT_EQ(MyTransExit_A(0, "0"), 0);
  const std::string notice = "ErrorMessage(\"B\\xB3\\xB9d podczas zako\\xF1czenia transakcji: \", -25) = 0";
  EXPECT_THAT(TakeCalls(), ElementsAre("LBTREXIT_A({1, 0, \"101\", 0, \"0.00\", 0, \"1.5\"}) = -25", notice,
                                       "LBTREXIT_A({0, 0, \"101\", 0, \"0.00\", 0, \"0\"}) = 0"));
  const std::string prefix = W("(MyTransExit_A)Zakończenie transakcji: ");
  EXPECT_THAT(LogLines(), ElementsAre(prefix + "  0*0", prefix + "  1*1.5", prefix + "  0*0"));
}

TEST_F(WrapperTest, TransCancelLogsItsTwoTexts) {
  // Even two empty texts are sent and logged; the line then ends in the bare separator.
  MyTransCancel("", "");
  EXPECT_THAT(TakeCalls(), ElementsAre("LBTREXITCAN(\"\", \"\") = -25"));
  EXPECT_THAT(LogLines(), ElementsAre(W("(NH) Odwołanie transakcji: *")));
}

TEST_F(WrapperTest, FailingErrorModeShowsOneNoticeAndReturnsItsStatus) {
  // The forced -9 must turn up twice: as the wrapper's result and as the code in the notice.
  Fail("LBSERM", 1, -9);
  EXPECT_EQ(MySetErrorMode(3), -9);
  EXPECT_THAT(TakeCalls(), ElementsAre("LBSERM(3) = -9",
                                       "ErrorMessage(\"B\\xB3\\xB9d ustawienia trybu "
                                       "komunikowania: \", -9) = 0"));
}

TEST_F(WrapperTest, StatusBuffersAreCopiedBackWhateverTheStatus) {
  virtual_printer::Printer().PrinterStatus = {1, 0, 2};
  std::array<unsigned char, 3> printer{9, 9, 9};
  EXPECT_EQ(MyPrinterStatus(printer), 0);
  EXPECT_EQ(printer, (std::array<unsigned char, 3>{1, 0, 2}));
  Fail("GetStatus_CashRegister", 1, -20);
  // The 9s are markers: they would survive if the block were copied back only on success.
  std::array<unsigned char, 4> cash{9, 9, 9, 9};
  EXPECT_EQ(MyCashRegisterStatus(cash), -20);
  EXPECT_EQ(cash, (std::array<unsigned char, 4>{0, 0, 0, 0}));  // the wrapper's own zeroed block
}

TEST_F(WrapperTest, ReadRatesNewSetLogsTheSameLineTwice) {
  // The third slot has no text at all and the fifth an empty one; both must come back as "".
  virtual_printer::Printer().RateTexts = {"22.00", "07.00", std::nullopt, "**.**", "", "00.00", "ZW"};
  std::array<std::string, 7> rates;
  EXPECT_EQ(MyReadRates(rates), 0);
  EXPECT_EQ(rates, (std::array<std::string, 7>{"22.00", "07.00", "", "**.**", "", "00.00", "ZW"}));
  // Separators and the stars of "**.**" run together: the four stars before the point are two
  // separators around the empty third text and two stars of the rate, and the four after it mirror
  // them around the empty fifth.
  const std::string line = "(NH) Odczyt stawek: 22.00*07.00****.****00.00*ZW";
  EXPECT_THAT(LogLines(), ElementsAre(line, line));
}

TEST_F(WrapperTest, ReadRatesOldSetTakesAsManyTextsAsTheCountSays) {
  NewHomologation = false;
  virtual_printer::Printer().OldRateCount = 3;
  // "kept" marks the seventh slot, which the old command set has no text for and must leave alone.
  std::array<std::string, 7> rates{"", "", "", "", "", "", "kept"};
  EXPECT_EQ(MyReadRates(rates), 0);
  EXPECT_EQ(rates, (std::array<std::string, 7>{"23.00", "08.00", "05.00", "", "", "", "kept"}));
  // A count above the six slots of the old record must not reach past its end or into the seventh
  // text.
  virtual_printer::Printer().OldRateCount = 9;
  EXPECT_EQ(MyReadRates(rates), 0);
  EXPECT_EQ(rates[5], "**.**");
  EXPECT_EQ(rates[6], "kept");
  // In the first line slots four to six are still empty, so "05.00" is followed by three bare
  // separators.
  EXPECT_THAT(LogLines(), ElementsAre("(SH) Odczyt stawek: 23.00*08.00*05.00***",
                                      "(SH) Odczyt stawek: 23.00*08.00*05.00*00.00***.*****.**"));
}

TEST_F(WrapperTest, FailedRateQueryLeavesTheTextsAndLogsNothing) {
  Fail("LBFSTRQ", 1, -20);
  // Seven different letters, so a change to any slot would show.
  std::array<std::string, 7> rates{"a", "b", "c", "d", "e", "f", "g"};
  EXPECT_EQ(MyReadRates(rates), -20);
  EXPECT_EQ(rates, (std::array<std::string, 7>{"a", "b", "c", "d", "e", "f", "g"}));
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(WrapperTest, LogIsWrittenOnlyWhenEnabledAndArchivedUnderTheIdentifier) {
  MyLog(RunLog, "first");
  // Clearing the flag is enough to silence MyLog; the file stays open, so logging can go on once
  // the flag is set again.
  LogEnabled = false;
  MyLog(RunLog, "not written");
  LogEnabled = true;
  // MyArchiveLog creates no folders, so both must exist before the move.
  ASSERT_TRUE(CreateDir("PARAGONY") && CreateDir("PARAGONY/LOG"));
  // In the archive's name the space, the colon and the star each become "$", and the trailing
  // control byte is dropped.
  MyArchiveLog(RunLog, " 12:30*5\x01", ".\\PARAGONY\\LOG");
  EXPECT_EQ(ReadBytes("PARAGONY/LOG/$12$30$5.log"), "first\r\n");
  EXPECT_FALSE(FileExists("drv.log"));
}

TEST_F(WrapperTest, ArchiveThatCannotBeReplacedLeavesTheLogInPlace) {
  // A directory with a file in it stands at the archive's name, so the log can neither replace it
  // nor be moved onto it.
  ASSERT_TRUE(CreateDir("PARAGONY") && CreateDir("PARAGONY/LOG") && CreateDir("PARAGONY/LOG/7.log"));
  WriteBytes("PARAGONY/LOG/7.log/inside", "keeps the directory from being deleted");
  MyLog(RunLog, "line");
  MyArchiveLog(RunLog, "7", ".\\PARAGONY\\LOG");
  EXPECT_EQ(ReadBytes("drv.log"), "line\r\n");
}
