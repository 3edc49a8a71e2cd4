#include "virtual_printer/virtual_printer.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

#include "tests/printer_records.h"

namespace virtual_printer {
namespace {

// The texts of a receipt line, kept alive while its record is in use.
struct LineTexts {
  unsigned char number = 1;
  // nullopt reaches the printer as a null pointer, which is a different input from an empty
  // string.
  std::optional<std::string> name = "Mleko";
  std::optional<std::string> quantity = "2.000";
  unsigned char vat = 'A';
  std::optional<std::string> price = "4.50";
  std::optional<std::string> value = "9.00";

  // The record is built from pointers into this object's strings, so changing or destroying the
  // object while the record is in use leaves them dangling.
  TTransLine Record() const {
    return LineRecord(number, name ? name->c_str() : nullptr, quantity ? quantity->c_str() : nullptr, vat,
                      price ? price->c_str() : nullptr, value ? value->c_str() : nullptr);
  }
};

// A rate pointer read by value: the record is packed, so no reference may bind to it.
template <class Status>
const char* RateAt(const Status& status, size_t slot) {
  // Serves both the seven-slot and the older six-slot record; the caller keeps slot within the
  // record's range.
  return status.RateText[slot];
}

// A LineTexts temporary in the call, such as {.number = 2}, lives until the whole call expression
// ends, so the pointers stay valid throughout AddLine.
int Add(VirtualPrinter& printer, const LineTexts& texts) {
  const TTransLine line = texts.Record();
  return printer.AddLine(&line);
}

// The id 000123 is fixed here and shows up under the receipt number on paper. A null amount is
// allowed, to test that it is refused.
int End(VirtualPrinter& printer, const char* amount) {
  const EndRecord end("000123", amount);
  return printer.EndReceipt(&end.end);
}

// The older way out of a receipt: mode 1 completes it and needs the right amount, while mode 0
// cancels it even when the amount does not match the lines.
int Exit(VirtualPrinter& printer, unsigned char mode, const char* amount) {
  const TTransExit exit = ExitRecord(mode, amount);
  return printer.ExitReceipt(&exit);
}

class VirtualPrinterTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test goes on with a closed
  // port.
  void SetUp() override { ASSERT_EQ(printer.OpenPort("COM1", 9600), kOk); }

  // A receipt holding 9.00 (A) and 4.00 (B).
  void OpenReceiptOf13() {
    // Needs an open port and no open receipt. ASSERT in a helper returns from the helper only, so
    // the calling test would still continue after a failure here.
    ASSERT_EQ(printer.BeginReceipt(0), kOk);
    ASSERT_EQ(Add(printer, {}), kOk);
    ASSERT_EQ(Add(printer, {.number = 2, .name = "Chleb", .quantity = "1", .vat = 'B', .price = "4", .value = "4.00"}),
              kOk);
  }

