// fiscal-printer as a program at the till runs it, against the virtual printer that remembers its ports: what it
// tells of the printer, and how it clears a receipt left open so that no shop stays stuck on UNKNOWN.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_lock.h"
#include "platform/user_language.h"
#include "tests/json_reader.h"
#include "tests/remembering_printer.h"
#include "virtual_printer/port_memory.h"

namespace {

using ::testing::HasSubstr;

const std::string kPrinterTool = FISCAL_PRINTER_TOOL_NAME;

// The sample with its tax-exempt line at 0 %: the old command set has no slot for ZW.
std::string WithoutTaxExemption(std::string job) {
  // 6 is the length of "VAT=ZW". Only the first such line is changed, and a job without one comes
  // back as it was.
  if (const size_t at = job.find("VAT=ZW"); at != std::string::npos) job.replace(at, 6, "VAT=0");
  return job;
}

class PrinterToolTest : public RememberingPrinterTest {
 protected:
  // Runs fiscal-printer in the working directory; it never sends what only a receipt may send, nor asks the
  // library for a notice that waits for a click.
  DriverRun PrinterTool(const std::vector<std::string>& arguments) const {
    DriverRun run = fixture.RunProgram(kPrinterTool, arguments);
    for (std::string* text : {&run.Stdout, &run.Stderr}) {  // Windows writes its text with CR LF
      text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
    }
    // Checked on each run of the tool, so every test here also guards this rule. The entries are
    // prefixes: "LBTREXIT_A({1," catches the exit that closes a receipt, while the same call with
    // mode 0, the old command set's cancel, stays allowed.
    for (const char* forbidden : {"LBTRSHDR", "LBTRSLN", "O_LBTRSLN", "LBTRXEND1", "LBTREXIT_A({1,", "ErrorMessage"}) {
      EXPECT_FALSE(AnyCallStartsWith(run.Calls, forbidden)) << forbidden;
    }
    return run;
  }

  // A receipt killed at its second line: the printer holds it open and STATUS.INI says UNKNOWN.
  void KillAReceiptMidWay() {
    // The second line call is the one that kills, so the header and one line have gone out and the
    // end has not.
    Tool({"fault", "LBTRSLN", "--call", "2", "--kill"});
    EXPECT_EQ(fixture.Run({"1"}).ExitCode, kKilledExitCode);
    // A failing ASSERT leaves only this helper, not the test that called it; the test then goes on
    // and fails at its own checks.
    ASSERT_EQ(fixture.Get("STATUS.INI"), UnfinishedStatus(kUnknown));
    ASSERT_TRUE(Printer().ReceiptOpen());
  }

