/*
 * Pins down the report, the cause and the exact bytes of the status file. The first tests are
 * tables of plain numbers run through DescribeSituation, CauseOf and the list of cause words. The
 * StatusFileTest cases write a starting file, call the writers in the order a run would, and
 * compare the whole file, so a change in key order fails them just as a wrong value does.
 */
#include "status/status_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "tests/test_support.h"

// The first three fields are the arguments of DescribeSituation; error, internalError and text are
// what the report must hold.
struct SituationCase {
  unsigned char printerError;
  int32_t lastResult;
  int32_t deviceState;
  int32_t error;
  int32_t internalError;
  const char* text;  // UTF-8
};

TEST(DescribeSituation, PrinterNumberWinsThenLibraryCodeThenSuccess) {
  // The rows with 18 and 7 also carry a failed library result, which must leave no trace in
  // INTERNAL ERROR. The row with 998 shows that the text comes from the device state while the
  // code stays -1. Numbers 3 and 255 have no text of their own and must still not read as success.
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
    // The braces turn the unsigned char into an int, so a failure message shows the number and not
    // a character.
    EXPECT_EQ(report.PrinterError, c.error) << int{c.printerError} << " " << c.lastResult;
    EXPECT_EQ(report.InternalError, c.internalError) << int{c.printerError} << " " << c.lastResult;
    // The raw result is kept even where a printer number wins and INTERNAL ERROR is 0.
    EXPECT_EQ(report.LibraryResult, c.lastResult);
    EXPECT_EQ(report.ErrorText, W(c.text));
  }
}

struct CauseCase {
  unsigned char printerError;
  int32_t lastResult;
  int32_t deviceState;
  bool timeout;
  // Empty when the failed step has no cause of its own, which leaves the choice to the device
  // state and the numbers.
  std::optional<TReceiptCause> stepCause;
  bool registered;
  const char* cause;
};

TEST(CauseOf, ARegisteredReceiptThenTimeoutThenSuccessThenTheStepThenTheDeviceThenWhoFailed) {
  // Rows that differ in one argument show which rule wins. Port with a timeout gives NO ANSWER,
  // and without one PORT, even beside printer error 7. PortClose is the one step cause tried with
  // a registered receipt, where it survives both an error number and a timeout.
  const CauseCase cases[] = {
      {0, 0, 0, false, std::nullopt, true, "NONE"},
      // A registered receipt's report whose error-number request met a stale number, or timed out.
      {18, 0, 0, false, std::nullopt, true, "NONE"},
      {0, 0, 0, true, std::nullopt, true, "NONE"},
      {0, -1, 0, false, TReceiptCause::PortClose, true, "PORT CLOSE"},
      {100, 100, 0, true, TReceiptCause::PortClose, true, "PORT CLOSE"},
      {100, 100, 0, true, TReceiptCause::Port, false, "NO ANSWER"},
      {0, -4, 0, false, TReceiptCause::Port, false, "PORT"},
      {7, -4, 0, false, TReceiptCause::Port, false, "PORT"},
      {0, -21, 0, false, TReceiptCause::RateQuery, false, "RATE TABLE"},
      {0, -1, 0, false, TReceiptCause::PortClose, false, "PORT CLOSE"},
      {0, -1, 999, false, std::nullopt, false, "OFF-LINE"},
      {0, -1, 998, false, std::nullopt, false, "NO PAPER"},
      {0, -1, 997, false, std::nullopt, false, "MECHANISM"},
      {5, -1, 996, false, std::nullopt, false, "RECEIPT OPEN"},
      {18, -25, 0, false, std::nullopt, false, "REFUSED"},
      {255, 0, 0, false, std::nullopt, false, "REFUSED"},  // the printer's own 255, without INTERNAL ERROR
      {0, -20, 0, false, std::nullopt, false, "LIBRARY"},
  };
  for (const CauseCase& c : cases) {
    // The report comes from DescribeSituation and is not built by hand, so each row checks the two
    // functions together, as with the 255 that stands for a failed library call.
    const TErrorDescr report = DescribeSituation(c.printerError, c.lastResult, c.deviceState);
    EXPECT_STREQ(ReceiptCauseText(CauseOf(report, c.timeout, c.deviceState, c.stepCause, c.registered)), c.cause)
        << int{c.printerError} << " " << c.lastResult << " " << c.deviceState << " " << c.registered;
  }
}