  VirtualPrinter printer;
};

TEST(VirtualPrinterPort, OpensOnlyNamedComPortsAtStandardRates) {
  struct Case {
    const char* name;
    int baud;
    int result;
  };
  // The names sit on both sides of the range 1..256 and include a leading zero, a sign and a
  // trailing space. The last case breaks both rules and expects -4, so the name is judged before
  // the baud rate.
  for (const Case& c :
       {Case{"COM1", 9600, kOk}, Case{"COM256", 115200, kOk}, Case{"COM12", 1200, kOk},
        Case{"COM0", 9600, kBadPortName}, Case{"COM257", 9600, kBadPortName}, Case{"COM01", 9600, kBadPortName},
        Case{"COM", 9600, kBadPortName}, Case{"com1", 9600, kBadPortName}, Case{"COM1 ", 9600, kBadPortName},
        Case{"COM+1", 9600, kBadPortName}, Case{"LPT1", 9600, kBadPortName}, Case{nullptr, 9600, kBadPortName},
        Case{"COM1", 9601, kBadBaudRate}, Case{"COM1", 0, kBadBaudRate}, Case{"COM1", 230400, kBadBaudRate},
        Case{"COM0", 1, kBadPortName}}) {
    // A new printer for each case, since one left open by the case before would answer -1.
    VirtualPrinter printer;
    // Streaming a null char pointer is undefined behaviour, hence the substitute text for the null
    // name.
    EXPECT_EQ(printer.OpenPort(c.name, c.baud), c.result) << (c.name ? c.name : "NULL") << ' ' << c.baud;
    EXPECT_EQ(printer.PortOpen(), c.result == kOk);
  }
}

TEST(VirtualPrinterPort, OpenTwiceFailsAndCloseIsAlwaysHarmless) {
  VirtualPrinter printer;
  EXPECT_EQ(printer.ClosePort(), kOk);
  ASSERT_EQ(printer.OpenPort("COM3", 19200), kOk);
  // The open port wins even though COM4 is a valid name and not the one in use.
  EXPECT_EQ(printer.OpenPort("COM4", 19200), kPortAlreadyOpen);
  EXPECT_EQ(printer.ClosePort(), kOk);
  EXPECT_EQ(printer.ClosePort(), kOk);
  EXPECT_EQ(printer.OpenPort("COM4", 19200), kOk);
}

TEST_F(VirtualPrinterTest, ClosedPortAnswersMinus10AndTouchesNothing) {
  OpenReceiptOf13();
  // An accepted receipt command would set this to 0 and a rejected one to its own error number, so
  // a 7 at the end shows that neither happened.
  printer.ErrorNumber = 7;
  ASSERT_EQ(printer.ClosePort(), kOk);

  // The outputs start at 9, so a write by a refused query would show.
  unsigned char status3[3] = {9, 9, 9};
  unsigned char status4[4] = {9, 9, 9, 9};
  unsigned char errorNumber = 9;
  unsigned char count = 9;
  TFiscalStatus rates{};
  TOldFiscalStatus oldRates{};
  EXPECT_EQ(printer.SetErrorMode(0), kPortClosed);
  EXPECT_EQ(printer.ReadPrinterStatus(status3), kPortClosed);
  EXPECT_EQ(printer.ReadCashRegisterStatus(status4), kPortClosed);
  EXPECT_EQ(printer.ReadErrorNumber(&errorNumber), kPortClosed);
  EXPECT_EQ(printer.QueryRates(&rates), kPortClosed);
  EXPECT_EQ(printer.QueryOldRates(&count, &oldRates), kPortClosed);
  EXPECT_EQ(printer.BeginReceipt(0), kPortClosed);
  // Number 3 is the line the receipt expects next and 13.00 is its right total, so the closed port
  // is the only reason for these commands to fail.
  EXPECT_EQ(Add(printer, {.number = 3}), kPortClosed);
  EXPECT_EQ(End(printer, "13.00"), kPortClosed);
  EXPECT_EQ(Exit(printer, 1, "13.00"), kPortClosed);
  EXPECT_EQ(printer.CancelReceipt(), kPortClosed);

  EXPECT_EQ(std::string(status3, status3 + 3), "\x09\x09\x09");
  EXPECT_EQ(std::string(status4, status4 + 4), "\x09\x09\x09\x09");
  EXPECT_EQ(errorNumber, 9);
  EXPECT_EQ(count, 9);
  EXPECT_EQ(RateAt(rates, 0), nullptr);
  EXPECT_EQ(RateAt(oldRates, 0), nullptr);
  EXPECT_EQ(printer.ErrorNumber, 7);
  EXPECT_TRUE(printer.ReceiptOpen());
  EXPECT_EQ(printer.LineCount(), 2);

  // The printer kept the receipt while the link was down.
  ASSERT_EQ(printer.OpenPort("COM1", 9600), kOk);
  EXPECT_EQ(End(printer, "13.00"), kOk);
}

TEST_F(VirtualPrinterTest, ErrorModeAcceptsZeroToThreeOnly) {
  printer.ErrorNumber = 5;
  for (unsigned char mode = 0; mode <= 3; ++mode) EXPECT_EQ(printer.SetErrorMode(mode), kOk) << int{mode};
  // The counter wraps from 255 to 0, which ends the loop after the modes 4 to 255.
  for (unsigned char mode = 4; mode != 0; ++mode) EXPECT_EQ(printer.SetErrorMode(mode), kPrinterRejected) << int{mode};
  // Unlike a rejected receipt command, a refused mode gives -25 without an error number, and the
  // accepted modes did not clear the old one either.
  EXPECT_EQ(printer.ErrorNumber, 5);
}

TEST_F(VirtualPrinterTest, StatusQueriesCopyTheConfiguredBytes) {
  printer.PrinterStatus = {0, 1, 2};
  printer.CashRegisterStatus = {3, 4, 8, 5};
  // Still 18 after two successful status queries below: reading status does not reset the error
  // number.
  printer.ErrorNumber = 18;
  unsigned char status3[3]{};
  unsigned char status4[4]{};
  unsigned char errorNumber = 0;
  EXPECT_EQ(printer.ReadPrinterStatus(status3), kOk);
  EXPECT_EQ(printer.ReadCashRegisterStatus(status4), kOk);
  EXPECT_EQ(printer.ReadErrorNumber(&errorNumber), kOk);
  // The first byte is NUL, so the literal needs an explicit length or it would end up as an empty
  // string.
  EXPECT_EQ(std::string(status3, status3 + 3), std::string("\0\1\2", 3));
  EXPECT_EQ(std::string(status4, status4 + 4), "\3\4\x08\5");
  EXPECT_EQ(errorNumber, 18);
}

TEST_F(VirtualPrinterTest, CashRegisterStatusFlagsAnOpenReceipt) {
  // The open-receipt flag is combined with the configured byte: 4 with bit 0 set reads as 5, and
  // the configured 4 returns once the receipt is cancelled.
  printer.CashRegisterStatus = {0, 0, 4, 0};
  unsigned char status4[4]{};
  ASSERT_EQ(printer.BeginReceipt(0), kOk);
  ASSERT_EQ(printer.ReadCashRegisterStatus(status4), kOk);
  EXPECT_EQ(status4[2], 5);
  ASSERT_EQ(printer.CancelReceipt(), kOk);
  ASSERT_EQ(printer.ReadCashRegisterStatus(status4), kOk);
  EXPECT_EQ(status4[2], 4);
}

TEST_F(VirtualPrinterTest, RejectedLinesGiveTheirErrorNumberAndLeaveTheReceiptAsItWas) {
  struct Case {
    const char* what;
    LineTexts line;
    unsigned char errorNumber;
  };
  const std::string name41(41, 'x');
  // Each case but the last departs from the valid default line in one field. The last breaks name,
  // quantity and price together and must report the name.
  const Case cases[] = {
      {"skipped line number", {.number = 2}, kErrBadLineNumber},
      {"line number 0", {.number = 0}, kErrBadLineNumber},
      {"empty name", {.name = ""}, kErrBadName},
      {"no name", {.name = std::nullopt}, kErrBadName},
      {"41-byte name", {.name = name41}, kErrBadName},
      {"zero quantity", {.quantity = "0.000"}, kErrBadQuantity},
      {"negative quantity", {.quantity = "-1"}, kErrBadQuantity},
      {"comma in quantity", {.quantity = "1,5"}, kErrBadQuantity},
      {"empty quantity", {.quantity = ""}, kErrBadQuantity},
      {"no quantity", {.quantity = std::nullopt}, kErrBadQuantity},
      {"letter past G", {.vat = 'H'}, kErrBadVat},
      {"lower-case letter", {.vat = 'a'}, kErrBadVat},
      {"NUL letter", {.vat = 0}, kErrBadVat},
      {"unused slot", {.vat = 'E'}, kErrBadVat},
      {"negative price", {.price = "-4.50"}, kErrBadPrice},
      {"comma in price", {.price = "4,50"}, kErrBadPrice},
      {"no price", {.price = std::nullopt}, kErrBadPrice},
      {"value a cent off", {.value = "9.01"}, kErrBadValue},
      {"value with a third decimal", {.value = "9.001"}, kErrBadValue},
      {"comma in value", {.value = "9,00"}, kErrBadValue},
      {"no value", {.value = std::nullopt}, kErrBadValue},
      {"first broken rule wins", {.name = "", .quantity = "0", .price = "x"}, kErrBadName},
  };
  ASSERT_EQ(printer.BeginReceipt(0), kOk);
  for (const Case& c : cases) {
    // Neighbouring cases expect the same number, so without this reset one that failed to set it
    // would pass on the value left by the case before.
    printer.ErrorNumber = 0;
    EXPECT_EQ(Add(printer, c.line), kPrinterRejected) << c.what;
    EXPECT_EQ(printer.ErrorNumber, c.errorNumber) << c.what;
    // A refused line does not use up its number either: 1 stays the expected one, which lets all
    // the cases share a receipt.
    EXPECT_EQ(printer.LineCount(), 0) << c.what;
    EXPECT_EQ(printer.RunningSumHundredths(), 0) << c.what;
  }
  EXPECT_TRUE(printer.ReceiptOpen());
  // Starts non-zero so that the clearing to 0 by an accepted line can be seen.
  printer.ErrorNumber = 3;
  EXPECT_EQ(Add(printer, {}), kOk);
  EXPECT_EQ(printer.ErrorNumber, 0);
}

TEST_F(VirtualPrinterTest, VatSlotMustHoldADecimalRate) {
  printer.RateTexts[1] = std::nullopt;
  printer.RateTexts[2] = "abc";
  printer.RateTexts[3] = "";
  // G is tax-exempt by default, yet takes an ordinary rate: the slot's text decides whether the
  // letter can be used.
  printer.RateTexts[6] = "07.00";
  ASSERT_EQ(printer.BeginReceipt(0), kOk);
  for (unsigned char letter : {'B', 'C', 'D'}) {
    EXPECT_EQ(Add(printer, {.vat = letter}), kPrinterRejected) << letter;
    EXPECT_EQ(printer.ErrorNumber, kErrBadVat) << letter;
  }
  EXPECT_EQ(Add(printer, {.vat = 'G'}), kOk);
}

TEST_F(VirtualPrinterTest, LineOutsideAReceiptIsError21) {
  // The line itself is valid, so the missing receipt is the only thing wrong.
  EXPECT_EQ(Add(printer, {}), kPrinterRejected);
  EXPECT_EQ(printer.ErrorNumber, kErrNoTransactionForLine);
}

TEST_F(VirtualPrinterTest, ValueMustBeQuantityTimesPriceRoundedHalfUp) {
  struct Case {
    const char* quantity;
    const char* price;
    const char* value;
    bool accepted;
  };
  ASSERT_EQ(printer.BeginReceipt(0), kOk);
  unsigned char number = 1;
  // Exact products are rounded to hundredths: 3 x 0.335 = 1.005 gives 1.01, and 0.333 x 1.50 =
  // 0.4995 gives 0.50. The value is compared as a number, so "10" and "12.3" pass without their
  // trailing zeros.
  for (const Case& c :
       {Case{"3", "0.335", "1.01", true}, Case{"3", "0.335", "1.00", false}, Case{"0.333", "1.50", "0.50", true},
        Case{"0.333", "1.50", "0.49", false}, Case{"1", "0.004", "0.00", true}, Case{"1", "0.004", "0", true},
        Case{"2.5", "4", "10", true}, Case{"1", "0", "0.00", true}, Case{"1.000", "12.30", "12.3", true}}) {
    const int result = Add(printer, {.number = number, .quantity = c.quantity, .price = c.price, .value = c.value});
    EXPECT_EQ(result, c.accepted ? kOk : kPrinterRejected) << c.quantity << " x " << c.price << " = " << c.value;
    // Only an accepted line moves the expected number on; counting the refused ones too would make
    // the next case fail with a line number error.
    if (result == kOk) ++number;
  }
  EXPECT_EQ(printer.RunningSumHundredths(), 101 + 50 + 0 + 0 + 1000 + 0 + 1230);
}

TEST_F(VirtualPrinterTest, LineNumbersWrapAfter255) {
  ASSERT_EQ(printer.BeginReceipt(0), kOk);
  // The counter is an int because an unsigned char could never exceed 255 and the loop would not
  // end.
  for (int n = 1; n <= 255; ++n) {
    ASSERT_EQ(
        Add(printer, {.number = static_cast<unsigned char>(n), .quantity = "1", .price = "0.01", .value = "0.01"}), kOk)
        << n;
  }
  EXPECT_EQ(Add(printer, {.number = 1, .quantity = "1", .price = "0.01", .value = "0.01"}), kPrinterRejected);
  EXPECT_EQ(Add(printer, {.number = 0, .quantity = "1", .price = "0.01", .value = "0.01"}), kOk);
  // 256 lines of 0.01 make 2.56, so the lines before the wrap still count.
  EXPECT_EQ(End(printer, "2.56"), kOk);
}

TEST_F(VirtualPrinterTest, TotalMustEqualTheLinesSum) {
  OpenReceiptOf13();
  // Each refusal leaves the receipt open, so the amounts can be tried in turn. 13.001 is refused
  // rather than rounded to 13.00.
  for (const char* amount : {"12.99", "13.01", "13,00", "", "-13.00", "13.001"}) {
    EXPECT_EQ(End(printer, amount), kPrinterRejected) << amount;
    EXPECT_EQ(printer.ErrorNumber, kErrBadTotal) << amount;
  }
  EXPECT_EQ(End(printer, nullptr), kPrinterRejected);
  EXPECT_EQ(Exit(printer, 1, "13.10"), kPrinterRejected);
  EXPECT_EQ(printer.ErrorNumber, kErrBadTotal);
  EXPECT_TRUE(printer.ReceiptOpen());
  // The total is compared by value, so "13" matches 13.00.
  EXPECT_EQ(End(printer, "13"), kOk);
  EXPECT_EQ(printer.ErrorNumber, 0);
  EXPECT_FALSE(printer.ReceiptOpen());
  EXPECT_EQ(printer.CompletedReceipts, 1);
}

TEST_F(VirtualPrinterTest, AFullTotalizerRefusesTheReceiptAndKeepsItOpen) {
  printer.SalesHundredths[0] = std::numeric_limits<std::int64_t>::max() - 899;  // 9.00 more would not fit
  OpenReceiptOf13();
  EXPECT_EQ(End(printer, "13.00"), kPrinterRejected);
  EXPECT_EQ(printer.ErrorNumber, kErrTotalizerOverflow);
  EXPECT_TRUE(printer.ReceiptOpen());
  // The 4.00 for slot B would have fitted, but a refused receipt must not be booked in part.
  EXPECT_EQ(printer.SalesHundredths[1], 0);
  EXPECT_EQ(printer.CompletedReceipts, 0);
}

TEST_F(VirtualPrinterTest, ReceiptStates) {
  struct Step {
    const char* what;
    // A plain function pointer takes only lambdas without captures, so the printer is passed as an
    // argument.
    int (*command)(VirtualPrinter&);
    int result;
    unsigned char errorNumber;
    bool openAfter;
  };
  // One continuous sequence: each step starts from the state the step before left, so inserting or
  // moving a step changes what the later ones must expect.
  const Step steps[] = {
      {"end without receipt", [](VirtualPrinter& p) { return End(p, "0.00"); }, kPrinterRejected,
       kErrNoTransactionToEnd, false},
      {"old end without receipt", [](VirtualPrinter& p) { return Exit(p, 1, "0.00"); }, kPrinterRejected,
       kErrNoTransactionToEnd, false},
      {"cancel without receipt", [](VirtualPrinter& p) { return p.CancelReceipt(); }, kPrinterRejected,
       kErrNoTransactionToEnd, false},
      {"old cancel without receipt", [](VirtualPrinter& p) { return Exit(p, 0, "0.00"); }, kPrinterRejected,
       kErrNoTransactionToEnd, false},
      {"open", [](VirtualPrinter& p) { return p.BeginReceipt(0); }, kOk, 0, true},
      {"open again", [](VirtualPrinter& p) { return p.BeginReceipt(0); }, kPrinterRejected, kErrNotAllowedNow, true},
      {"unknown exit mode", [](VirtualPrinter& p) { return Exit(p, 2, "0.00"); }, kPrinterRejected, kErrNotAllowedNow,
       true},
      {"old cancel", [](VirtualPrinter& p) { return Exit(p, 0, "0.00"); }, kOk, 0, false},
      {"reopen", [](VirtualPrinter& p) { return p.BeginReceipt(1); }, kOk, 0, true},
      {"line", [](VirtualPrinter& p) { return Add(p, {}); }, kOk, 0, true},
      {"cancel", [](VirtualPrinter& p) { return p.CancelReceipt(); }, kOk, 0, false},
      {"open a third", [](VirtualPrinter& p) { return p.BeginReceipt(0); }, kOk, 0, true},
      {"line numbering restarts", [](VirtualPrinter& p) { return Add(p, {}); }, kOk, 0, true},
      {"old end", [](VirtualPrinter& p) { return Exit(p, 1, "9.00"); }, kOk, 0, false},
      {"empty receipt", [](VirtualPrinter& p) { return p.BeginReceipt(0); }, kOk, 0, true},
      {"end without lines", [](VirtualPrinter& p) { return End(p, "0.00"); }, kPrinterRejected, kErrBadLineCount, true},
      {"old end without lines", [](VirtualPrinter& p) { return Exit(p, 1, "0.00"); }, kPrinterRejected,
       kErrBadLineCount, true},
      {"the empty receipt cancelled", [](VirtualPrinter& p) { return p.CancelReceipt(); }, kOk, 0, false},
  };
  for (const Step& step : steps) {
    // 99 is expected by no step, so each command has to write the error number itself: 0 on
    // success, the reason on a rejection.
    printer.ErrorNumber = 99;
    EXPECT_EQ(step.command(printer), step.result) << step.what;
    EXPECT_EQ(printer.ErrorNumber, step.errorNumber) << step.what;
    EXPECT_EQ(printer.ReceiptOpen(), step.openAfter) << step.what;
  }
  // The one completion is "old end"; the three cancellations are "old cancel", "cancel" and the
  // empty receipt. Refused attempts count as neither.
  EXPECT_EQ(printer.CompletedReceipts, 1);
  EXPECT_EQ(printer.CancelledReceipts, 3);
}

// Both cancels (LBTREXITCAN, and LBTREXIT_A mode 0) with no receipt open: refused by a kind printer, answered 0 by
// one that accepts them; neither prints, registers or counts anything, and an open receipt is cancelled alike.
TEST_F(VirtualPrinterTest, ACancelWithNoReceiptOpenIsRefusedOrAnsweredZeroAsTheModeSays) {
  struct Cancel {
    const char* what;
    int (*command)(VirtualPrinter&);
  };
  const Cancel cancels[] = {{"cancel", [](VirtualPrinter& p) { return p.CancelReceipt(); }},
                            {"old cancel", [](VirtualPrinter& p) { return Exit(p, 0, "0.00"); }}};
  struct Mode {
    bool accepts;
    int result;
    unsigned char errorNumber;
  };
  const Mode modes[] = {{false, kPrinterRejected, kErrNoTransactionToEnd}, {true, kOk, 0}};
  for (const Cancel& cancel : cancels) {
    for (const Mode& mode : modes) {
      SCOPED_TRACE(std::string(cancel.what) + (mode.accepts ? ", accepted when closed" : ", refused when closed"));
      VirtualPrinter fresh;
      std::ostringstream paper;
      fresh.SetPaper(&paper);
      fresh.AcceptsCancelWhenClosed = mode.accepts;
      ASSERT_EQ(fresh.OpenPort("COM1", 9600), kOk);
      fresh.ErrorNumber = 99;
      EXPECT_EQ(cancel.command(fresh), mode.result);
      EXPECT_EQ(fresh.ErrorNumber, mode.errorNumber);
      EXPECT_FALSE(fresh.ReceiptOpen());
      EXPECT_EQ(fresh.CancelledReceipts, 0);
      EXPECT_EQ(fresh.CompletedReceipts, 0);
      EXPECT_EQ(fresh.NextReceiptNumber, 1u);
      EXPECT_EQ(paper.str(), "");
      // An open receipt is cancelled whatever the mode.
      ASSERT_EQ(fresh.BeginReceipt(0), kOk);
      EXPECT_EQ(cancel.command(fresh), kOk);
      EXPECT_FALSE(fresh.ReceiptOpen());
      EXPECT_EQ(fresh.CancelledReceipts, 1);
      EXPECT_EQ(fresh.NextReceiptNumber, 2u);
      // A closed port answers -10 in either mode.
      fresh.ClosePort();
      EXPECT_EQ(cancel.command(fresh), kPortClosed);
    }
  }
}

TEST_F(VirtualPrinterTest, RateQueryPointsAtTheConfiguredTexts) {
  // A missing rate comes back as a null pointer, whereas an undefined slot's "**.**" is handed out
  // as text.
  printer.RateTexts[3] = std::nullopt;
  TFiscalStatus status{};
  ASSERT_EQ(printer.QueryRates(&status), kOk);
  const char* expected[7] = {"23.00", "08.00", "05.00", nullptr, "**.**", "**.**", "100.00"};
  for (size_t slot = 0; slot < 7; ++slot) {
    if (expected[slot] == nullptr) {
      EXPECT_EQ(RateAt(status, slot), nullptr) << slot;
    } else {
      ASSERT_NE(RateAt(status, slot), nullptr) << slot;
      EXPECT_STREQ(RateAt(status, slot), expected[slot]) << slot;
    }
  }
  // Texts handed out stay valid while the configuration changes, until the next query.
  printer.RateTexts[0] = "22.00";
  EXPECT_STREQ(RateAt(status, 0), "23.00");
  ASSERT_EQ(printer.QueryRates(&status), kOk);
  EXPECT_STREQ(RateAt(status, 0), "22.00");
}

TEST_F(VirtualPrinterTest, OldRateQueryReportsTheCountAndFillsAtMostSixSlots) {
  struct Case {
    unsigned char count;
    size_t filled;
  };
  // By default E and F hold the same text; a different one in F shows that the sixth slot gets its
  // own.
  printer.RateTexts[5] = "01.00";
  // The count is reported as configured, even 7 or 255, while the filling stops at the six slots
  // the record has.
  for (const Case& c : {Case{6, 6}, Case{3, 3}, Case{0, 0}, Case{7, 6}, Case{255, 6}}) {
    printer.OldRateCount = c.count;
    unsigned char count = 0;
    // Zeroed for each case, so pointers from an earlier case cannot pass as filled slots.
    TOldFiscalStatus status{};
    ASSERT_EQ(printer.QueryOldRates(&count, &status), kOk);
    EXPECT_EQ(count, c.count);
    for (size_t slot = 0; slot < 6; ++slot) {
      if (slot < c.filled) {
        EXPECT_STREQ(RateAt(status, slot), printer.RateTexts[slot]->c_str()) << int{c.count} << ' ' << slot;
      } else {
        EXPECT_EQ(RateAt(status, slot), nullptr) << int{c.count} << ' ' << slot;
      }
    }
  }
}

TEST_F(VirtualPrinterTest, PrintsCompletedAndCancelledReceiptsWithTheirNumbersAndRegistersOnlyTheCompleted) {
  // The printer keeps only a pointer to the stream, so the stream must outlive the commands that
  // print.
  std::ostringstream paper;
  printer.SetPaper(&paper);
  printer.NextReceiptNumber = 41;
  OpenReceiptOf13();
  ASSERT_EQ(End(printer, "13.00"), kOk);
  ASSERT_EQ(printer.BeginReceipt(0), kOk);
  // A hex escape runs on over any hex digits that follow; here it ends properly because "o" and
  // "l" are not hex digits. The paper shows these bytes as UTF-8 letters.
  ASSERT_EQ(Add(printer, {.name = "Mas\x92o \x98liwka"}), kOk);  // Mazovia, as the printer prints it
  ASSERT_EQ(Exit(printer, 0, "0.00"), kOk);
  // Tax is contained in the gross amounts: 9.00 x 23 / 123 = 1.68 and 4.00 x 8 / 108 = 0.30,
  // together 1.98. Quantity and price appear as they were sent ("1 x 4"), and the cancelled
  // receipt has no tax or total lines.
  EXPECT_EQ(paper.str(),
            "----------------------------------------\n"
            "PARAGON FISKALNY                   nr 41\n"
            "                                  000123\n"
            "Mleko\n"
            "  2.000 x 4.50                    9.00 A\n"
            "Chleb\n"
            "  1 x 4                           4.00 B\n"
            "SPRZEDAŻ OPODATK. A                 9.00\n"
            "PTU A 23.00 %                       1.68\n"
            "SPRZEDAŻ OPODATK. B                 4.00\n"
            "PTU B 08.00 %                       0.30\n"
            "SUMA PTU                            1.98\n"
            "SUMA PLN                           13.00\n"
            "----------------------------------------\n"
            "----------------------------------------\n"
            "PARAGON FISKALNY                   nr 42\n"
            "Masło Śliwka\n"
            "  2.000 x 4.50                    9.00 A\n"
            "PARAGON ANULOWANY\n"
            "----------------------------------------\n");
  // The cancelled receipt used up number 42 as well.
  EXPECT_EQ(printer.NextReceiptNumber, 43u);
  // Slot A holds 900 and not 1800, since the cancelled line of 9.00 is not registered.
  EXPECT_EQ(printer.SalesHundredths, (std::array<std::int64_t, 7>{900, 400, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace virtual_printer