  // A receipt whose end's answer was lost (the printer registered it), sent in the old command set or today's.
  void LoseTheEndsAnswer(bool old = false) {
    Tool({"fault", old ? "LBTREXIT_A" : "LBTRXEND1", "--lost"});
    if (old) fixture.Put("PARAGON.INI", WithoutTaxExemption(fixture.Get("PARAGON.INI")));
    fixture.Run(old ? std::vector<std::string>{"1", "s"} : std::vector<std::string>{"1"});
  }
};

// One member as the tool's JSON spells it, with a single blank after the colon. The value is
// pasted as it is, so a text must bring its own quotes.
std::string Json(const std::string& key, const std::string& value) { return "\"" + key + "\": " + value; }

// Exit code 1 means the printer answered and cannot take a receipt, 2 that it was not reached at
// all. Each case names the members that tell its reason apart from the others: off-line still
// reports paper, and no paper still reports online.
TEST_F(PrinterToolTest, StatusTellsWhetherThePrinterCanTakeAReceiptAndWhyNot) {
  struct Case {
    std::string name;
    std::vector<std::string> setUp;  // virtual-printer commands
    std::string port;
    int exitCode;
    std::vector<std::string> json;  // members the document must hold
  };
  const std::vector<Case> cases = {
      {"fresh",
       {},
       "1",
       0,
       {Json("ready", "true"), Json("receiptOpen", "false"), Json("message", "\"ready for a receipt\"")}},
      {"off-line", {"online", "off"}, "1", 1, {Json("ready", "false"), Json("online", "false"), Json("paper", "true")}},
      {"no paper", {"paper", "off"}, "1", 1, {Json("ready", "false"), Json("online", "true"), Json("paper", "false")}},
      {"mechanism fault", {"mechanism", "fault"}, "1", 1, {Json("ready", "false"), Json("mechanism", "false")}},
      {"receipt open", {"open"}, "1", 1, {Json("ready", "false"), Json("receiptOpen", "true")}},
      {"port text refused", {}, "0", 2, {Json("reachable", "false"), Json("libraryCode", "-4")}},
  };
  for (const Case& c : cases) {
    // The virtual printer remembers its state between programs, so without the reset one case's
    // missing paper or open receipt would show up in the next.
    Tool({"reset"});
    if (!c.setUp.empty()) Tool(c.setUp);
    const DriverRun run = PrinterTool({"--port", c.port, "status", "--json"});
    EXPECT_EQ(run.ExitCode, c.exitCode) << c.name << "\n" << run.Stdout;
    EXPECT_THAT(run.Stdout, HasSubstr(Json("port", "\"COM" + c.port + "\""))) << c.name;
    for (const std::string& member : c.json) EXPECT_THAT(run.Stdout, HasSubstr(member)) << c.name;
  }
  Tool({"reset"});
  // The lock is held by the test process until the test ends. The tool is then run without --port
  // and still fails, which also shows that COM1 is its default port.
  virtual_printer::PortMemory holder(state.Path(), "COM1");  // another program has the port
  ASSERT_TRUE(holder.Lock());
  const DriverRun held = PrinterTool({"status"});
  EXPECT_EQ(held.ExitCode, 2);
  // The same code as for the refused port text "0"; here the message is checked as well.
  EXPECT_THAT(held.Stdout, HasSubstr("Port_Open failed with -4 (Błąd CreateFile (port))"));
}

TEST_F(PrinterToolTest, StatusOfAPrinterWithAReceiptOpenAsOneJsonDocument) {
  Tool({"open"});
  const DriverRun run = PrinterTool({"status", "--json"});
  EXPECT_EQ(run.ExitCode, 1);
  // Compared as a whole, so the order of the members, the indentation and the final line feed are
  // part of what is fixed. Online, paper and mechanism are all true here: the open receipt alone
  // makes ready false, and since it is no failure, lastError and libraryCode stay 0.
  EXPECT_EQ(run.Stdout,
            "{\n"
            "  \"port\": \"COM1\",\n"
            "  \"busy\": false,\n"
            "  \"reachable\": true,\n"
            "  \"ready\": false,\n"
            "  \"online\": true,\n"
            "  \"paper\": true,\n"
            "  \"mechanism\": true,\n"
            "  \"receiptOpen\": true,\n"
            "  \"rates\": [\n"
            "    \"23.00\",\n"
            "    \"08.00\",\n"
            "    \"05.00\",\n"
            "    \"00.00\",\n"
            "    \"**.**\",\n"
            "    \"**.**\",\n"
            "    \"100.00\"\n"
            "  ],\n"
            "  \"lastError\": 0,\n"
            "  \"libraryCode\": 0,\n"
            "  \"message\": \"not ready: a receipt is open\"\n"
            "}\n");
  EXPECT_TRUE(Printer().ReceiptOpen());  // looking changes nothing
}

TEST_F(PrinterToolTest, StatusReplacesATextfileForAMetricsCollectorAndSaysNothingElse) {
  Tool({"open"});
  fixture.Run({"1"});  // RECEIPT OPEN: nothing sent
  const std::string file = state / "fiscal-printer-COM1.prom";
  WriteBytes(file, "an older file\n");
  DriverRun run = PrinterTool({"status", "--textfile", file, "--till", "K2", "--directory", fixture.WorkDir()});
  EXPECT_EQ(run.ExitCode, 1) << run.Stderr;
  EXPECT_EQ(run.Stdout, "");
  const std::string text = ReadBytes(file).value_or("");
  for (const char* sample : {"fiscal_printer_busy{port=\"COM1\",till=\"K2\"} 0\n",
                             "fiscal_printer_receipt_open{port=\"COM1\",till=\"K2\"} 1\n",
                             "fiscal_printer_ready{port=\"COM1\",till=\"K2\"} 0\n",
                             "fiscal_printer_receipt_state{port=\"COM1\",till=\"K2\",state=\"NOT PRINTED\"} 1\n",
                             "fiscal_printer_receipt_cause{port=\"COM1\",till=\"K2\",cause=\"RECEIPT OPEN\"} 1\n"}) {
    EXPECT_THAT(text, HasSubstr(sample));
  }
  EXPECT_THAT(text, ::testing::Not(HasSubstr("\r")));  // the collectors read LF lines, on Windows too
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

  run = PrinterTool({"status", "--textfile", state / "no-such-folder/printer.prom"});
  EXPECT_EQ(run.ExitCode, 3);
  EXPECT_THAT(run.Stderr, HasSubstr("printer.prom"));
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{"status", "--till", "K2"},
                                                std::vector<std::string>{"status", "--json", "--textfile", file}}) {
    EXPECT_EQ(PrinterTool(wrong).ExitCode, 3) << wrong.back();
  }
  EXPECT_EQ(ReadBytes(file), text);
}