TEST(ReceiptCauses, EachCauseHasOneWordThatReadsBackAsIt) {
  std::set<std::string> words;
  for (const TReceiptCauseWord& cause : kReceiptCauses) {
    EXPECT_STREQ(ReceiptCauseText(cause.Cause), cause.Word);
    EXPECT_EQ(ReceiptCauseFromText(cause.Word), cause.Cause) << cause.Word;
    // The insertion fails for a word already seen. Two causes sharing a word would both read back
    // as the first of them in the list.
    EXPECT_TRUE(words.insert(cause.Word).second) << cause.Word;
  }
  // The match is exact, upper and lower case included, and an empty text is no cause.
  EXPECT_EQ(ReceiptCauseFromText("none"), std::nullopt);
  EXPECT_EQ(ReceiptCauseFromText(""), std::nullopt);
}

class StatusFileTest : public ::testing::Test {
 protected:
  // Declared first, so it is set up before the two files below and taken down after them.
  ScratchWorkingDir dir;
  TIniFile status{".\\STATUS.INI"};
  // Unless a test writes PARAGON.INI there is no job code, and the reports are expected to hold an
  // empty CODE.
  TIniFile paragon{".\\PARAGON.INI"};
  // The command set is left at its default, which is why the expected bytes say COMMAND SET=NEW.
  const TReceiptStatus printed{TReceiptState::Printed, TReceiptCause::None, true, "COM2"};
  // The empty port means that neither PORT nor COMMAND SET may appear in the file.
  const TReceiptStatus portFailed{TReceiptState::NotPrinted, TReceiptCause::Port, false, ""};
};

TEST_F(StatusFileTest, FreshFileHasTheKeysInReportOrder) {
  WriteBytes("PARAGON.INI", "[DRIVER TEST]\r\nCODE=A17\r\n");
  WriteVersionKey(status);
  // Nothing but VERSION is in the file yet, so the remaining keys land in the order in which
  // WriteReport writes them.
  WriteReport(status, paragon, DescribeSituation(0, -4, 0), portFailed, false);
  EXPECT_EQ(ReadBytes("STATUS.INI"), "[DRIVER STATUS]\r\nVERSION=" + kVersion +
                                         W("\r\nERROR DESCRIPTION=Błąd CreateFile (port)"
                                           "\r\nERROR=255\r\nINTERNAL ERROR=-4\r\nCODE=A17\r\n"
                                           "[RECEIPT]\r\nSTATE=NOT PRINTED\r\nCAUSE=PORT\r\nEND=NOT SENT\r\n"));
}

TEST_F(StatusFileTest, SecondReportRewritesValuesAndMovesInternalErrorToTheEnd) {
  WriteVersionKey(status);
  WriteReport(status, paragon, DescribeSituation(0, -4, 0), portFailed, false);
  // The first report left INTERNAL ERROR before CODE. This one deletes INTERNAL ERROR, rewrites
  // CODE in place and appends INTERNAL ERROR=-10, so the two change places.
  WriteReport(status, paragon, DescribeSituation(0, -10, 0), portFailed, false);
  EXPECT_EQ(ReadBytes("STATUS.INI"), "[DRIVER STATUS]\r\nVERSION=" + kVersion +
                                         W("\r\nERROR DESCRIPTION=Port nie został otwarty, a próbowano wysłać "
                                           "lub odebrać dane\r\nERROR=255\r\nCODE=\r\nINTERNAL ERROR=-10\r\n"
                                           "[RECEIPT]\r\nSTATE=NOT PRINTED\r\nCAUSE=PORT\r\nEND=NOT SENT\r\n"));
  // A success must take INTERNAL ERROR out altogether, and a receipt with a port adds PORT and
  // COMMAND SET at the end of its section.
  WriteReport(status, paragon, DescribeSituation(0, 0, 0), printed, false);
  EXPECT_EQ(ReadBytes("STATUS.INI"),
            "[DRIVER STATUS]\r\nVERSION=" + kVersion +
                "\r\nERROR DESCRIPTION=Operacja poprawna\r\nERROR=0\r\nCODE=\r\n"
                "[RECEIPT]\r\nSTATE=PRINTED\r\nCAUSE=NONE\r\nEND=SENT\r\nPORT=COM2\r\nCOMMAND SET=NEW\r\n");
}

TEST_F(StatusFileTest, FileFailureReportNamesTheFileAndTellsTheReceiptState) {
  WriteBytes("STATUS.INI",
             "[DRIVER STATUS]\r\nERROR DESCRIPTION=Operacja poprawna\r\nERROR=0\r\nINTERNAL ERROR=-3\r\n");
  // The cause passed in is Refused, yet FILE is expected. The starting file has no VERSION, so
  // that key is added after ERROR, and the old INTERNAL ERROR=-3 must be gone.
  WriteFileFailureReport(status, paragon, "drv.log", {TReceiptState::Unknown, TReceiptCause::Refused, true, "COM1"},
                         false);
  EXPECT_EQ(
      ReadBytes("STATUS.INI"),
      W("[DRIVER STATUS]\r\nERROR DESCRIPTION=Błąd zapisu pliku drv.log\r\nERROR=255\r\n"
        "VERSION=") +
          kVersion +
          "\r\nCODE=\r\n[RECEIPT]\r\nSTATE=UNKNOWN\r\nCAUSE=FILE\r\nEND=SENT\r\nPORT=COM1\r\nCOMMAND SET=NEW\r\n");
}

