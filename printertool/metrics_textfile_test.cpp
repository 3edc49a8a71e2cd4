/*
 * Checks the metrics text against readings and receipts built by hand, without a printer. Ready
 * gives a reading in which nothing is wrong; a test changes a part of it, renders it with
 * MetricsText and looks for whole sample lines, or uses Samples to drop the HELP and TYPE lines
 * and compare or count the rest. The STATUS.INI side is tested on scratch directories through
 * ReadLastReceipt.
 */
#include "printertool/metrics_textfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The members not set here keep their defaults, which MetricsText shows as no open receipt, last
// error 0 and no failed command. A test that changes one member therefore tests that member alone.
PrinterReading Ready() {
  PrinterReading reading;
  reading.printer = {1, 0, 0};
  reading.rates = {"23.00", "08.00", "05.00", "00.00", "**.**", "**.**", "100.00"};
  return reading;
}

// The samples of the text (the lines that are not comments).
std::vector<std::string> Samples(const std::string& text) {
  std::vector<std::string> samples;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("#")) samples.push_back(line);
  }
  return samples;
}

TEST(MetricsTextTest, AReadyPrinterWithTheLastReceiptOfItsDirectory) {
  const LastReceipt receipt{"PRINTED", "NONE", 1766000000};
  const std::string text = MetricsText({"COM1", "K2"}, Ready(), receipt, 1766000100);
  // The text is compared whole up to the cause family, which pins the order of the families and
  // their HELP and TYPE lines. The thirteen cause series are checked at their two ends and by
  // count instead.
  EXPECT_EQ(text.substr(0, text.find("# HELP fiscal_printer_receipt_cause")),
            "# HELP fiscal_printer_busy 1 when a run was printing a receipt on the port: the printer was not asked, "
            "and nothing else of it is in this file\n"
            "# TYPE fiscal_printer_busy gauge\n"
            "fiscal_printer_busy{port=\"COM1\",till=\"K2\"} 0\n"
            "# HELP fiscal_printer_probe_timestamp_seconds When fiscal-printer wrote this file, in seconds since the "
            "epoch\n"
            "# TYPE fiscal_printer_probe_timestamp_seconds gauge\n"
            "fiscal_printer_probe_timestamp_seconds{port=\"COM1\",till=\"K2\"} 1766000100\n"
            "# HELP fiscal_printer_reachable 1 when the printer answered its status queries; 0 when the port or the "
            "library failed or the printer did not answer (the readings below are then absent)\n"
            "# TYPE fiscal_printer_reachable gauge\n"
            "fiscal_printer_reachable{port=\"COM1\",till=\"K2\"} 1\n"
            "# HELP fiscal_printer_library_code The printer library's code of the command that failed, 0 when none "
            "did\n"
            "# TYPE fiscal_printer_library_code gauge\n"
            "fiscal_printer_library_code{port=\"COM1\",till=\"K2\"} 0\n"
            "# HELP fiscal_printer_ready 1 when the printer can take a receipt now\n"
            "# TYPE fiscal_printer_ready gauge\n"
            "fiscal_printer_ready{port=\"COM1\",till=\"K2\"} 1\n"
            "# HELP fiscal_printer_online 1 when the printer is on-line\n"
            "# TYPE fiscal_printer_online gauge\n"
            "fiscal_printer_online{port=\"COM1\",till=\"K2\"} 1\n"
            "# HELP fiscal_printer_paper 1 when the printer has paper (0: no paper, or the battery is discharged)\n"
            "# TYPE fiscal_printer_paper gauge\n"
            "fiscal_printer_paper{port=\"COM1\",till=\"K2\"} 1\n"
            "# HELP fiscal_printer_mechanism_ok 1 when the printer has no mechanism or controller fault\n"
            "# TYPE fiscal_printer_mechanism_ok gauge\n"
            "fiscal_printer_mechanism_ok{port=\"COM1\",till=\"K2\"} 1\n"
            "# HELP fiscal_printer_receipt_open 1 when the printer holds a receipt open\n"
            "# TYPE fiscal_printer_receipt_open gauge\n"
            "fiscal_printer_receipt_open{port=\"COM1\",till=\"K2\"} 0\n"
            "# HELP fiscal_printer_last_error The printer's last error number\n"
            "# TYPE fiscal_printer_last_error gauge\n"
            "fiscal_printer_last_error{port=\"COM1\",till=\"K2\"} 0\n"
            "# HELP fiscal_printer_status_file_ok 1 when the printer's working directory holds a readable STATUS.INI "
            "that says the last receipt's STATE; 0 when the directory or the file is missing or cannot be read, or "
            "says no STATE (the receipt's series below are then absent)\n"
            "# TYPE fiscal_printer_status_file_ok gauge\n"
            "fiscal_printer_status_file_ok{port=\"COM1\",till=\"K2\"} 1\n"
            "# HELP fiscal_printer_receipt_state 1 for the STATE that STATUS.INI of the printer's working directory "
            "says of the last receipt\n"
            "# TYPE fiscal_printer_receipt_state gauge\n"
            "fiscal_printer_receipt_state{port=\"COM1\",till=\"K2\",state=\"NOT PRINTED\"} 0\n"
            "fiscal_printer_receipt_state{port=\"COM1\",till=\"K2\",state=\"UNKNOWN\"} 0\n"
            "fiscal_printer_receipt_state{port=\"COM1\",till=\"K2\",state=\"PRINTED\"} 1\n");
  EXPECT_THAT(text, HasSubstr("fiscal_printer_receipt_cause{port=\"COM1\",till=\"K2\",cause=\"NONE\"} 1\n"
                              "fiscal_printer_receipt_cause{port=\"COM1\",till=\"K2\",cause=\"UNFINISHED\"} 0\n"));
  // PORT CLOSE has to be the last cause: the next family's HELP line follows it directly.
  EXPECT_THAT(text, HasSubstr("fiscal_printer_receipt_cause{port=\"COM1\",till=\"K2\",cause=\"PORT CLOSE\"} 0\n"
                              "# HELP fiscal_printer_status_file_timestamp_seconds"));
  EXPECT_TRUE(text.ends_with("fiscal_printer_status_file_timestamp_seconds{port=\"COM1\",till=\"K2\"} 1766000000\n"));
  // Ten printer and probe gauges, the status file gauge, three states, thirteen causes and the
  // file time make 28. A new cause, state or gauge changes this sum.
  EXPECT_EQ(Samples(text).size(), 10U + 1U + 3U + 13U + 1U);
}

