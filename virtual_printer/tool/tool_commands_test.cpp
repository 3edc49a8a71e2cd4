#include "virtual_printer/tool/tool_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "command/thermal_service_library.h"
#include "tests/printer_records.h"
#include "tests/test_support.h"
#include "util/translation.h"
#include "virtual_printer/fault_plan.h"
#include "virtual_printer/paper_roll.h"
#include "virtual_printer/port_memory.h"
#include "virtual_printer/virtual_printer.h"

namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// What one run gave back. The two streams stay apart so that a test can tell a message sent to the
// wrong one.
struct Outcome {
  int code = 0;
  std::string out;
  std::string errors;
};

// Splits on white space alone, with no quoting, so an argument that contains a space cannot be
// written this way. An empty command line gives no words, which is how the tests run the tool
// without a command.
std::vector<std::string> Words(const std::string& commandLine) {
  std::istringstream in(commandLine);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A state folder of the test's own, and the tool run on it in this process.
class VirtualPrinterToolTest : public ::testing::Test {
 protected:
  std::filesystem::path Folder() const { return scratch_.Path(); }
  std::filesystem::path File(const std::string& name) const { return Folder() / name; }
  // A file of COM1 in the state folder, by its extension.
  std::filesystem::path PortFile(const char* extension) const {
    // PortMemory builds the file name here, so the tests do not repeat its naming rule. No lock is
    // asked for, and the path may name a file that does not exist yet.
    return virtual_printer::PortMemory(Folder(), "COM1").File(extension);
  }

  // The overload for commands that wait on input; the caller keeps the stream and can look at what
  // was left unread.
  Outcome Run(const std::vector<std::string>& arguments, std::istream& input) const {
    std::ostringstream out;
    std::ostringstream errors;
    const int code = RunTool(arguments, Folder(), input, out, errors);
    return {code, out.str(), errors.str()};
  }
  Outcome Run(const std::string& commandLine) const {
    // An empty stream is at its end from the start, so a command that waits for input cannot block
    // the test.
    std::istringstream noInput;
    return Run(Words(commandLine), noInput);
  }
  // Runs a command that must succeed quietly.
  void Do(const std::string& commandLine) const {
    // A failed ASSERT leaves only this helper, not the test that called it; the message carries
    // the command line because the failure is reported from here.
    const Outcome outcome = Run(commandLine);
    ASSERT_EQ(outcome.code, 0) << commandLine << ": " << outcome.errors;
    ASSERT_THAT(outcome.errors, IsEmpty()) << commandLine;
  }

  // The port's printer as the library would find it.
  std::string StateOf(const std::string& port = "COM1") const {
    // Loads without taking the lock, so it also works while another PortMemory holds the port. The
    // null plan means that no armed faults are collected. Comparing the encoded text covers the
    // whole stored state in one check.
    virtual_printer::VirtualPrinter printer;
    std::ostringstream complaints;
    virtual_printer::PortMemory(Folder(), port).Load(printer, nullptr, complaints);
    EXPECT_THAT(complaints.str(), IsEmpty());
    return virtual_printer::EncodeState(printer);
  }

  // Changes the port's printer as a run of the library does.
  void AsLibrary(const std::function<void(virtual_printer::VirtualPrinter&)>& run,
                 const std::string& port = "COM1") const {
    // The lock is taken before the load and kept until after the save, so nobody can change the
    // port in between. It ends with this object, which lets the caller run the tool straight
    // afterwards.
    virtual_printer::PortMemory memory(Folder(), port);
    ASSERT_TRUE(memory.Lock());
    virtual_printer::VirtualPrinter printer;
    std::ostringstream complaints;
    memory.Load(printer, nullptr, complaints);
    // The receipt calls answer kPortClosed until the port is open, so this must come before the
    // run.
    ASSERT_EQ(printer.OpenPort(port.c_str(), 9600), virtual_printer::kOk);
    run(printer);
    // Closing the port does not end a receipt. One that the run left open is therefore saved as
    // open, which is how the tests imitate a program that died in the middle of a sale.
    printer.ClosePort();
    ASSERT_TRUE(memory.Save(printer));
  }

  // A file that cannot be read gives the same empty text as an empty one, so tests that care about
  // the difference also check that the file exists.
  std::string Text(const char* extension) const { return ReadBytes(PortFile(extension).string()).value_or(""); }

 private:
  ScratchDir scratch_;
};

// A receipt line as the driver sends it.
void Sell(virtual_printer::VirtualPrinter& printer, unsigned char number, const char* name, const char* value) {
  // The quantity is 1, so price and value can share one text and still pass the printer's check
  // that value equals quantity times price. The number must be the next line of the open receipt,
  // starting at 1.
  const TTransLine line = LineRecord(number, name, "1", 'A', value, value);
  ASSERT_EQ(printer.AddLine(&line), virtual_printer::kOk);
}

void Register(virtual_printer::VirtualPrinter& printer, const char* total) {
  // The total must equal the sum of the lines sold so far, or the printer refuses to end the
  // receipt.
  const EndRecord end("", total);
  ASSERT_EQ(printer.EndReceipt(&end.end), virtual_printer::kOk);
}

// The commands run in order on an unused folder. The expected printer is built separately, by
// changing a new VirtualPrinter, and the two are compared in encoded form.
struct StateCase {
  std::string name;
  std::vector<std::string> commands;
  std::function<void(virtual_printer::VirtualPrinter&)> expected;  // applied to the factory printer
  std::string port = "COM1";
};

TEST_F(VirtualPrinterToolTest, CommandsLeaveThePrinterTheLibraryFinds) {
  const std::vector<StateCase> cases = {
      {"rates in the printer's form",
       {"rates 23.00 8.00 0.00 05.50 **.** **.** 100.00"},
       [](virtual_printer::VirtualPrinter& p) {
         p.RateTexts = {"23.00", "08.00", "00.00", "05.50", "**.**", "**.**", "100.00"};
       }},
      {"off-line",
       {"online off"},
       [](virtual_printer::VirtualPrinter& p) {
         p.PrinterStatus = {0, 0, 0};
       }},
      {"back on-line", {"online off", "online on"}, [](virtual_printer::VirtualPrinter&) {}},
      {"out of paper",
       {"paper off"},
       [](virtual_printer::VirtualPrinter& p) {
         p.PrinterStatus = {1, 1, 0};
       }},
      {"mechanism fault",
       {"mechanism fault"},
       [](virtual_printer::VirtualPrinter& p) {
         p.PrinterStatus = {1, 0, 1};
       }},
      {"mended", {"mechanism fault", "mechanism ok"}, [](virtual_printer::VirtualPrinter&) {}},
      {"wire time", {"wire-time on"}, [](virtual_printer::VirtualPrinter& p) { p.WireTime = true; }},
      {"a cancel with no receipt open answered 0",
       {"cancel-when-closed ok"},
       [](virtual_printer::VirtualPrinter& p) { p.AcceptsCancelWhenClosed = true; }},
      {"and refused again",
       {"cancel-when-closed ok", "cancel-when-closed refuse"},
       [](virtual_printer::VirtualPrinter&) {}},
      {"open transaction", {"open"}, [](virtual_printer::VirtualPrinter& p) { p.RestoreReceipt(true, {}); }},
      {"cancelled transaction",
       {"open", "cancel"},
       [](virtual_printer::VirtualPrinter& p) {
         p.NextReceiptNumber = 2;
         p.CancelledReceipts = 1;
       }},
      {"factory state after reset",
       {"rates 10.00 **.** **.** **.** **.** **.** **.**", "online off", "wire-time on", "cancel-when-closed ok",
        "open", "reset"},
       [](virtual_printer::VirtualPrinter&) {}},
      {"another port",
       {"--port 7 paper off"},
       [](virtual_printer::VirtualPrinter& p) {
         p.PrinterStatus = {1, 1, 0};
       },
       "COM7"},
      {"--port after the command",
       {"paper off --port 256"},
       [](virtual_printer::VirtualPrinter& p) {
         p.PrinterStatus = {1, 1, 0};
       },
       "COM256"},
  };
  for (const StateCase& test : cases) {
    SCOPED_TRACE(test.name);
    std::filesystem::remove_all(Folder());  // each case starts from ports that were never used
    for (const std::string& command : test.commands) Do(command);
    virtual_printer::VirtualPrinter expected;
    test.expected(expected);
    EXPECT_EQ(StateOf(test.port), virtual_printer::EncodeState(expected));
    if (test.port != "COM1") {
      EXPECT_EQ(StateOf("COM1"), virtual_printer::EncodeState(virtual_printer::VirtualPrinter{}));
    }
  }
}

TEST_F(VirtualPrinterToolTest, StatusShowsThePrinterForAPerson) {
  Do("rates 22.00 07.00 **.** **.** **.** **.** 100.00");
  Do("paper off");
  AsLibrary([](virtual_printer::VirtualPrinter& p) {
    ASSERT_EQ(p.BeginReceipt(0), virtual_printer::kOk);
    Sell(p, 1, "Bread", "4.50");
    Register(p, "4.50");
    ASSERT_EQ(p.BeginReceipt(0), virtual_printer::kOk);
    Sell(p, 1, "Milk", "3.20");
  });
  Do("fault LBTRSLN --call 2 --reject 18");

  const Outcome outcome = Run("status");

  EXPECT_EQ(outcome.code, 0);
  EXPECT_THAT(outcome.errors, IsEmpty());
  EXPECT_EQ(outcome.out,
            "COM1: virtual printer\n"
            "  printer       on-line, paper out, mechanism ok\n"
            "  transaction   open, 1 line\n"
            "  next receipt  2\n"
            "  receipts      1 registered, 0 cancelled\n"
            "  last error    0\n"
            "  wire time     off\n"
            "  cancel        refused with no receipt open (error 29)\n"
            "  rates and fiscal sales\n"
            "    A  22.00                         4.50\n"
            "    B  07.00                         0.00\n"
            "    C  **.** not defined             0.00\n"
            "    D  **.** not defined             0.00\n"
            "    E  **.** not defined             0.00\n"
            "    F  **.** not defined             0.00\n"
            "    G  100.00 tax-exempt             0.00\n"
            "       sum                           4.50\n"
            "  faults        armed for the next run:\n"
            "    fail LBTRSLN 2 -25 18\n");
}

TEST_F(VirtualPrinterToolTest, StatusOfAFolderNeverUsedIsTheFactoryPrinterAndCreatesNothing) {
  // The folder itself is removed, so the last check can tell whether a mere status query created
  // it again.
  std::filesystem::remove_all(Folder());
  const Outcome outcome = Run("--port 3 status");
  EXPECT_EQ(outcome.code, 0);
  EXPECT_THAT(outcome.errors, IsEmpty());
  EXPECT_THAT(outcome.out, StartsWith("COM3: virtual printer\n  printer       on-line, paper in, mechanism ok\n"));
  EXPECT_THAT(outcome.out, HasSubstr("  faults        none armed for the next run\n"));
  EXPECT_FALSE(std::filesystem::exists(Folder()));
}

TEST_F(VirtualPrinterToolTest, OpenIsRefusedWhileATransactionIsOpen) {
  Do("open");
  const Outcome outcome = Run("open");
  // Code 1 means that the arguments were understood but the printer refused; mistakes in the
  // arguments give 2.
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.errors, "virtual-printer: COM1: a transaction is already open\n");
}