// status --directory tells the working directory's last receipt too, and says when there is none to read.
TEST_F(PrinterToolTest, StatusOfADirectoryTellsItsLastReceiptOrThatThereIsNone) {
  fixture.Run({"1"});
  const ::Json json = ReadJson(PrinterTool({"status", "--json", "--directory", fixture.WorkDir()}).Stdout);
  EXPECT_TRUE(json["lastReceipt"]["statusFileOk"].boolean);
  EXPECT_EQ(json["lastReceipt"]["state"].text, "PRINTED");
  EXPECT_EQ(json["lastReceipt"]["cause"].text, "NONE");
  const std::string missing = fixture.WorkDir() + "/gone";
  const ::Json none = ReadJson(PrinterTool({"status", "--json", "--directory", missing}).Stdout);
  EXPECT_FALSE(none["lastReceipt"]["statusFileOk"].boolean);
  EXPECT_EQ(none["lastReceipt"]["state"].type, ::Json::Type::Null);
  EXPECT_THAT(PrinterTool({"status", "--directory", missing}).Stdout,
              HasSubstr("Last receipt: no readable STATUS.INI with a [RECEIPT] STATE in " + missing + "\n"));
  EXPECT_THAT(PrinterTool({"status", "--directory", fixture.WorkDir()}).Stdout,
              HasSubstr("Last receipt: STATE=PRINTED, CAUSE=NONE\n"));
  // The directory's printer is asked in the command set its last receipt was sent with, and no other.
  EXPECT_EQ(PrinterTool({"--old", "status", "--directory", fixture.WorkDir()}).ExitCode, 3);
  fixture.Put("PARAGON.INI", WithoutTaxExemption(fixture.Get("PARAGON.INI")));
  fixture.Run({"1", "s"});
  const DriverRun old = PrinterTool({"status", "--directory", fixture.WorkDir()});
  EXPECT_TRUE(AnyCallStartsWith(old.Calls, "O_LBFSTRQ")) << ::testing::PrintToString(old.Calls);
  EXPECT_FALSE(AnyCallStartsWith(old.Calls, "LBFSTRQ"));
}

// A working directory with a folder named like a Windows device is refused on every system, since a till's folders
// must work on Windows: nothing is asked, read or written. Where the system lets the folder be made, it holds a receipt
// that resolve would otherwise settle.
TEST_F(PrinterToolTest, AWorkingDirectoryNamedLikeAWindowsDeviceIsRefused) {
  const std::string unknown = UnfinishedStatus(kUnknown);
  struct Case {
    std::string folder;  // under the working directory
    std::string device;  // the part refused
  };
  for (const Case& each : std::vector<Case>{{"COM1", "COM1"},
                                            {"com3.kasa/sklep", "com3.kasa"},
                                            {"Sklep/NUL", "NUL"},
                                            {"lpt9", "lpt9"},
                                            {"AUX.txt", "AUX.txt"}}) {
    SCOPED_TRACE(each.folder);
    const std::string directory = fixture.File(each.folder);
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    const bool made = std::filesystem::is_directory(directory, ignored);  // Windows makes none of a device's name
    if (made) WriteBytes(directory + "/STATUS.INI", unknown);
    const std::string textfile = fixture.File("printer.prom");
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"resolve", directory},
                                               {"resolve", directory, "--json"},
                                               {"resolve", directory, "--printed"},
                                               {"status", "--directory", directory},
                                               {"status", "--json", "--directory", directory},
                                               {"status", "--textfile", textfile, "--directory", directory}}) {
      SCOPED_TRACE(::testing::PrintToString(arguments));
      const DriverRun run = PrinterTool(arguments);
      EXPECT_EQ(run.ExitCode, 3);
      EXPECT_TRUE(run.Calls.empty()) << ::testing::PrintToString(run.Calls);
      const std::string said = arguments.back() == "--json" ? ReadJson(run.Stdout)["outcome"].text : run.Stderr;
      if (arguments.back() == "--json") {
        EXPECT_EQ(said, "refused");
      } else {
        EXPECT_THAT(said, HasSubstr("cannot use " + directory + " as a working directory: " + each.device +
                                    " is the name of a device on Windows"));
        EXPECT_THAT(said, HasSubstr("a till's folders must work on Windows"));
      }
    }
    EXPECT_FALSE(std::filesystem::exists(textfile));
    if (made) {
      EXPECT_EQ(ReadBytes(directory + "/STATUS.INI"), unknown);
    }
  }
}

