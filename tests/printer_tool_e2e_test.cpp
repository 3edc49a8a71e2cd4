// fiscal-printer as a program at the till runs it, against the virtual printer that remembers its ports: what it
// tells of the printer, and how it clears a receipt left open so that no shop stays stuck on UNKNOWN.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_lock.h"
#include "tests/remembering_printer.h"
#include "virtual_printer/port_memory.h"

namespace {

using ::testing::HasSubstr;

const std::string kPrinterTool = FISCAL_PRINTER_TOOL_NAME;

class PrinterToolTest : public RememberingPrinterTest {
 protected:
  // Runs fiscal-printer in the working directory; it never sends what only a receipt may send, nor asks the
  // library for a notice that waits for a click.
  DriverRun PrinterTool(const std::vector<std::string>& arguments) const {
    DriverRun run = fixture.RunProgram(kPrinterTool, arguments);
    for (std::string* text : {&run.Stdout, &run.Stderr}) {  // Windows writes its text with CR LF
      text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
    }
    for (const char* forbidden : {"LBTRSHDR", "LBTRSLN", "O_LBTRSLN", "LBTRXEND1", "LBTREXIT_A({1,", "ErrorMessage"}) {
      EXPECT_FALSE(AnyCallStartsWith(run.Calls, forbidden)) << forbidden;
    }
    return run;
  }

  // A receipt killed at its second line: the printer holds it open and STATUS.INI says UNKNOWN.
  void KillAReceiptMidWay() {
    Tool({"fault", "LBTRSLN", "--call", "2", "--kill"});
    EXPECT_EQ(fixture.Run({"1"}).ExitCode, kKilledExitCode);
    ASSERT_EQ(fixture.Get("STATUS.INI"), UnfinishedStatus(kUnknown));
    ASSERT_TRUE(Printer().ReceiptOpen());
  }
};

std::string Json(const std::string& key, const std::string& value) { return "\"" + key + "\": " + value; }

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
    Tool({"reset"});
    if (!c.setUp.empty()) Tool(c.setUp);
    const DriverRun run = PrinterTool({"--port", c.port, "status", "--json"});
    EXPECT_EQ(run.ExitCode, c.exitCode) << c.name << "\n" << run.Stdout;
    EXPECT_THAT(run.Stdout, HasSubstr(Json("port", "\"COM" + c.port + "\""))) << c.name;
    for (const std::string& member : c.json) EXPECT_THAT(run.Stdout, HasSubstr(member)) << c.name;
  }
  Tool({"reset"});
  virtual_printer::PortMemory holder(state.Path(), "COM1");  // another program has the port
  ASSERT_TRUE(holder.Lock());
  const DriverRun held = PrinterTool({"status"});
  EXPECT_EQ(held.ExitCode, 2);
  EXPECT_THAT(held.Stdout, HasSubstr("Port_Open failed with -4 (Błąd CreateFile (port))"));
}

TEST_F(PrinterToolTest, StatusOfAPrinterWithAReceiptOpenAsOneJsonDocument) {
  Tool({"open"});
  const DriverRun run = PrinterTool({"status", "--json"});
  EXPECT_EQ(run.ExitCode, 1);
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
  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"status", "--till", "K2"}, std::vector<std::string>{"status", "--directory", "."},
        std::vector<std::string>{"status", "--json", "--textfile", file}}) {
    EXPECT_EQ(PrinterTool(wrong).ExitCode, 3) << wrong.back();
  }
  EXPECT_EQ(ReadBytes(file), text);
}