TEST_F(VirtualPrinterToolTest, CancelIsRefusedWithoutAnOpenTransaction) {
  const Outcome outcome = Run("cancel");
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.errors, "virtual-printer: COM1: no transaction is open\n");
  // A refused cancel must not use up a receipt number or count a cancellation.
  EXPECT_EQ(StateOf(), virtual_printer::EncodeState(virtual_printer::VirtualPrinter{}));
}

TEST_F(VirtualPrinterToolTest, CancelPrintsTheReceiptADeadRunLeftAsCancelledAndRegistersNothing) {
  AsLibrary([](virtual_printer::VirtualPrinter& p) {
    ASSERT_EQ(p.BeginReceipt(0), virtual_printer::kOk);
    Sell(p, 1, "Bread", "4.50");
    Sell(p, 2, "Milk", "3.20");
  });
  EXPECT_THAT(Run("status").out, HasSubstr("  transaction   open, 2 lines\n"));

  const EnvironmentVariable clock("THERMAL_SIM_CLOCK", "2026-12-16 19:12");  // the time it prints
  Do("cancel");

  const Outcome roll = Run("roll --last");
  EXPECT_EQ(roll.code, 0);
  EXPECT_THAT(roll.out, StartsWith(std::string(40, '-') + "\nPARAGON FISKALNY"));
  EXPECT_THAT(roll.out, HasSubstr("nr 1\nBread\n"));
  EXPECT_THAT(roll.out, HasSubstr("Milk\n"));
  EXPECT_THAT(roll.out,
              EndsWith("PARAGON ANULOWANY\n2026-12-16                         19:12\n" + std::string(40, '-') + "\n"));
  const std::string status = Run("status").out;
  EXPECT_THAT(status, HasSubstr("  transaction   none open\n"));
  EXPECT_THAT(status, HasSubstr("  receipts      0 registered, 1 cancelled\n"));
  EXPECT_THAT(status, HasSubstr("       sum                           0.00\n"));
}