TEST_F(PrinterToolTest, CancelOpenClearsOnlyAReceiptThePrinterHoldsAndSaysWhatItDid) {
  // With nothing open the command succeeds and cancels nothing; the count of 2 further down
  // depends on that.
  DriverRun run = PrinterTool({"cancel-open"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Stdout, "no receipt was open\n");

  // Both command sets must clear the receipt, each by its own cancel call.
  for (const std::vector<std::string>& commandSet : {std::vector<std::string>{}, std::vector<std::string>{"--old"}}) {
    Tool({"open"});
    std::vector<std::string> arguments = commandSet;
    arguments.emplace_back("cancel-open");
    run = PrinterTool(arguments);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Stdout, "cancelled an open receipt: it is not registered\n");
    EXPECT_FALSE(Printer().ReceiptOpen());
  }
  // One cancel for each command set, none for the first call.
  EXPECT_EQ(Printer().CancelledReceipts, 2);

  Tool({"open"});
  // Without --old the tool cancels through LBTREXITCAN, so the fault is set on that entry. A
  // refusal must leave the receipt open and neither cancelled nor completed.
  Tool({"fault", "LBTREXITCAN", "--reject", "29"});
  run = PrinterTool({"cancel-open"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_THAT(run.Stderr, HasSubstr("refused to cancel"));
  EXPECT_TRUE(Printer().ReceiptOpen());
  EXPECT_EQ(Printer().CompletedReceipts, 0);
}

// "RESOLVED=..." as resolve adds it.
std::string Resolved(const std::string& how) { return "RESOLVED=" + how + "\r\n"; }

TEST_F(PrinterToolTest, ResolveCancelsAReceiptKilledMidWaySoThatItCanBeSentAgain) {
  KillAReceiptMidWay();
  const DriverRun run = PrinterTool({"resolve"});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_THAT(run.Stdout, HasSubstr("STATE=NOT PRINTED"));
  // Only STATE changes, and RESOLVED tells how.
  const std::string resolved = UnfinishedStatus(kNotPrinted.AfterHeader()) + Resolved("CANCELLED");
  // The whole file is compared, so the other keys must survive resolve byte for byte.
  EXPECT_EQ(fixture.Get("STATUS.INI"), resolved);
  EXPECT_FALSE(Printer().ReceiptOpen());
  EXPECT_EQ(Printer().CompletedReceipts, 0);
  EXPECT_EQ(Printer().CancelledReceipts, 1);

  // A second resolve finds NOT PRINTED and succeeds without adding another RESOLVED line.
  EXPECT_EQ(PrinterTool({"resolve"}).ExitCode, 0);  // nothing left to do
  EXPECT_EQ(fixture.Get("STATUS.INI"), resolved);
  fixture.Run({"1"});  // sent again
  EXPECT_EQ(fixture.Get("STATUS.INI"), Status(kPrinted, "NONE", "Operacja poprawna", 0));
  // The count was 0 after the cancel, so the job sent twice was registered once.
  EXPECT_EQ(Printer().CompletedReceipts, 1);
}

// Every way resolve can find the printer and the status file: whether the run sent the end, whether the printer
// holds a receipt open, and what became of the cancel. NOT PRINTED only where nothing can be registered.
TEST_F(PrinterToolTest, ResolveDecidesByWhatThePrinterHoldsAndWhetherTheEndWasSent) {
  enum class End { NotSent, Sent, Unrecorded };
  struct Case {
    std::string name;
    End end;
    bool open;
    std::vector<std::string> fault;  // for the tool's own calls; "CANCEL" stands for the command set's cancel
    int exitCode;
    std::string resolved;  // RESOLVED written with STATE=NOT PRINTED; empty: STATUS.INI unchanged
  };
  const std::vector<Case> cases = {
      {"nothing open, end never sent", End::NotSent, false, {}, 0, "END NOT SENT"},
      {"nothing open, end sent", End::Sent, false, {}, 1, ""},
      {"nothing open, a file of an older driver", End::Unrecorded, false, {}, 1, ""},
      {"open, end never sent, cancel taken", End::NotSent, true, {}, 0, "CANCELLED"},
      {"open, end sent, cancel taken", End::Sent, true, {}, 0, "CANCELLED"},
      {"open, cancel refused", End::NotSent, true, {"CANCEL", "--reject", "29"}, 5, ""},
      {"open, end sent, cancel refused", End::Sent, true, {"CANCEL", "--reject", "29"}, 5, ""},
      {"open, the cancel's answer lost", End::Sent, true, {"CANCEL", "--lost"}, 0, "CANCELLED"},
      {"open, no answer after the cancel",
       End::NotSent,
       true,
       {"GetStatus_CashRegister", "--call", "2", "--timeout"},
       2,
       ""},
      {"the printer does not answer", End::NotSent, false, {"GetStatus_CashRegister", "--timeout"}, 2, ""},
  };
  for (const bool old : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (old ? ", old command set" : ""));
      Tool({"reset"});
      if (c.open) Tool({"open"});
      if (!c.fault.empty()) {
        std::vector<std::string> fault = {"fault",
                                          c.fault[0] == "CANCEL" ? (old ? "LBTREXIT_A" : "LBTREXITCAN") : c.fault[0]};
        fault.insert(fault.end(), c.fault.begin() + 1, c.fault.end());
        Tool(fault);
      }
      std::string unknown = Status(c.end == End::Sent ? kUnknown.AfterEnd() : kUnknown, "NO ANSWER",
                                   W("Brak odpowiedzi drukarki (wyłączona, off line) ?"), 100);
      if (old) unknown = InOldSet(unknown);
      if (c.end == End::Unrecorded) unknown = unknown.substr(0, unknown.find("END="));
      fixture.Put("STATUS.INI", unknown);
      const DriverRun run =
          PrinterTool(old ? std::vector<std::string>{"--old", "resolve"} : std::vector<std::string>{"resolve"});
      EXPECT_EQ(run.ExitCode, c.exitCode) << run.Stdout << run.Stderr;
      std::string expected = unknown;
      if (!c.resolved.empty()) {
        expected.replace(expected.find("STATE=UNKNOWN"), 13, "STATE=NOT PRINTED");
        expected += Resolved(c.resolved);
      }
      EXPECT_EQ(fixture.Get("STATUS.INI"), expected);
      // After a cancel whose outcome the printer never told, it holds none (the virtual printer took it).
      EXPECT_EQ(Printer().ReceiptOpen(), c.open && c.resolved.empty() && c.exitCode != 2);
      EXPECT_EQ(Printer().CompletedReceipts, 0);
    }
  }
}

