#include "virtual_printer/printer_script.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace virtual_printer {
namespace {

struct Applied {
  VirtualPrinter printer;
  FaultPlan faults;
  std::ostringstream complaints;
  int ignored = 0;

  // The fields are already built when the body runs, so the script meets a printer with its
  // default settings, and the tests only read the results.
  explicit Applied(std::string_view script) {
    ignored = ApplyScript(script, "run.script", printer, faults, complaints);
  }
};

TEST(PrinterScript, AppliesEveryDirective) {
  const Applied applied(
      "# a printer with no paper\n"
      "\n"
      "printer-status 1 1 0\r\n"
      "  cash-status\t0 0 1 0\n"
      "rates 22.00 07.00 \"\" NULL **.** **.** 05.00\n"
      "old-rate-count 3\n"
      "error-number 18\n"
      "fail LBTRSLN 2 -25 18\n"
      "fail LBERNRQ 0 0 21\n"
      "fail Port_Open 1 -4\n"
      "timeout GetStatus_Printer 3\n"
      "timeout LBTRXEND1 1 0\n"
      "cancel-when-closed ok\n");
  EXPECT_EQ(applied.ignored, 0);
  EXPECT_EQ(applied.complaints.str(), "");
  const VirtualPrinter& printer = applied.printer;
  EXPECT_EQ(printer.PrinterStatus, (std::array<unsigned char, 3>{1, 1, 0}));
  EXPECT_EQ(printer.CashRegisterStatus, (std::array<unsigned char, 4>{0, 0, 1, 0}));
  EXPECT_EQ(printer.RateTexts,
            (std::array<std::optional<std::string>, 7>{"22.00", "07.00", "", std::nullopt, "**.**", "**.**", "05.00"}));
  EXPECT_EQ(printer.OldRateCount, 3);
  EXPECT_EQ(printer.ErrorNumber, 18);
  EXPECT_TRUE(printer.AcceptsCancelWhenClosed);

  const std::vector<Fault>& faults = applied.faults.Faults();
  ASSERT_EQ(faults.size(), 5u);
  struct Expected {
    const char* entry;
    unsigned call;
    std::optional<int> result;
    std::optional<unsigned char> errorNumber, storedByte;
    bool timeout;
  };
  const Expected expected[] = {
      {"LBTRSLN", 2, -25, 18, std::nullopt, false},
      {"LBERNRQ", 0, 0, std::nullopt, 21, false},
      {"Port_Open", 1, -4, std::nullopt, std::nullopt, false},
      {"GetStatus_Printer", 3, -20, std::nullopt, std::nullopt, true},
      {"LBTRXEND1", 1, 0, std::nullopt, std::nullopt, true},
  };
  for (size_t i = 0; i < faults.size(); ++i) {
    EXPECT_EQ(faults[i].entry, expected[i].entry) << i;
    EXPECT_EQ(faults[i].call, expected[i].call) << i;
    EXPECT_EQ(faults[i].result, expected[i].result) << i;
    EXPECT_EQ(faults[i].errorNumber, expected[i].errorNumber) << i;
    EXPECT_EQ(faults[i].storedByte, expected[i].storedByte) << i;
    EXPECT_EQ(faults[i].timeout, expected[i].timeout) << i;
  }
}

TEST(PrinterScript, ReportsAndIgnoresMalformedLines) {
  for (const char* line : {"paper-out",
                           "printer-status 1 0",
                           "printer-status 1 0 0 0",
                           "printer-status 1 0 256",
                           "cash-status 0 0 x 0",
                           "rates 22.00 07.00 00.00 **.** **.** **.**",
                           "rates 1 2 3 4 5 6 7 8",
                           "old-rate-count",
                           "old-rate-count -1",
                           "error-number 18 1",
                           "fail LBTRSLM 1 -25",
                           "fail LBTRSLN -1 -25",
                           "fail LBTRSLN 1",
                           "fail LBTRSLN 1 x",
                           "fail LBTRSLN 1 -25 256",
                           "fail LBTRSLN 1 -25 18 1",
                           "timeout LBTRSLN",
                           "timeout LBTRSLN 1 -20x",
                           "timeout lbtrsln 1",
                           "cancel-when-closed",
                           "cancel-when-closed yes",
                           "cancel-when-closed ok refuse"}) {
    const Applied applied(std::string("error-number 5\n") + line + "\nold-rate-count 2\n");
    EXPECT_EQ(applied.ignored, 1) << line;
    const std::string complaint = applied.complaints.str();
    EXPECT_TRUE(complaint.starts_with("run.script:2: ")) << complaint;
    EXPECT_TRUE(complaint.ends_with(std::string(": ") + line + "\n")) << complaint;
    EXPECT_TRUE(applied.faults.Faults().empty()) << line;
    EXPECT_EQ(applied.printer.PrinterStatus, (std::array<unsigned char, 3>{1, 0, 0})) << line;
    EXPECT_EQ(applied.printer.RateTexts, kDefaultRates) << line;
    EXPECT_EQ(applied.printer.ErrorNumber, 5) << line;
    EXPECT_EQ(applied.printer.OldRateCount, 2) << line;
    EXPECT_FALSE(applied.printer.AcceptsCancelWhenClosed) << line;
  }
}

TEST(PrinterScript, CancelWhenClosedSwitchesBothWays) {
  EXPECT_TRUE(Applied("cancel-when-closed ok\n").printer.AcceptsCancelWhenClosed);
  EXPECT_FALSE(Applied("cancel-when-closed ok\ncancel-when-closed refuse\n").printer.AcceptsCancelWhenClosed);
}

}  // namespace
}  // namespace virtual_printer