// The run's first write names the receipt (CODE) at once; its first report then leaves exactly the bytes that a run
// without that write would leave, wherever CODE stood or did not stand before.
TEST_F(StatusFileTest, AnUnfinishedRunNamesItsReceiptAndTheFirstReportLeavesTheBytesOfAFinishedRun) {
  WriteBytes("PARAGON.INI", "[DRIVER TEST]\r\nCODE=A17\r\n");
  WriteBytes("STATUS.INI",
             "[DRIVER STATUS]\r\nVERSION=2.1.1.3\r\nERROR DESCRIPTION=Operacja poprawna\r\n"
             "ERROR=0\r\nCODE=A16\r\n[RECEIPT]\r\nSTATE=PRINTED\r\nCAUSE=NONE\r\nPORT=COM2\r\nRESOLVED=PERSON\r\n");
  // False because CODE=A16 was there; its value becomes A17 in place. PORT and RESOLVED belong to
  // the earlier receipt and must vanish, and END, new to this file, comes last.
  EXPECT_FALSE(WriteRunStart(status, paragon));
  EXPECT_EQ(ReadBytes("STATUS.INI"), "[DRIVER STATUS]\r\nVERSION=" + kVersion +
                                         W("\r\nERROR DESCRIPTION=Sterownik nie "
                                           "zakończył pracy\r\nERROR=255\r\nCODE=A17\r\n[RECEIPT]\r\nSTATE=NOT "
                                           "PRINTED\r\nCAUSE=UNFINISHED\r\nEND=NOT SENT\r\n"));

  struct Case {
    std::string before;
    std::string after;  // the [DRIVER STATUS] section after the first report, a port that did not open
  };
  const std::string head = "[DRIVER STATUS]\r\nVERSION=" + kVersion + W("\r\nERROR DESCRIPTION=Błąd CreateFile (port)");
  // The starting files are an empty one, one with CODE and one without it; the last two also hold
  // MINE, a key of the host's, which must keep its value and place. In the third, the run's start
  // appends ERROR DESCRIPTION and CODE; the report then removes CODE, appends INTERNAL ERROR=-4
  // and puts CODE=A17 after it. Without that removal CODE would stand before INTERNAL ERROR.
  const Case cases[] = {
      {"", head + "\r\nERROR=255\r\nINTERNAL ERROR=-4\r\nCODE=A17\r\n"},
      {"[DRIVER STATUS]\r\nVERSION=1\r\nERROR=0\r\nCODE=A16\r\nMINE=1\r\n",
       "[DRIVER STATUS]\r\nVERSION=" + kVersion + "\r\nERROR=255\r\nCODE=A17\r\nMINE=1\r\n" +
           W("ERROR DESCRIPTION=Błąd CreateFile (port)\r\nINTERNAL ERROR=-4\r\n")},
      {"[DRIVER STATUS]\r\nVERSION=1\r\nERROR=0\r\nMINE=1\r\n",
       "[DRIVER STATUS]\r\nVERSION=" + kVersion + "\r\nERROR=255\r\nMINE=1\r\n" +
           W("ERROR DESCRIPTION=Błąd CreateFile (port)\r\nINTERNAL ERROR=-4\r\nCODE=A17\r\n")},
  };
  for (const Case& c : cases) {
    WriteBytes("STATUS.INI", c.before);
    const bool codeAdded = WriteRunStart(status, paragon);
    EXPECT_EQ(codeAdded, c.before.find("CODE=") == std::string::npos) << c.before;
    // A write of the receipt between the start and the first report must not disturb the [DRIVER
    // STATUS] section.
    WriteReceipt(status, {TReceiptState::Unknown, TReceiptCause::Unfinished, false, "COM1"});
    // Passing codeAdded on is what the test depends on: a fixed false would leave CODE before
    // INTERNAL ERROR in the first and third cases, and a fixed true would move it from its old
    // place in the second.
    WriteReport(status, paragon, DescribeSituation(0, -4, 0),
                {TReceiptState::Unknown, TReceiptCause::Port, false, "COM1"}, codeAdded);
    EXPECT_EQ(ReadBytes("STATUS.INI"),
              c.after + "[RECEIPT]\r\nSTATE=UNKNOWN\r\nCAUSE=PORT\r\nEND=NOT SENT\r\nPORT=COM1\r\nCOMMAND SET=NEW\r\n")
        << c.before;
  }
}