// Receipts whose end never left the till: each is settled by program, and the receipt sent again prints once.
TEST_F(PrinterToolTest, ResolveSettlesEveryReceiptWhoseEndNeverLeftTheTill) {
  struct Case {
    std::string name;
    std::vector<std::vector<std::string>> faults;
    std::vector<std::string> arguments;
    std::string resolved;
  };
  // RESOLVED shows how far the receipt got: stopped at the header, the printer holds nothing and
  // END NOT SENT settles it; stopped at a line or just as the end goes out, the printer still
  // holds the receipt and it has to be cancelled.
  const std::vector<Case> cases = {
      {"killed at the header", {{"fault", "LBTRSHDR", "--kill"}}, {"1"}, "END NOT SENT"},
      {"killed at the header, old command set", {{"fault", "LBTRSHDR", "--kill"}}, {"1", "s"}, "END NOT SENT"},
      {"no answer to the header", {{"fault", "LBTRSHDR", "--timeout"}}, {"1"}, "END NOT SENT"},
      {"the header failing with -1, the cancel refused",
       {{"fault", "LBTRSHDR", "--result", "-1"}, {"fault", "LBTREXITCAN", "--reject", "29"}},
       {"1"},
       "END NOT SENT"},
      {"killed at line 3", {{"fault", "LBTRSLN", "--call", "3", "--kill"}}, {"1"}, "CANCELLED"},
      {"killed as the end goes out", {{"fault", "LBTRXEND1", "--kill"}}, {"1"}, "CANCELLED"},
      {"killed as the end goes out, old command set", {{"fault", "LBTREXIT_A", "--kill"}}, {"1", "s"}, "CANCELLED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tool({"reset"});
    for (const auto& fault : c.faults) Tool(fault);
    // The old command set is the run with the second argument "s"; resolve must then be given
    // --old.
    const bool old = c.arguments.size() > 1;
    if (old) fixture.Put("PARAGON.INI", WithoutTaxExemption(fixture.Get("PARAGON.INI")));
    fixture.Run(c.arguments);
    // Resolve acts only on UNKNOWN, so with another state the checks below would say nothing about
    // it.
    ASSERT_THAT(fixture.Get("STATUS.INI"), HasSubstr("STATE=UNKNOWN\r\n"));
    const DriverRun run =
        PrinterTool(old ? std::vector<std::string>{"--old", "resolve"} : std::vector<std::string>{"resolve"});
    EXPECT_EQ(run.ExitCode, 0) << run.Stdout << run.Stderr;
    // RESOLVED must be the last line; the CR LF in front makes sure it begins a line of its own.
    EXPECT_THAT(fixture.Get("STATUS.INI"), ::testing::EndsWith("\r\n" + Resolved(c.resolved)));
    EXPECT_THAT(fixture.Get("STATUS.INI"), HasSubstr("STATE=NOT PRINTED\r\n"));
    EXPECT_FALSE(Printer().ReceiptOpen());
    EXPECT_EQ(Printer().CompletedReceipts, 0);
    fixture.Run(c.arguments);  // sent again: printed once
    EXPECT_THAT(fixture.Get("STATUS.INI"), HasSubstr("STATE=PRINTED\r\n"));
    // The first attempt left the count at 0, so 1 means that the customer's receipt was registered
    // exactly once.
    EXPECT_EQ(Printer().CompletedReceipts, 1);
  }
}

// The end's answer lost: the printer registered the receipt, and only the paper can tell. Resolve says what to
// look for, and the person's verdict is recorded in one command.
TEST_F(PrinterToolTest, APersonSettlesAReceiptWhoseEndMayHaveReachedThePrinter) {
  for (const bool old : {false, true}) {
    SCOPED_TRACE(old ? "old command set" : "new command set");
    Tool({"reset"});
    LoseTheEndsAnswer(old);
    const std::string unknown = fixture.Get("STATUS.INI");
    ASSERT_THAT(unknown, HasSubstr("STATE=UNKNOWN\r\n"));
    // STATUS.INI names the command set: resolve takes it from there, --old or not.
    const std::vector<std::string> resolve = {"resolve"};
    const DriverRun run = PrinterTool(resolve);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_THAT(run.Stdout, HasSubstr("Look for THIS receipt, never simply for one with this total"));
    EXPECT_THAT(run.Stdout, HasSubstr(old ? "identifier: none: the old command set prints none\n"
                                          : "identifier: 000123 (printed with the receipt's end)\n"));
    EXPECT_THAT(run.Stdout, HasSubstr("total: 15.50\n  lines: 3\n    Masło  2.000 x 4.50 = 9.00\n"));
    EXPECT_THAT(run.Stdout, HasSubstr("end sent: at about "));
    EXPECT_THAT(run.Stdout, HasSubstr(old ? "THIS receipt is the last receipt on the paper with these 3 lines, printed "
                                          : "THIS receipt is the last receipt on the paper with these 3 lines (and the "
                                            "identifier 000123, when it is printed to its end), printed "));
    EXPECT_THAT(run.Stdout, HasSubstr("It is marked as cancelled, or no receipt printed in those minutes shows these "
                                      "lines"));
    EXPECT_THAT(run.Stdout,
                HasSubstr("Anything else is a doubt, never decided from the paper: the paper was torn off"));
    EXPECT_THAT(run.Stdout,
                HasSubstr(std::string("fiscal-printer --port 1") + (old ? " --old" : "") + " resolve --printed\n"));
    // A command set the receipt was not sent with is refused.
    if (!old) {
      EXPECT_EQ(PrinterTool({"--old", "resolve"}).ExitCode, 3);
    }
    EXPECT_EQ(fixture.Get("STATUS.INI"), unknown);
    EXPECT_EQ(Printer().CompletedReceipts, 1);
    EXPECT_THAT(Roll(), HasSubstr("SUMA PLN                           15.50\n"));

    std::vector<std::string> printed = resolve;
    printed.emplace_back("--printed");
    const DriverRun verdict = PrinterTool(printed);
    EXPECT_EQ(verdict.ExitCode, 0) << verdict.Stderr;
    std::string expected = unknown;
    expected.replace(expected.find("STATE=UNKNOWN"), 13, "STATE=PRINTED");
    EXPECT_EQ(fixture.Get("STATUS.INI"), expected + Resolved("PERSON"));
    // A receipt no longer UNKNOWN takes no verdict, either way.
    EXPECT_EQ(PrinterTool(printed).ExitCode, 3);
    EXPECT_EQ(PrinterTool({"resolve", "--not-printed"}).ExitCode, 3);
    EXPECT_EQ(fixture.Get("STATUS.INI"), expected + Resolved("PERSON"));
  }
  Tool({"online", "off"});
  fixture.Run({"1"});  // NOT PRINTED, OFF-LINE
  const std::string notPrinted = fixture.Get("STATUS.INI");
  EXPECT_EQ(PrinterTool({"resolve", "--printed"}).ExitCode, 3);
  EXPECT_EQ(fixture.Get("STATUS.INI"), notPrinted);
}

TEST_F(PrinterToolTest, AVerdictIsRefusedWhileTheReceiptIsOpenOrNamedOnAnotherPort) {
  KillAReceiptMidWay();
  const std::string unknown = fixture.Get("STATUS.INI");
  const DriverRun open = PrinterTool({"resolve", "--not-printed"});
  EXPECT_EQ(open.ExitCode, 5);
  EXPECT_THAT(open.Stderr, HasSubstr("the printer holds a receipt open"));
  EXPECT_EQ(PrinterTool({"--port", "2", "resolve", "--printed"}).ExitCode, 3);
  EXPECT_EQ(PrinterTool({"resolve", "--printed", "--not-printed"}).ExitCode, 3);
  EXPECT_EQ(fixture.Get("STATUS.INI"), unknown);
  EXPECT_TRUE(Printer().ReceiptOpen());
}

// A person's verdict from the paper whenever it is safe: PRINTED needs no printer (the paper proves it), NOT PRINTED
// the printer's word that nothing of the receipt is open.
TEST_F(PrinterToolTest, APrintedVerdictNeedsNoPrinterAndANotPrintedOneWaitsForItsWord) {
  LoseTheEndsAnswer();
  const std::string unknown = fixture.Get("STATUS.INI");
  ASSERT_THAT(unknown, HasSubstr("STATE=UNKNOWN\r\n"));

  Tool({"fault", "GetStatus_CashRegister", "--timeout"});  // the printer does not answer
  const DriverRun notPrinted = PrinterTool({"resolve", "--not-printed"});
  EXPECT_EQ(notPrinted.ExitCode, 2);
  EXPECT_THAT(notPrinted.Stderr, HasSubstr("needs the printer's word that it holds nothing of the receipt open"));
  EXPECT_EQ(fixture.Get("STATUS.INI"), unknown);

  Tool({"fault", "GetStatus_CashRegister", "--timeout"});
  const DriverRun printed = PrinterTool({"resolve", "--printed"});
  EXPECT_EQ(printed.ExitCode, 0) << printed.Stderr;
  EXPECT_THAT(printed.Stdout, HasSubstr("The printer could not be asked whether it holds the receipt open"));
  std::string expected = unknown;
  expected.replace(expected.find("STATE=UNKNOWN"), 13, "STATE=PRINTED");
  EXPECT_EQ(fixture.Get("STATUS.INI"), expected + Resolved("PERSON"));
}

// resolve --json gives a program what to show the person and what comes next.
TEST_F(PrinterToolTest, ResolveTellsAProgramWhatItDidWhatComesNextAndWhatToLookFor) {
  for (const bool old : {false, true}) {
    SCOPED_TRACE(old ? "old command set" : "new command set");
    Tool({"reset"});
    LoseTheEndsAnswer(old);
    const DriverRun run = PrinterTool({"resolve", "--json"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Stderr, "");
    const ::Json json = ReadJson(run.Stdout);
    EXPECT_EQ(json["outcome"].text, "person settles");
    EXPECT_EQ(json["next"].text, "person settles");
    EXPECT_EQ(json["exitCode"].number, 1);
    EXPECT_EQ(json["commandSet"].text, old ? "OLD" : "NEW");
    EXPECT_EQ(json["state"].text, "UNKNOWN");
    EXPECT_EQ(json["resolved"].type, ::Json::Type::Null);
    const ::Json& look = json["lookFor"];
    EXPECT_TRUE(look["jobFileIsThisReceipts"].boolean);
    EXPECT_EQ(look["total"].text, "15.50");
    EXPECT_EQ(look["lines"].number, 3);
    if (old) {
      EXPECT_EQ(look["identifier"].type, ::Json::Type::Null);
      EXPECT_EQ(look["noIdentifier"].text, "old command set");
    } else {
      EXPECT_EQ(look["identifier"].text, "000123");
    }
    EXPECT_EQ(look["matchBy"].items.size(), old ? 3u : 4u);
    EXPECT_EQ(json["commands"]["printed"].text,
              std::string("fiscal-printer --port 1") + (old ? " --old" : "") + " resolve --printed");
  }
  Tool({"reset"});
  KillAReceiptMidWay();
  const ::Json cancelled = ReadJson(PrinterTool({"resolve", "--json"}).Stdout);
  EXPECT_EQ(cancelled["outcome"].text, "cancelled");
  EXPECT_EQ(cancelled["next"].text, "send again");
  EXPECT_EQ(cancelled["state"].text, "NOT PRINTED");
  EXPECT_EQ(cancelled["resolved"].text, "CANCELLED");
}

// A person at a Polish till reads resolve in Polish; a program reads the same JSON in any language.
TEST_F(PrinterToolTest, ResolveSpeaksPolishToAPersonAndTheSameJsonToAProgram) {
  LoseTheEndsAnswer();
  const std::string english = PrinterTool({"resolve", "--json"}).Stdout;
  const EnvironmentVariable polish(kLanguageVariable, "pl");
  const DriverRun run = PrinterTool({"resolve"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_THAT(run.Stdout, HasSubstr("drukarka nie ma otwartego paragonu, a sterownik wysłał zakończenie paragonu"));
  EXPECT_THAT(run.Stdout, HasSubstr("identyfikator: 000123 (drukowany przy zakończeniu paragonu)\n"));
  EXPECT_THAT(run.Stdout, HasSubstr("Zapisz to poleceniem\n    fiscal-printer --port 1 resolve --printed\n"));
  EXPECT_THAT(run.Stdout, HasSubstr("    Masło  2.000 x 4.50 = 9.00\n"));
  EXPECT_EQ(PrinterTool({"resolve", "--json"}).Stdout, english);
  EXPECT_THAT(PrinterTool({"resolve", "--bogus"}).Stderr, HasSubstr("ten argument nie był oczekiwany: --bogus"));
}

// A job file that begins with a byte-order mark hides its [HEADER]: resolve says so rather than that COMMENT 1 is
// too short.
TEST_F(PrinterToolTest, ResolveSaysWhyTheEndCarriedNoIdentifier) {
  fixture.Put("PARAGON.INI", "\xEF\xBB\xBF" + fixture.Get("PARAGON.INI"));
  LoseTheEndsAnswer();
  const DriverRun run = PrinterTool({"resolve"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_THAT(run.Stdout, HasSubstr("identifier: none: PARAGON.INI begins with a byte-order mark, which hides its "
                                    "first section [HEADER]"));
}

TEST_F(PrinterToolTest, ResolveTouchesNothingItMustNot) {
  struct Case {
    std::string name;
    std::vector<std::string> arguments;
    int exitCode;
  };
  // A receipt printed, and one not printed: nothing to do.
  fixture.Run({"1"});
  // STATUS.INI says PRINTED, so there is nothing to settle and resolve succeeds.
  EXPECT_EQ(PrinterTool({"resolve"}).ExitCode, 0);
  Tool({"online", "off"});
  fixture.Run({"1"});
  // Names the directory as an argument instead of using the working directory. The printer is
  // off-line, yet the exit code is 0, since a receipt that is NOT PRINTED needs no settling.
  EXPECT_EQ(PrinterTool({"resolve", fixture.WorkDir()}).ExitCode, 0);
  // The printer must take a receipt again, or the one killed next would never be opened.
  Tool({"online", "on"});

  KillAReceiptMidWay();
  const std::string unknown = fixture.Get("STATUS.INI");
  {
    // Holds the lock in this block only, so that the calls after it meet a free directory. While
    // it is held, resolve gives up with 4 before it makes any call to the printer.
    const ExclusiveFileLock run(fixture.File("DRIVER.LCK"));  // a run works in the directory
    const DriverRun busy = PrinterTool({"resolve"});
    EXPECT_EQ(busy.ExitCode, 4);
    EXPECT_TRUE(busy.Calls.empty());
  }
  {
    // The directory is free now, but COM1 is taken: resolve reaches the printer step and ends with
    // 2, and the file must still say UNKNOWN.
    virtual_printer::PortMemory holder(state.Path(), "COM1");  // the printer cannot be asked
    ASSERT_TRUE(holder.Lock());
    EXPECT_EQ(PrinterTool({"resolve"}).ExitCode, 2);
  }
  // The receipt was opened on COM1: another printer says nothing about it.
  const DriverRun elsewhere = PrinterTool({"--port", "2", "resolve"});
  EXPECT_EQ(elsewhere.ExitCode, 3);
  EXPECT_THAT(elsewhere.Stderr, HasSubstr("opened on COM1"));
  // The port is compared with the one in STATUS.INI before the library is used, so the second
  // printer is not even asked.
  EXPECT_TRUE(elsewhere.Calls.empty());
  // Covers the three attempts above together: busy directory, busy port and wrong port all leave
  // the file as it was.
  EXPECT_EQ(fixture.Get("STATUS.INI"), unknown);
  EXPECT_TRUE(Printer().ReceiptOpen());

  // Without STATUS.INI resolve cannot know which receipt is meant, so it must not cancel the open
  // one just because the printer holds it.
  std::filesystem::remove(fixture.File("STATUS.INI"));
  EXPECT_EQ(PrinterTool({"resolve"}).ExitCode, 3);
  EXPECT_EQ(PrinterTool({"resolve", fixture.File("no-such-directory")}).ExitCode, 3);
  EXPECT_EQ(PrinterTool({"frobnicate"}).ExitCode, 3);
  EXPECT_EQ(PrinterTool({}).ExitCode, 3);
  // After all the refusals the receipt killed above is still open: none of them reached it.
  EXPECT_TRUE(Printer().ReceiptOpen());
}

}  // namespace
