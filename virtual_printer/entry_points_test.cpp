// The entry points as the driver sees them: results, outputs, faults and the exact journal lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/thermal_service_library.h"
#include "tests/printer_records.h"
#include "virtual_printer/in_process_control.h"

namespace {

using Lines = std::vector<std::string>;

// Drives the library's entry points inside the test process and checks four things against each
// other: return codes, output buffers, the virtual printer's own state and the exact journal text.
// The state behind the entry points is shared by the whole process, so the fixture resets it
// around each test. Faults are armed before the call they are meant to hit, because calls are
// counted as they arrive. Journal comparisons come after the calls they cover, since the journal
// holds one line per call in call order.
int callbackCalls = 0;
// The 2 returned here shows up in the journal as the callback's answer, so it must match the
// expected "timeout callback -> 2" text.
int TimeoutDialog() {
  ++callbackCalls;
  return 2;
}

class EntryPoints : public ::testing::Test {
 protected:
  void SetUp() override {
    virtual_printer::Reset();
    // The counter lives in this test and not in the library's state, so Reset does not clear it.
    callbackCalls = 0;
  }
  // Resetting again afterwards keeps an every-call fault or a registered callback from reaching
  // code that runs later in the same process.
  void TearDown() override { virtual_printer::Reset(); }

  // Opens the port and drops that journal line, so a test's expected lines start with its own
  // calls. The function returns void because ASSERT_EQ needs that; a failed assertion leaves only
  // this helper, and the calling test runs on.
  static void OpenQuietly() {
    ASSERT_EQ(Port_Open("COM1", 9600), 0);
    virtual_printer::ClearJournal();
  }
};

TEST_F(EntryPoints, JournalsASessionOfTheNewCommandSet) {
  unsigned char status3[3] = {};
  unsigned char status4[4] = {};
  unsigned char errorNumber = 0;
  TFiscalStatus rates{};
  // The byte 0x92 is outside printable ASCII and must appear escaped in the journal. The escape in
  // this literal ends before the "o", which is not a hex digit.
  TTransLine first = LineRecord(1, "Mas\x92o", "2.000", 'A', "4.50", "9.00");
  TTransLine second = LineRecord(2, "Chleb \"razowy\"", "1", 'B', "4.00", "4.00");
  // The total has to agree with the two lines: 9.00 + 4.00 = 13.00.
  EndRecord end("000123", "13.00");

  // Registering the callback succeeds before any port is open.
  EXPECT_EQ(SetTimeoutDialogFunc(TimeoutDialog), 0);
  EXPECT_EQ(Port_Open("COM1", 9600), 0);
  EXPECT_EQ(LBSERM(3), 0);
  EXPECT_EQ(GetStatus_Printer(status3), 0);
  EXPECT_EQ(GetStatus_CashRegister(status4), 0);
  EXPECT_EQ(LBFSTRQ(&rates), 0);
  EXPECT_EQ(LBTRSHDR(0), 0);
  // The same query as before the header, now with a receipt open: the third byte changes from 0 to
  // 1.
  EXPECT_EQ(GetStatus_CashRegister(status4), 0);
  EXPECT_EQ(LBTRSLN(&first), 0);
  EXPECT_EQ(LBTRSLN(&second), 0);
  EXPECT_EQ(LBTRXEND1(&end.end), 0);
  // The transaction end has already completed the receipt, so there is nothing left to cancel. The
  // refusal leaves the error number 29 that the next call reads.
  EXPECT_EQ(LBTREXITCAN("", ""), -25);
  EXPECT_EQ(LBERNRQ(&errorNumber), 0);
  EXPECT_EQ(ErrorMessage("Drukarka: ", -25), 0);
  EXPECT_EQ(Port_Close(), 0);

  // In the raw strings a backslash is an ordinary character, so \x92 there is the four-character
  // escape the journal writes, not the byte itself.
  EXPECT_EQ(
      virtual_printer::JournalLines(),
      (Lines{
          "SetTimeoutDialogFunc(callback) = 0",
          "Port_Open(\"COM1\", 9600) = 0",
          "LBSERM(3) = 0",
          "GetStatus_Printer() = 0 -> [1,0,0]",
          "GetStatus_CashRegister() = 0 -> [0,0,0,0]",
          R"(LBFSTRQ(zeroed) = 0 -> ["23.00", "08.00", "05.00", "00.00", "**.**", "**.**", "100.00"])",
          "LBTRSHDR(0) = 0",
          "GetStatus_CashRegister() = 0 -> [0,0,1,0]",
          R"(LBTRSLN({1, 0, "Mas\x92o", 0, "2.000", 'A', 0, "4.50", 0, "9.00", 0, "0.00"}) = 0)",
          R"(LBTRSLN({2, 0, "Chleb \"razowy\"", 0, "1", 'B', 0, "4.00", 0, "4.00", 0, "0.00"}) = 0)",
          R"(LBTRXEND1({[0,0,0,0,0,0,0], 1, 0, 0, 0, &0, "", "", "000123", 0, 0, 0, {0, "0"}, 0, {0, "0"}, 0, "13.00", 0, "13.00", 0, "0", 0, "0", {0, "0"}, 0, "0", {0, "0"}, {0, "0"}}) = 0)",
          R"(LBTREXITCAN("", "") = -25)",
          "LBERNRQ() = 0 -> 29",
          R"(ErrorMessage("Drukarka: ", -25) = 0)",
          "Port_Close() = 0",
      }));
  // The refused cancel does not take back the completed receipt.
  EXPECT_EQ(virtual_printer::Printer().CompletedReceipts, 1);
}