TEST_F(VirtualPrinterToolTest, ResetKeepsTheRollAndDropsArmedFaults) {
  // Cancelling needs no lines, unlike ending a receipt, so this pair is the shortest way to get
  // something printed on the roll.
  Do("open");
  Do("cancel");
  Do("fault LBTRSHDR --kill");
  const std::string roll = Text(".roll");
  ASSERT_THAT(roll, HasSubstr("PARAGON ANULOWANY"));

  Do("reset");

  EXPECT_EQ(Text(".roll"), roll);
  // Dropping the faults removes their file rather than leaving it empty.
  EXPECT_FALSE(std::filesystem::exists(PortFile(".faults")));
  EXPECT_EQ(StateOf(), virtual_printer::EncodeState(virtual_printer::VirtualPrinter{}));
}

TEST_F(VirtualPrinterToolTest, FaultArmsScriptDirectivesThatTheNextRunTakes) {
  // Without --call the directive applies to call 1. A plain --result writes no error number,
  // whereas --reject adds one after -25. Call 0 is accepted too and is written as given.
  Do("fault LBTRSLN --result -20");
  Do("fault LBTRSHDR --call 2 --reject 18");
  Do("fault LBTRXEND1 --timeout");
  Do("fault Port_Open --call 0 --kill");

  EXPECT_EQ(Text(".faults"),
            "fail LBTRSLN 1 -20\n"
            "fail LBTRSHDR 2 -25 18\n"
            "timeout LBTRXEND1 1\n"
            "kill Port_Open 0\n");
  virtual_printer::VirtualPrinter printer;
  virtual_printer::FaultPlan plan;
  std::ostringstream complaints;
  virtual_printer::PortMemory(Folder(), "COM1").Load(printer, &plan, complaints);
  EXPECT_THAT(complaints.str(), IsEmpty());
  // The size is asserted first because the checks below index into the list. They also rely on the
  // faults coming back in the order in which they were armed.
  ASSERT_EQ(plan.Faults().size(), 4u);
  EXPECT_EQ(plan.Faults()[1].errorNumber, 18);
  EXPECT_TRUE(plan.Faults()[2].timeout);
  EXPECT_TRUE(plan.Faults()[3].kill);
}