// A working directory gone, or a STATUS.INI that cannot be read or says no STATE, never passes for a receipt that is
// none of the states: the file says so, for an alert, and holds no receipt series.
TEST(MetricsTextTest, AMissingOrUnreadableStatusFileIsSaidAndGivesNoReceiptSeries) {
  const ScratchDir scratch;
  const std::filesystem::path folder(scratch.Path());
  WriteBytes((folder / "STATUS.INI").string(), "[DRIVER STATUS]\r\nERROR=0\r\n");  // an older driver's: no STATE
  // Three ways to have no STATE: a directory that does not exist, a file taken as the directory,
  // so that STATUS.INI is looked for beneath it, and a file that can be read but has no [RECEIPT]
  // section.
  for (const std::filesystem::path& directory :
       std::vector<std::filesystem::path>{folder / "missing", folder / "STATUS.INI", folder}) {
    const std::string text = MetricsText({"COM1", ""}, Ready(), ReadLastReceipt(directory.string()), 5);
    EXPECT_THAT(text, HasSubstr("fiscal_printer_status_file_ok{port=\"COM1\"} 0\n")) << directory;
    EXPECT_THAT(text, Not(HasSubstr("fiscal_printer_receipt_state"))) << directory;
    EXPECT_THAT(text, Not(HasSubstr("fiscal_printer_receipt_cause"))) << directory;
    // In the third case the file exists and has a time, yet no time is written, since WriteReceipt
    // stops at the empty STATE.
    EXPECT_THAT(text, Not(HasSubstr("status_file_timestamp"))) << directory;
  }
}