TEST_F(EntryPoints, JournalsASessionOfTheOldCommandSet) {
  OpenQuietly();
  // With three old rates the printer stores 3 in the count and fills the first three texts; the
  // other three pointers stay null.
  virtual_printer::Printer().OldRateCount = 3;
  unsigned char count = 0;
  TOldFiscalStatus rates{};
  TTransLine line = LineRecord(1, "Woda", "3", 'C', "1.99", "5.97");
  line.Reserved3 = 7;  // journaled as passed, whatever the driver left there
  // The line comes to 3 x 1.99 = 5.97, so this total is 0.01 too high. It is refused but leaves
  // the receipt open, which is why the good record can still close it.
  TTransExit bad = ExitRecord(1, "5.98");
  TTransExit good = ExitRecord(1, "5.97");
  TTransExit cancel = ExitRecord(0, "0.00");

  EXPECT_EQ(O_LBFSTRQ(&count, &rates), 0);
  EXPECT_EQ(LBTRSHDR(1), 0);
  EXPECT_EQ(O_LBTRSLN(&line), 0);
  EXPECT_EQ(LBTREXIT_A(&bad), -25);
  EXPECT_EQ(LBTREXIT_A(&good), 0);
  // The good exit has closed the receipt, so this record is refused as well.
  EXPECT_EQ(LBTREXIT_A(&cancel), -25);

  // O_LBFSTRQ shows the count twice: 0 as the caller passed it, then 3 after the arrow as the
  // printer left it.
  EXPECT_EQ(virtual_printer::JournalLines(),
            (Lines{
                R"(O_LBFSTRQ(0, zeroed) = 0 -> 3, ["23.00", "08.00", "05.00", NULL, NULL, NULL])",
                "LBTRSHDR(1) = 0",
                R"(O_LBTRSLN({1, 0, "Woda", 0, "3", 'C', 7, "1.99", 0, "5.97", 0, "0.00"}) = 0)",
                R"(LBTREXIT_A({1, 0, "101", 0, "0.00", 0, "5.98"}) = -25)",
                R"(LBTREXIT_A({1, 0, "101", 0, "0.00", 0, "5.97"}) = 0)",
                R"(LBTREXIT_A({0, 0, "101", 0, "0.00", 0, "0.00"}) = -25)",
            }));
}

