#include "status/status_report.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/test_support.h"

struct SituationCase {
  unsigned char printerError;
  int32_t lastResult;
  int32_t deviceState;
  int32_t error;
  int32_t internalError;
  const char* text;  // UTF-8
};

TEST(DescribeSituation, PrinterNumberWinsThenLibraryCodeThenSuccess) {
  const SituationCase cases[] = {
      {0, 0, 0, 0, 0, "Operacja poprawna"},
      {18, -25, 0, 18, 0, "Błędne oznaczenie stawki PTU"},
      {0, -20, 0, 255, -20, "Zupełny brak odpowiedzi (w wyznaczonym czasie)"},
      {0, -1, 998, 255, -1, "Brak papieru lub akumulator rozładowany"},
      {100, 100, 0, 100, 0, "Brak odpowiedzi drukarki (wyłączona, off line) ?"},
      {3, 0, 0, 3, 0, "Błąd nieznany"},
      {255, 0, 0, 255, 0, "Błąd nieznany"},
      {7, -1, 997, 7, 0, "Błąd daty"},
  };
  for (const SituationCase& c : cases) {
    const TErrorDescr report = DescribeSituation(c.printerError, c.lastResult, c.deviceState);
    EXPECT_EQ(report.PrinterError, c.error) << int{c.printerError} << " " << c.lastResult;
    EXPECT_EQ(report.InternalError, c.internalError) << int{c.printerError} << " " << c.lastResult;
    EXPECT_EQ(report.LibraryResult, c.lastResult);
    EXPECT_EQ(report.ErrorText, W(c.text));
  }
}

class StatusFileTest : public ::testing::Test {
 protected:
  ScratchWorkingDir dir;
  TIniFile status{".\\STATUS.INI"};
  TIniFile paragon{".\\PARAGON.INI"};
};

TEST_F(StatusFileTest, FreshFileHasTheKeysInReportOrder) {
  WriteBytes("PARAGON.INI", "[DRIVER TEST]\r\nCODE=A17\r\n");
  WriteVersionKey(status);
  WriteReport(status, paragon, DescribeSituation(0, -4, 0));
  EXPECT_EQ(ReadBytes("STATUS.INI"), "[DRIVER STATUS]\r\nVERSION=" + kVersion +
                                         W("\r\nERROR DESCRIPTION=Błąd CreateFile (port)"
                                           "\r\nERROR=255\r\nINTERNAL ERROR=-4\r\nCODE=A17\r\n"));
}

TEST_F(StatusFileTest, SecondReportRewritesValuesAndMovesInternalErrorToTheEnd) {
  WriteVersionKey(status);
  WriteReport(status, paragon, DescribeSituation(0, -4, 0));
  WriteReport(status, paragon, DescribeSituation(0, -10, 0));
  EXPECT_EQ(ReadBytes("STATUS.INI"), "[DRIVER STATUS]\r\nVERSION=" + kVersion +
                                         W("\r\nERROR DESCRIPTION=Port nie został otwarty, a próbowano wysłać "
                                           "lub odebrać dane\r\nERROR=255\r\nCODE=\r\nINTERNAL ERROR=-10\r\n"));
  WriteReport(status, paragon, DescribeSituation(0, 0, 0));
  EXPECT_EQ(ReadBytes("STATUS.INI"), "[DRIVER STATUS]\r\nVERSION=" + kVersion +
                                         "\r\nERROR DESCRIPTION=Operacja poprawna\r\nERROR=0\r\nCODE=\r\n");
}

TEST_F(StatusFileTest, FileFailureReportNamesTheFileAndTellsTheReceiptState) {
  WriteBytes("STATUS.INI",
             "[DRIVER STATUS]\r\nERROR DESCRIPTION=Operacja poprawna\r\nERROR=0\r\nINTERNAL ERROR=-3\r\n");
  WriteFileFailureReport(status, paragon, "drv.log", TReceiptState::Unknown);
  EXPECT_EQ(ReadBytes("STATUS.INI"), W("[DRIVER STATUS]\r\nERROR DESCRIPTION=Błąd zapisu pliku drv.log\r\nERROR=255\r\n"
                                       "VERSION=") +
                                         kVersion + "\r\nCODE=\r\n[RECEIPT]\r\nSTATE=UNKNOWN\r\n");
}

TEST_F(StatusFileTest, AnUnfinishedRunShowsUntilTheFirstReportWhichLeavesTheBytesOfAFinishedRun) {
  WriteBytes("PARAGON.INI", "[DRIVER TEST]\r\nCODE=A17\r\n");
  WriteBytes("STATUS.INI",
             "[DRIVER STATUS]\r\nVERSION=2.1.1.3\r\nERROR DESCRIPTION=Operacja poprawna\r\n"
             "ERROR=0\r\nCODE=A16\r\n[RECEIPT]\r\nSTATE=PRINTED\r\n");
  WriteRunStart(status);
  EXPECT_EQ(ReadBytes("STATUS.INI"),
            "[DRIVER STATUS]\r\nVERSION=" + kVersion +
                W("\r\nERROR DESCRIPTION=Sterownik nie "
                  "zakończył pracy\r\nERROR=255\r\nCODE=A16\r\n[RECEIPT]\r\nSTATE=NOT PRINTED\r\n"));

  std::filesystem::remove("STATUS.INI");
  WriteRunStart(status);
  WriteReceiptState(status, TReceiptState::Unknown);
  WriteReport(status, paragon, DescribeSituation(0, -4, 0));
  EXPECT_EQ(ReadBytes("STATUS.INI"),
            "[DRIVER STATUS]\r\nVERSION=" + kVersion +
                W("\r\nERROR DESCRIPTION=Błąd CreateFile (port)"
                  "\r\nERROR=255\r\nINTERNAL ERROR=-4\r\nCODE=A17\r\n[RECEIPT]\r\nSTATE=UNKNOWN\r\n"));
}