TEST(MetricsTextTest, WhatThePrinterSaysWhenItIsNotReady) {
  struct Case {
    std::string name;
    PrinterReading reading;
    std::vector<std::string> samples;  // among the file's, without labels
  };
  // The first four readings each differ from Ready in one place: the first printer byte at 0 means
  // off-line, the second at 1 no paper, the third at 1 a mechanism fault, and the cash register's
  // third byte at 1 an open receipt.
  PrinterReading offLine = Ready();
  offLine.printer = {0, 0, 0};
  PrinterReading noPaper = Ready();
  noPaper.printer = {1, 1, 0};
  PrinterReading fault = Ready();
  fault.printer = {1, 0, 1};
  PrinterReading open = Ready();
  open.cashRegister = {0, 0, 1, 0};
  PrinterReading noRates = Ready();
  // The status queries were answered and only the rates failed, so reachable stays 1 while ready
  // turns 0 and the code is -21.
  noRates.rateFailure = LibraryFailure{.Command = "LBFSTRQ", .Code = -21};
  noRates.lastError = 7;
  const std::vector<Case> cases = {
      {"off-line", offLine, {"ready 0", "online 0", "paper 1", "mechanism_ok 1", "receipt_open 0"}},
      {"no paper", noPaper, {"ready 0", "online 1", "paper 0"}},
      {"mechanism fault", fault, {"ready 0", "mechanism_ok 0"}},
      {"receipt open", open, {"ready 0", "receipt_open 1", "paper 1"}},
      {"no rates", noRates, {"ready 0", "reachable 1", "library_code -21", "last_error 7"}},
  };
  for (const Case& c : cases) {
    const std::string text = MetricsText({"COM3", ""}, c.reading, std::nullopt, 5);
    for (const std::string& sample : c.samples) {
      // The label set goes in at the space: "ready 0" becomes fiscal_printer_ready{port="COM3"} 0.
      // The line feed at the end keeps a value such as 7 from matching 70.
      const std::string name = "fiscal_printer_" + sample.substr(0, sample.find(' '));
      EXPECT_THAT(text, HasSubstr(name + "{port=\"COM3\"}" + sample.substr(sample.find(' ')) + "\n")) << c.name;
    }
    EXPECT_THAT(text, Not(HasSubstr("receipt_state"))) << c.name;  // no directory named
  }
}

TEST(MetricsTextTest, ABusyOrUnreachablePrinterLeavesNoReadingThatCouldPassForFresh) {
  const LastReceipt receipt{"UNKNOWN", "UNFINISHED", 1766000000};
  PrinterReading busy;
  // The receipt is passed all the same, to show that a busy port suppresses it.
  busy.failure = LibraryFailure{.Command = "Port_Open", .Busy = true, .NotSent = NotSentBecause::RunWorking};
  EXPECT_EQ(Samples(MetricsText({"COM1", ""}, busy, receipt, 77)),
            (std::vector<std::string>{"fiscal_printer_busy{port=\"COM1\"} 1",
                                      "fiscal_printer_probe_timestamp_seconds{port=\"COM1\"} 77"}));

  PrinterReading unreachable;
  unreachable.failure = LibraryFailure{.Command = "Port_Open", .Code = -4};
  const std::vector<std::string> samples = Samples(MetricsText({"COM1", ""}, unreachable, receipt, 77));
  EXPECT_EQ(std::vector<std::string>(samples.begin(), samples.begin() + 4),
            (std::vector<std::string>{
                "fiscal_printer_busy{port=\"COM1\"} 0", "fiscal_printer_probe_timestamp_seconds{port=\"COM1\"} 77",
                "fiscal_printer_reachable{port=\"COM1\"} 0", "fiscal_printer_library_code{port=\"COM1\"} -4"}));
  // The directory's last receipt still counts: it does not come from the printer.
  EXPECT_EQ(samples[4], "fiscal_printer_status_file_ok{port=\"COM1\"} 1");
  // The states keep the order of StateTexts, NOT PRINTED first, so the series with 1 for this
  // UNKNOWN receipt comes after it.
  EXPECT_EQ(samples[5], "fiscal_printer_receipt_state{port=\"COM1\",state=\"NOT PRINTED\"} 0");
  // That is 22, the 28 of a ready printer less the six gauges that need its answer, from ready to
  // last_error.
  EXPECT_EQ(samples.size(), 4U + 1U + 3U + 13U + 1U);
}