TEST_F(VirtualPrinterToolTest, FaultClearDropsTheArmedFaults) {
  Do("fault LBTRSLN --kill");
  Do("fault --clear");
  EXPECT_FALSE(std::filesystem::exists(PortFile(".faults")));
  EXPECT_THAT(Run("status").out, HasSubstr("  faults        none armed for the next run\n"));
}

TEST_F(VirtualPrinterToolTest, BadFaultsAreArgumentErrorsAndArmNothing) {
  // Entry names are matched with their case. Exactly one kind of fault must be chosen, and --clear
  // stands alone. An error number of 0 is refused because the printer uses 0 for no error, and 256
  // is just past the upper limit.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"fault Bogus --kill", "ENTRY: 'Bogus' is not one of Port_Open Port_Close"},
      {"fault lbtrsln --kill", "'lbtrsln' is not one of"},
      {"fault LBTRSLN", "Exactly 1 option"},
      {"fault LBTRSLN --kill --timeout", "Exactly 1 option"},
      {"fault --kill", "--kill requires ENTRY"},
      {"fault --clear LBTRSLN", "excludes"},
      {"fault LBTRSLN --reject 0", "--reject: '0' is not a printer error number from 1 to 255"},
      {"fault LBTRSLN --reject 256", "--reject: '256' is not a printer error number"},
      {"fault LBTRSLN --result x", "--result: 'x' is not a library code"},
      {"fault LBTRSLN --call -1 --kill", "--call: '-1' is not a call number"},
  };
  for (const auto& [commandLine, problem] : cases) {
    SCOPED_TRACE(commandLine);
    const Outcome outcome = Run(commandLine);
    EXPECT_EQ(outcome.code, 2);
    EXPECT_THAT(outcome.errors, HasSubstr(problem));
    // No case arms a valid fault, so the file must still be missing after each one.
    EXPECT_FALSE(std::filesystem::exists(PortFile(".faults")));
  }
}