TEST_F(EntryPoints, JournalsWhatTheCallerPassedAndGotBack) {
  // The buffers start with different nonzero values, so an output that was left alone can be told
  // from one that was cleared.
  unsigned char status3[3] = {7, 7, 7};
  unsigned char errorNumber = 5;
  unsigned char count = 9;
  TFiscalStatus rates{};
  TOldFiscalStatus dirtyOld{};
  // A single nonzero byte anywhere in the record is enough to turn "zeroed" into "dirty" in the
  // journal.
  dirtyOld.Reserved1[42] = 1;
  unsigned char zero = 4;
  EndRecord end(nullptr, "1");
  // The journal follows this pointer and writes the byte it points to, here &4 instead of the
  // usual &0.
  end.end.ZeroByte = &zero;
  end.end.ValueB = nullptr;
  end.values[2] = {-1, nullptr};
  TTransLine oddLetter = LineRecord(1, "x", "1", '|', "1", "1");
  // A zero letter must still be written, as '\x00', and null texts become NULL without quotes.
  TTransLine nulLetter = LineRecord(1, nullptr, nullptr, 0, nullptr, nullptr);

  // Port closed: outputs stay as the caller had them and are journaled as such.
  EXPECT_EQ(GetStatus_Printer(status3), -10);
  EXPECT_EQ(LBERNRQ(&errorNumber), -10);
  EXPECT_EQ(LBFSTRQ(&rates), -10);
  EXPECT_EQ(O_LBFSTRQ(&count, &dirtyOld), -10);
  EXPECT_EQ(LBTRXEND1(&end.end), -10);
  EXPECT_EQ(LBTRSLN(&oddLetter), -10);
  EXPECT_EQ(O_LBTRSLN(&nulLetter), -10);
  // Null arguments.
  EXPECT_EQ(SetTimeoutDialogFunc(nullptr), 0);
  EXPECT_EQ(ErrorMessage(nullptr, 0), 0);
  // A null port name is refused and leaves the port closed, so the valid open that follows
  // succeeds.
  EXPECT_EQ(Port_Open(nullptr, 9600), -4);
  EXPECT_EQ(Port_Open("COM1", 9600), 0);
  // The port is open from here on, so the -25 results come from the arguments and not from the -10
  // a closed port gives.
  EXPECT_EQ(GetStatus_Printer(nullptr), -25);
  EXPECT_EQ(LBFSTRQ(nullptr), -25);
  EXPECT_EQ(O_LBFSTRQ(nullptr, nullptr), -25);
  EXPECT_EQ(LBTRSLN(nullptr), -25);
  EXPECT_EQ(LBTRXEND1(nullptr), -25);
  EXPECT_EQ(LBTREXIT_A(nullptr), -25);
  EXPECT_EQ(LBTREXITCAN(nullptr, "\x01"), -25);
  EXPECT_EQ(LBSERM(200), -25);

  // A failed call still journals its output buffer when there is one; with a null buffer the line
  // ends at the result, without an arrow.
  EXPECT_EQ(
      virtual_printer::JournalLines(),
      (Lines{
          "GetStatus_Printer() = -10 -> [7,7,7]",
          "LBERNRQ() = -10 -> 5",
          "LBFSTRQ(zeroed) = -10 -> [NULL, NULL, NULL, NULL, NULL, NULL, NULL]",
          "O_LBFSTRQ(9, dirty) = -10 -> 9, [NULL, NULL, NULL, NULL, NULL, NULL]",
          R"(LBTRXEND1({[0,0,0,0,0,0,0], 1, 0, 0, 0, &4, "", "", NULL, 0, 0, 0, {0, "0"}, 0, NULL, 0, "1", 0, "1", 0, "0", 0, "0", {-1, NULL}, 0, "0", {0, "0"}, {0, "0"}}) = -10)",
          R"(LBTRSLN({1, 0, "x", 0, "1", '|', 0, "1", 0, "1", 0, "0.00"}) = -10)",
          R"(O_LBTRSLN({1, 0, NULL, 0, NULL, '\x00', 0, NULL, 0, NULL, 0, "0.00"}) = -10)",
          "SetTimeoutDialogFunc(NULL) = 0",
          "ErrorMessage(NULL, 0) = 0",
          "Port_Open(NULL, 9600) = -4",
          "Port_Open(\"COM1\", 9600) = 0",
          "GetStatus_Printer() = -25",
          "LBFSTRQ(NULL) = -25",
          "O_LBFSTRQ(NULL, NULL) = -25",
          "LBTRSLN(NULL) = -25",
          "LBTRXEND1(NULL) = -25",
          "LBTREXIT_A(NULL) = -25",
          R"(LBTREXITCAN(NULL, "\x01") = -25)",
          "LBSERM(200) = -25",
      }));
}