TEST(MetricsTextTest, EveryStateAndCauseHasItsSeriesAndAnUnknownOneMatchesNone) {
  struct Case {
    LastReceipt receipt;
    std::vector<std::string> ones;
  };
  // The last row has a STATE and a CAUSE outside the known ones: its series are written, all 0,
  // and so is the file time. The third row has no STATE, so it gets neither series nor time.
  const std::vector<Case> cases = {
      {{"UNKNOWN", "NO ANSWER", 1}, {"state=\"UNKNOWN\"", "cause=\"NO ANSWER\""}},
      {{"NOT PRINTED", "NO PAPER", 1}, {"state=\"NOT PRINTED\"", "cause=\"NO PAPER\""}},
      {{"", "", std::nullopt}, {}},  // no STATUS.INI: nothing to match, and no time
      {{"LOST", "SOMETHING", 1}, {}},
  };
  for (const Case& c : cases) {
    const std::string text = MetricsText({"COM1", ""}, Ready(), c.receipt, 5);
    std::vector<std::string> ones;
    for (const std::string& sample : Samples(text)) {
      // fiscal_printer_receipt_open has the same prefix but is 0 for Ready, so it stays out of the
      // list.
      if (sample.starts_with("fiscal_printer_receipt_") && sample.ends_with("} 1")) {
        // Cuts out the last label: the text starts after the last comma, and the 4 stands for that
        // comma and the three characters of "} 1". A sample ending in ,state="UNKNOWN"} 1 leaves
        // state="UNKNOWN".
        ones.push_back(sample.substr(sample.rfind(',') + 1, sample.size() - sample.rfind(',') - 4));
      }
    }
    EXPECT_EQ(ones, c.ones) << c.receipt.State;
    EXPECT_EQ(text.find("status_file_timestamp") != std::string::npos, c.receipt.StatusFileTime.has_value());
  }
}

TEST(MetricsTextTest, LabelValuesAreEscapedAndAlwaysUtf8) {
  EXPECT_EQ(LabelValue("K2"), "K2");
  // The quote, the backslash and the line feed each become two characters, so 7 characters become
  // 10.
  EXPECT_EQ(LabelValue("a\"b\\c\nd"), "a\\\"b\\\\c\\nd");
  EXPECT_EQ(LabelValue("Kasa łódź"), "Kasa łódź");     // UTF-8, as a Linux command line has it
  // In Windows-1250 the letter ł is the byte 0xB3, which begins no UTF-8 sequence, so the text is
  // converted.
  EXPECT_EQ(LabelValue(W("Kasa łódź")), "Kasa łódź");  // Windows-1250, as a Windows command line has it
  // The two bytes would decode to 0, which fits in one byte, so they are read as two Windows-1250
  // characters.
  EXPECT_EQ(LabelValue("\xC0\x80"), "Ŕ€");             // an overlong form is no UTF-8
}

TEST(LastReceiptTest, TheStateCauseAndTimeOfTheDirectorysStatusFile) {
  ScratchDir work;
  EXPECT_EQ(ReadLastReceipt(work.Path()).State, "");
  EXPECT_FALSE(ReadLastReceipt(work.Path()).StatusFileTime);
  WriteBytes(work / "STATUS.INI",
             "[DRIVER STATUS]\r\nERROR=100\r\nCODE=17\r\n[RECEIPT]\r\nSTATE=UNKNOWN\r\nCAUSE=NO ANSWER\r\n");
  const auto written = std::chrono::system_clock::now();
  const LastReceipt receipt = ReadLastReceipt(work.Path());
  EXPECT_EQ(receipt.State, "UNKNOWN");
  EXPECT_EQ(receipt.Cause, "NO ANSWER");
  ASSERT_TRUE(receipt.StatusFileTime);
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(written.time_since_epoch()).count();
  // The five seconds allow for the delay between the write and the clock reading, and for a file
  // system with coarse timestamps.
  EXPECT_NEAR(static_cast<double>(*receipt.StatusFileTime), static_cast<double>(now), 5.0);
}

}  // namespace