TEST_F(VirtualPrinterToolTest, RollShowsAllOrTheLastReceipt) {
  const std::string rule(40, '-');
  const std::string first =
      virtual_printer::RenderReceipt({.number = 1, .lines = {{"Bread", "1", "4.50", "4.50", 'A', 450}}});
  // An item named like a rule line must not be taken for the start of a receipt.
  const std::string second = virtual_printer::RenderReceipt(
      {.number = 2, .lines = {{rule, "1", "1.00", "1.00", 'A', 100}}, .cancelled = true});
  // An empty roll is no error: both forms of the command show nothing and return 0. With a single
  // receipt, the last one is the whole roll.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {first, first},
      {first + second, second},
  };
  for (const auto& [roll, last] : cases) {
    SCOPED_TRACE(last);
    // The roll is written directly, so its content is known byte for byte and does not depend on
    // other commands.
    WriteBytes(PortFile(".roll").string(), roll);
    EXPECT_EQ(Run("roll").out, roll);
    const Outcome outcome = Run("roll --last");
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.out, last);
  }
}

TEST_F(VirtualPrinterToolTest, ClearRollEmptiesTheRoll) {
  Do("open");
  Do("cancel");
  ASSERT_THAT(Text(".roll"), Not(IsEmpty()));
  Do("clear-roll");
  EXPECT_THAT(Text(".roll"), IsEmpty());
  // Clearing empties the file but keeps it; Text alone could not tell that from a deleted file.
  EXPECT_TRUE(std::filesystem::exists(PortFile(".roll")));
}

TEST_F(VirtualPrinterToolTest, ArgumentErrorsNameTheProblemAndChangeNothing) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "a command is missing"},
      {"--port 2", "a command is missing"},
      {"frobnicate", "unknown command 'frobnicate'"},
      {"--bogus status", "--bogus"},
      {"--port 0 status", "--port: '0' is not a port number from 1 to 256"},
      {"--port 257 status", "--port: '257' is not a port number from 1 to 256"},
      {"--port COM2 status", "--port: 'COM2' is not a port number"},
      {"status extra", "extra"},
      {"rates 22.00 07.00", "RATE"},
      {"rates 22 07.00 00.00 **.** **.** **.** 100.00", "RATE: '22' is neither **.** nor a rate"},
      {"rates 22.00 07.00 00.00 **.** **.** **.** 100.01", "'100.01'"},
      {"rates 22.00 07.00 00.00 **.** **.** **.** 7.000", "'7.000'"},
      {"rates 22.00 07.00 00.00 -3.00 **.** **.** 100.00", "'-3.00'"},
      {"online maybe", "SETTING: maybe not in {on,off}"},
      {"wire-time yes", "SETTING: yes not in {on,off}"},
      {"cancel-when-closed on", "SETTING: on not in {ok,refuse}"},
      {"paper", "SETTING is required"},
      {"mechanism on", "not in {ok,fault}"},
      {"roll --first", "--first"},
      {"hold --seconds -1", "--seconds: '-1' is not a number of seconds"},
  };
  for (const auto& [commandLine, problem] : cases) {
    SCOPED_TRACE(commandLine);
    const Outcome outcome = Run(commandLine);
    EXPECT_EQ(outcome.code, 2);
    EXPECT_THAT(outcome.out, IsEmpty());
    EXPECT_THAT(outcome.errors, StartsWith("virtual-printer: "));
    EXPECT_THAT(outcome.errors, HasSubstr(problem));
    EXPECT_THAT(outcome.errors, EndsWith("\nRun with --help for more information.\n"));
    EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 2);
  }
  EXPECT_TRUE(std::filesystem::is_empty(Folder()));
}