TEST_F(EntryPoints, ForcedResultStandsInForThePrinter) {
  OpenQuietly();
  // Forces a refusal without asking the printer: the line is not added, yet error number 18 is
  // left for LBERNRQ to report.
  virtual_printer::Faults().Add({.entry = "LBTRSLN", .call = 1, .result = -25, .errorNumber = 18});
  // A forced 0 reports success without filling the output, so the caller's 9,9,9 must survive.
  virtual_printer::Faults().Add({.entry = "GetStatus_Printer", .call = 1, .result = 0});
  virtual_printer::Faults().Add({.entry = "LBFSTRQ", .call = 1, .result = 0});
  // Only the second LBERNRQ hands back 99. The first one reads the real 18, and the printer's own
  // number stays 18 afterwards.
  virtual_printer::Faults().Add({.entry = "LBERNRQ", .call = 2, .result = 0, .storedByte = 99});
  virtual_printer::Faults().Add({.entry = "Port_Close", .call = 1, .result = -1});
  TTransLine line = LineRecord(1, "Mleko", "1", 'A', "3.00", "3.00");
  unsigned char status3[3] = {9, 9, 9};
  unsigned char errorNumber = 0;
  TFiscalStatus rates{};

  ASSERT_EQ(LBTRSHDR(0), 0);
  EXPECT_EQ(LBTRSLN(&line), -25);
  EXPECT_EQ(virtual_printer::Printer().LineCount(), 0);
  EXPECT_EQ(LBERNRQ(&errorNumber), 0);
  EXPECT_EQ(errorNumber, 18);
  EXPECT_EQ(LBERNRQ(&errorNumber), 0);
  EXPECT_EQ(errorNumber, 99);
  EXPECT_EQ(virtual_printer::Printer().ErrorNumber, 18);
  // The next call of the same entry point reaches the printer again.
  EXPECT_EQ(LBTRSLN(&line), 0);
  EXPECT_EQ(GetStatus_Printer(status3), 0);
  EXPECT_EQ(LBFSTRQ(&rates), 0);
  const char* firstRate = rates.RateText[0];  // by value: the record is packed
  // The record was zeroed at the start and the forced success wrote nothing into it.
  EXPECT_EQ(firstRate, nullptr);
  EXPECT_EQ(Port_Close(), -1);
  // The forced -1 kept the close from reaching the printer, so its port is still open.
  EXPECT_TRUE(virtual_printer::Printer().PortOpen());

  EXPECT_EQ(virtual_printer::JournalLines(),
            (Lines{
                "LBTRSHDR(0) = 0",
                R"(LBTRSLN({1, 0, "Mleko", 0, "1", 'A', 0, "3.00", 0, "3.00", 0, "0.00"}) = -25)",
                "LBERNRQ() = 0 -> 18",
                "LBERNRQ() = 0 -> 99",
                R"(LBTRSLN({1, 0, "Mleko", 0, "1", 'A', 0, "3.00", 0, "3.00", 0, "0.00"}) = 0)",
                "GetStatus_Printer() = 0 -> [9,9,9]",
                "LBFSTRQ(zeroed) = 0 -> [NULL, NULL, NULL, NULL, NULL, NULL, NULL]",
                "Port_Close() = -1",
            }));
}

TEST_F(EntryPoints, ErrorNumberFaultAloneLetsThePrinterAnswer) {
  OpenQuietly();
  // No result is set, so the header is carried out and returns 0; the 7 is put in place after the
  // call.
  virtual_printer::Faults().Add({.entry = "LBTRSHDR", .call = 1, .errorNumber = 7});
  unsigned char errorNumber = 0;
  EXPECT_EQ(LBTRSHDR(0), 0);
  EXPECT_TRUE(virtual_printer::Printer().ReceiptOpen());
  EXPECT_EQ(LBERNRQ(&errorNumber), 0);
  EXPECT_EQ(errorNumber, 7);
}

TEST_F(EntryPoints, EveryCallFaultHitsEachCallUntilReset) {
  OpenQuietly();
  // Call number 0 matches each call of this entry point; other entry points are not affected.
  virtual_printer::Faults().Add({.entry = "GetStatus_CashRegister", .call = 0, .result = -20});
  unsigned char status4[4] = {};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetStatus_CashRegister(status4), -20) << i;
  EXPECT_EQ(GetStatus_Printer(status4), 0);
  virtual_printer::Reset();
  // Reset also put back a printer with a closed port, so it has to be opened again before the
  // status query.
  EXPECT_EQ(Port_Open("COM1", 9600), 0);
  EXPECT_EQ(GetStatus_CashRegister(status4), 0);
}

TEST_F(EntryPoints, CallNumbersCountFromTheFirstCallAfterReset) {
  // The port is not opened through OpenQuietly here, because that would use up call 1. The second
  // Port_Open is forced to fail, and the third reaches the printer.
  virtual_printer::Faults().Add({.entry = "Port_Open", .call = 2, .result = -4});
  EXPECT_EQ(Port_Open("COM1", 9600), 0);
  EXPECT_EQ(Port_Close(), 0);
  EXPECT_EQ(Port_Open("COM1", 9600), -4);
  EXPECT_FALSE(virtual_printer::Printer().PortOpen());
  EXPECT_EQ(Port_Open("COM1", 9600), 0);
}