TEST_F(PrinterToolTest, CancelOpenClearsOnlyAReceiptThePrinterHoldsAndSaysWhatItDid) {
  DriverRun run = PrinterTool({"cancel-open"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Stdout, "no receipt was open\n");

  for (const std::vector<std::string>& commandSet : {std::vector<std::string>{}, std::vector<std::string>{"--old"}}) {
    Tool({"open"});
    std::vector<std::string> arguments = commandSet;
    arguments.emplace_back("cancel-open");
    run = PrinterTool(arguments);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Stdout, "cancelled an open receipt: it is not registered\n");
    EXPECT_FALSE(Printer().ReceiptOpen());
  }
  EXPECT_EQ(Printer().CancelledReceipts, 2);

  Tool({"open"});
  Tool({"fault", "LBTREXITCAN", "--reject", "29"});
  run = PrinterTool({"cancel-open"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_THAT(run.Stderr, HasSubstr("refused to cancel"));
  EXPECT_TRUE(Printer().ReceiptOpen());
  EXPECT_EQ(Printer().CompletedReceipts, 0);
}

TEST_F(PrinterToolTest, ResolveCancelsAReceiptKilledMidWaySoThatItCanBeSentAgain) {
  KillAReceiptMidWay();
  const DriverRun run = PrinterTool({"resolve"});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_THAT(run.Stdout, HasSubstr("STATE=NOT PRINTED"));
  const std::string resolved = UnfinishedStatus(kNotPrinted);  // only STATE changes
  EXPECT_EQ(fixture.Get("STATUS.INI"), resolved);
  EXPECT_FALSE(Printer().ReceiptOpen());
  EXPECT_EQ(Printer().CompletedReceipts, 0);
  EXPECT_EQ(Printer().CancelledReceipts, 1);

  EXPECT_EQ(PrinterTool({"resolve"}).ExitCode, 0);  // nothing left to do
  EXPECT_EQ(fixture.Get("STATUS.INI"), resolved);
  fixture.Run({"1"});  // sent again
  EXPECT_EQ(fixture.Get("STATUS.INI"), Status(kPrinted, "NONE", "Operacja poprawna", 0));
  EXPECT_EQ(Printer().CompletedReceipts, 1);
}

TEST_F(PrinterToolTest, ResolveLeavesUnknownWhenTheEndMayHaveReachedThePrinter) {
  Tool({"fault", "LBTRXEND1", "--lost"});
  fixture.Run({"1"});
  const std::string unknown = fixture.Get("STATUS.INI");
  ASSERT_THAT(unknown, HasSubstr("STATE=UNKNOWN\r\n"));
  const DriverRun run = PrinterTool({"resolve"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_THAT(run.Stdout, HasSubstr("look at the last receipt on the paper"));
  EXPECT_EQ(fixture.Get("STATUS.INI"), unknown);
  EXPECT_EQ(Printer().CompletedReceipts, 1);  // and the roll shows it whole
  EXPECT_THAT(Roll(), HasSubstr("SUMA PLN                           15.50\n"));
  EXPECT_THAT(Roll(), ::testing::Not(HasSubstr("ANULOWANY")));
}

TEST_F(PrinterToolTest, ResolveTouchesNothingItMustNot) {
  struct Case {
    std::string name;
    std::vector<std::string> arguments;
    int exitCode;
  };
  // A receipt printed, and one not printed: nothing to do.
  fixture.Run({"1"});
  EXPECT_EQ(PrinterTool({"resolve"}).ExitCode, 0);
  Tool({"online", "off"});
  fixture.Run({"1"});
  EXPECT_EQ(PrinterTool({"resolve", fixture.WorkDir()}).ExitCode, 0);
  Tool({"online", "on"});

  KillAReceiptMidWay();
  const std::string unknown = fixture.Get("STATUS.INI");
  {
    const ExclusiveFileLock run(fixture.File("DRIVER.LCK"));  // a run works in the directory
    const DriverRun busy = PrinterTool({"resolve"});
    EXPECT_EQ(busy.ExitCode, 4);
    EXPECT_TRUE(busy.Calls.empty());
  }
  {
    virtual_printer::PortMemory holder(state.Path(), "COM1");  // the printer cannot be asked
    ASSERT_TRUE(holder.Lock());
    EXPECT_EQ(PrinterTool({"resolve"}).ExitCode, 2);
  }
  EXPECT_EQ(PrinterTool({"--port", "2", "resolve"}).ExitCode, 1);  // the wrong printer holds nothing open
  EXPECT_EQ(fixture.Get("STATUS.INI"), unknown);
  EXPECT_TRUE(Printer().ReceiptOpen());

  std::filesystem::remove(fixture.File("STATUS.INI"));
  EXPECT_EQ(PrinterTool({"resolve"}).ExitCode, 3);
  EXPECT_EQ(PrinterTool({"resolve", fixture.File("no-such-directory")}).ExitCode, 3);
  EXPECT_EQ(PrinterTool({"frobnicate"}).ExitCode, 3);
  EXPECT_EQ(PrinterTool({}).ExitCode, 3);
  EXPECT_TRUE(Printer().ReceiptOpen());
}

}  // namespace