TEST_F(VirtualPrinterToolTest, HelpGoesToOutWithExitCodeZero) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--help", "Usage: virtual-printer [OPTIONS] COMMAND"},
      {"--help", "  cancel "},
      {"fault --help", "--reject"},
      {"rates --help", "100.00"},
      {"--port 3 hold --help", "--seconds"},
  };
  for (const auto& [commandLine, text] : cases) {
    SCOPED_TRACE(commandLine);
    const Outcome outcome = Run(commandLine);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_THAT(outcome.out, HasSubstr(text));
    EXPECT_THAT(outcome.errors, IsEmpty());
  }
  EXPECT_TRUE(std::filesystem::is_empty(Folder()));
}

// The lock works between two objects in one process and covers one port only. The tests below
// depend on this when they play the other program without starting one.
TEST_F(VirtualPrinterToolTest, APortLockedByAnotherPortMemoryCannotBeLockedAgain) {
  virtual_printer::PortMemory first(Folder(), "COM1");
  ASSERT_TRUE(first.Lock());
  virtual_printer::PortMemory second(Folder(), "COM1");
  EXPECT_FALSE(second.Lock());
  virtual_printer::PortMemory otherPort(Folder(), "COM2");
  EXPECT_TRUE(otherPort.Lock());
}

TEST_F(VirtualPrinterToolTest, ChangesAreRefusedWhileAnotherProgramHoldsThePort) {
  Do("open");
  const std::string state = StateOf();
  const std::string roll = Text(".roll");
  virtual_printer::PortMemory driver(Folder(), "COM1");
  ASSERT_TRUE(driver.Lock());

  for (const char* commandLine : {"reset", "rates **.** **.** **.** **.** **.** **.** **.**", "online off", "paper off",
                                  "mechanism fault", "wire-time on", "cancel-when-closed ok", "open", "cancel",
                                  "fault LBTRSLN --kill", "fault --clear", "clear-roll", "hold --seconds 0"}) {
    SCOPED_TRACE(commandLine);
    const Outcome outcome = Run(commandLine);
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.errors, "virtual-printer: COM1 is in use by another program\n");
  }
  EXPECT_EQ(StateOf(), state);
  EXPECT_EQ(Text(".roll"), roll);
  EXPECT_FALSE(std::filesystem::exists(PortFile(".faults")));
  EXPECT_EQ(Run("status").code, 0);
  EXPECT_EQ(Run("roll").code, 0);
  EXPECT_EQ(Run("--port 2 online off").code, 0);
}

TEST_F(VirtualPrinterToolTest, AFolderThatCannotHoldPortsIsNotMistakenForAPortInUse) {
  const std::filesystem::path notAFolder = File("plain-file");
  // A plain file stands where the folder should be, so no port file can be created below it.
  WriteBytes(notAFolder.string(), "");
  std::ostringstream out;
  std::ostringstream errors;
  std::istringstream noInput;
  // RunTool is called directly because Run passes the fixture's own folder. The code is 1, as for
  // a busy port, so only the message tells the two apart.
  EXPECT_EQ(RunTool({"online", "off"}, notAFolder, noInput, out, errors), 1);
  EXPECT_THAT(errors.str(), StartsWith("virtual-printer: cannot use the state folder "));
}