TEST_F(EntryPoints, TimeoutCallsTheCallbackOnceAndJournalsIt) {
  OpenQuietly();
  virtual_printer::Faults().Add({.entry = "LBTRSHDR", .call = 1, .timeout = true});
  // A forced result takes the place of the default -20, but the callback still runs.
  virtual_printer::Faults().Add({.entry = "GetStatus_Printer", .call = 1, .result = 0, .timeout = true});
  virtual_printer::Faults().Add({.entry = "LBERNRQ", .call = 0, .timeout = true});
  unsigned char status3[3] = {9, 9, 9};
  unsigned char errorNumber = 4;

  EXPECT_EQ(LBTRSHDR(0), -20);  // no callback registered yet
  ASSERT_EQ(SetTimeoutDialogFunc(TimeoutDialog), 0);
  EXPECT_EQ(GetStatus_Printer(status3), 0);
  EXPECT_EQ(callbackCalls, 1);
  // The second callback run belongs to this call, and errorNumber keeps its 4 because no byte was
  // handed back.
  EXPECT_EQ(LBERNRQ(&errorNumber), -20);
  EXPECT_EQ(callbackCalls, 2);
  // The timed-out header never reached the printer, so the later LBTRSHDR is the one that opens
  // the receipt.
  EXPECT_FALSE(virtual_printer::Printer().ReceiptOpen());
  EXPECT_EQ(LBTRSHDR(0), 0);

  // The first line has no callback note because none was registered then; the 2 in the others is
  // TimeoutDialog's answer, not a count of calls.
  EXPECT_EQ(virtual_printer::JournalLines(), (Lines{
                                                 "LBTRSHDR(0) = -20",
                                                 "SetTimeoutDialogFunc(callback) = 0",
                                                 "GetStatus_Printer() = 0 -> [9,9,9] [timeout callback -> 2]",
                                                 "LBERNRQ() = -20 -> 4 [timeout callback -> 2]",
                                                 "LBTRSHDR(0) = 0",
                                             }));
}

// A timeout whose answer is lost: the printer carried the command out, the callback ran, the caller got the code.
TEST_F(EntryPoints, TimeoutWithALostAnswerIsCarriedOutByThePrinter) {
  OpenQuietly();
  ASSERT_EQ(SetTimeoutDialogFunc(TimeoutDialog), 0);
  // With lostAnswer the receipt is opened even though the caller sees -20, the same code a plain
  // timeout gives. Only the printer's state tells the two apart.
  virtual_printer::Faults().Add({.entry = "LBTRSHDR", .call = 1, .timeout = true, .lostAnswer = -20});
  virtual_printer::Faults().Add({.entry = "LBTREXITCAN", .call = 1, .timeout = true});
  EXPECT_EQ(LBTRSHDR(0), -20);
  EXPECT_EQ(callbackCalls, 1);
  EXPECT_TRUE(virtual_printer::Printer().ReceiptOpen());
  EXPECT_EQ(LBTREXITCAN("", ""), -20);  // a plain timeout: not carried out
  EXPECT_EQ(callbackCalls, 2);
  EXPECT_TRUE(virtual_printer::Printer().ReceiptOpen());
  EXPECT_EQ(virtual_printer::Printer().CancelledReceipts, 0);
}

TEST_F(EntryPoints, ResetForgetsTheCallbackAndThePrinter) {
  ASSERT_EQ(SetTimeoutDialogFunc(TimeoutDialog), 0);
  ASSERT_EQ(Port_Open("COM1", 9600), 0);
  ASSERT_EQ(LBTRSHDR(0), 0);
  // Gives Reset a nonzero error number to clear, next to the callback, open port and open receipt
  // set up above.
  virtual_printer::Printer().ErrorNumber = 3;
  virtual_printer::Reset();
  EXPECT_TRUE(virtual_printer::JournalLines().empty());
  EXPECT_FALSE(virtual_printer::Printer().PortOpen());
  EXPECT_FALSE(virtual_printer::Printer().ReceiptOpen());
  EXPECT_EQ(virtual_printer::Printer().ErrorNumber, 0);
  virtual_printer::Faults().Add({.entry = "LBSERM", .call = 1, .timeout = true});
  // The port is closed after Reset, yet the armed timeout still yields -20. The callback count of
  // 0 shows that the registration is gone.
  EXPECT_EQ(LBSERM(0), -20);
  EXPECT_EQ(callbackCalls, 0);
}

}  // namespace