// Input that, when hold waits on it, records whether the port could be taken, then ends.
class PortProbe : public std::streambuf {
 public:
  explicit PortProbe(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // One entry for each time the stream asked for input: true if the port could be locked at that
  // moment.
  std::vector<bool> takenWhileWaiting;

 protected:
  // No buffer is ever set, so a read from the stream comes straight here. The temporary PortMemory
  // gives up any lock it gets at the end of the statement, so the probe does not keep the port
  // itself.
  int_type underflow() override {
    takenWhileWaiting.push_back(virtual_printer::PortMemory(folder_, "COM1").Lock());
    return traits_type::eof();
  }

 private:
  std::filesystem::path folder_;
};

TEST_F(VirtualPrinterToolTest, HoldKeepsThePortBusyUntilInputEnds) {
  // The stream keeps a pointer to the probe, so the probe is declared first and outlives it.
  PortProbe probe(Folder());
  std::istream input(&probe);

  const Outcome outcome = Run({"hold"}, input);

  EXPECT_EQ(outcome.code, 0);
  // Exactly one entry means that hold asked for input once, and false means that it had the port
  // by then.
  EXPECT_THAT(probe.takenWhileWaiting, ElementsAre(false));
  EXPECT_THAT(outcome.out, HasSubstr("COM1 is held"));
  EXPECT_THAT(outcome.out, EndsWith("COM1 is free again\n"));
  // Proves that the lock is really gone, not just that the closing message was shown.
  EXPECT_TRUE(virtual_printer::PortMemory(Folder(), "COM1").Lock());
}

// The tool as a person reads it in Polish; English again after each test.
class PolishVirtualPrinterToolTest : public VirtualPrinterToolTest {
 protected:
  PolishVirtualPrinterToolTest() { SetLanguage(Language::Polish); }
  ~PolishVirtualPrinterToolTest() override { SetLanguage(Language::English); }
};

TEST_F(PolishVirtualPrinterToolTest, StatusSpeaksPolishWithItsColumnsInLineAndItsCountsInTheirForms) {
  Do("paper off");
  AsLibrary([](virtual_printer::VirtualPrinter& p) {
    ASSERT_EQ(p.BeginReceipt(0), virtual_printer::kOk);
    Sell(p, 1, "Bread", "4.50");
    Register(p, "4.50");
    ASSERT_EQ(p.BeginReceipt(0), virtual_printer::kOk);
    Sell(p, 1, "Milk", "3.20");
    Sell(p, 2, "Eggs", "1.00");
  });
  Do("fault LBTRSLN --call 2 --reject 18");

  const Outcome outcome = Run("status");

  EXPECT_EQ(outcome.code, 0);
  EXPECT_THAT(outcome.errors, IsEmpty());
  // The labels' column and the rates' column are counted in letters, not bytes.
  EXPECT_EQ(outcome.out,
            "COM1: drukarka wirtualna\n"
            "  drukarka          on-line, brak papieru, mechanizm sprawny\n"
            "  transakcja        otwarta, 2 pozycje\n"
            "  następny paragon  2\n"
            "  paragony          1 zarejestrowany, 0 anulowanych\n"
            "  ostatni błąd      0\n"
            "  czas transmisji   off\n"
            "  anulowanie        bez otwartego paragonu odrzucane (błąd 29)\n"
            "  stawki VAT i sprzedaż fiskalna\n"
            "    A  23.00                           4.50\n"
            "    B  08.00                           0.00\n"
            "    C  05.00                           0.00\n"
            "    D  00.00                           0.00\n"
            "    E  **.** niezdefiniowana           0.00\n"
            "    F  **.** niezdefiniowana           0.00\n"
            "    G  100.00 zwolniona                0.00\n"
            "       suma                            4.50\n"
            "  awarie            zaplanowane na następne uruchomienie:\n"
            "    fail LBTRSLN 2 -25 18\n");

  Do("cancel");
  Do("fault --clear");
  const std::string afterCancel = Run("status").out;
  EXPECT_THAT(afterCancel, HasSubstr("  transakcja        żadna nie jest otwarta\n"));
  EXPECT_THAT(afterCancel, HasSubstr("  paragony          1 zarejestrowany, 1 anulowany\n"));
  EXPECT_THAT(afterCancel, HasSubstr("  awarie            brak zaplanowanych na następne uruchomienie\n"));
}

TEST_F(PolishVirtualPrinterToolTest, RefusalsWrongCommandLinesAndHelpSpeakPolish) {
  const std::string runHelp = "Uruchom z --help, aby dowiedzieć się więcej.\n";
  const struct {
    const char* commandLine;
    int code;
    std::string out;
    std::string errors;
  } cases[] = {
      {"cancel", 1, "", "virtual-printer: COM1: żadna transakcja nie jest otwarta\n"},
      {"hold --seconds 0", 0,
       "COM1 jest zablokowany na 0 s: sterownik uruchomiony w tym czasie zastanie port zajęty\nCOM1 jest znowu wolny\n",
       ""},
      {"", 2, "", "virtual-printer: brak polecenia\n" + runHelp},
      {"frobnicate", 2, "", "virtual-printer: nieznane polecenie 'frobnicate'\n" + runHelp},
      {"--port 0 status", 2, "", "virtual-printer: --port: '0' nie jest numerem portu od 1 do 256\n" + runHelp},
      {"status extra", 2, "", "virtual-printer: ten argument nie był oczekiwany: extra\n" + runHelp},
      {"online maybe", 2, "", "virtual-printer: SETTING: maybe nie jest jedną z wartości {on,off}\n" + runHelp},
      {"rates 22.00 07.00", 2, "", "virtual-printer: RATE wymaga co najmniej 7 wartości, a podano 2\n" + runHelp},
      {"fault LBTRSLN", 2, "",
       "virtual-printer: potrzebna jest dokładnie jedna z opcji --result,--reject,--timeout,--kill,--lost,--clear\n" +
           runHelp},
      {"fault LBTRSLN --kill --timeout", 2, "",
       "virtual-printer: potrzebna jest dokładnie jedna z opcji --result,--reject,--timeout,--kill,--lost,--clear, a "
       "podano 2\n" +
           runHelp},
      {"fault LBTRSLN --reject 0", 2, "",
       "virtual-printer: --reject: '0' nie jest numerem błędu drukarki od 1 do 255\n" + runHelp},
      {"hold --seconds", 2, "", "virtual-printer: --seconds wymaga wartości S\n" + runHelp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commandLine);
    const Outcome outcome = Run(c.commandLine);
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.errors, c.errors);
  }

  const std::string help = Run("--help").out;
  EXPECT_THAT(help, StartsWith("Pokazuje i zmienia drukarkę wirtualną"));
  EXPECT_THAT(help, HasSubstr("Użycie: virtual-printer [OPCJE] POLECENIE\n"));
  EXPECT_THAT(help, HasSubstr("\nPolecenia:\n  status "));
  EXPECT_THAT(help, HasSubstr("Katalog stanu: " + Folder().string() + "\n"));
  const std::string faultHelp = Run("fault --help").out;
  EXPECT_THAT(faultHelp, HasSubstr("[Grupa opcji: Co się dzieje]\n  dokładnie jedna z opcji \n"
                                   "  [Wymagana jest dokładnie jedna z poniższych opcji]\n"));
  EXPECT_THAT(faultHelp, HasSubstr("Drukarka nie odpowiada (kod -20)"));
}

TEST_F(PolishVirtualPrinterToolTest, APortInUseAndAFolderThatCannotBeUsedAreRefusedInPolish) {
  virtual_printer::PortMemory driver(Folder(), "COM1");
  ASSERT_TRUE(driver.Lock());
  EXPECT_EQ(Run("open").errors, "virtual-printer: COM1 jest zajęty przez inny program\n");

  const std::filesystem::path notAFolder = File("plain-file");
  WriteBytes(notAFolder.string(), "");
  std::ostringstream out;
  std::ostringstream errors;
  std::istringstream noInput;
  EXPECT_EQ(RunTool({"online", "off"}, notAFolder, noInput, out, errors), 1);
  EXPECT_THAT(errors.str(), StartsWith("virtual-printer: nie można użyć katalogu stanu " + notAFolder.string() + ": "));
}

TEST_F(VirtualPrinterToolTest, HoldEndsAtALineOfInput) {
  // An empty line is enough to end the hold. Only that line may be consumed, so the next one must
  // still be readable from the stream.
  std::istringstream input("\nnot read\n");
  EXPECT_EQ(Run({"hold"}, input).code, 0);
  std::string rest;
  std::getline(input, rest);
  EXPECT_EQ(rest, "not read");
}

}  // namespace
