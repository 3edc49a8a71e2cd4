// The driver's runs and the printer tool's probes taking turns on one printer, as a till and a back office that
// watches its printers do: from different working directories, against the virtual printer that remembers its ports
// (with wire time, so that a receipt takes as long as on the wire), through the same turn folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/printer_turn.h"
#include "tests/remembering_printer.h"
#include "virtual_printer/port_memory.h"

namespace {

using std::chrono::milliseconds;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using Clock = std::chrono::steady_clock;

const std::string kPrinterTool = FISCAL_PRINTER_TOOL_NAME;
const std::string kPrintedStatus = "ERROR=0\r\n";

unsigned EnvironmentNumber(const char* name, unsigned fallback) {
  const char* value = std::getenv(name);
  unsigned number = fallback;
  if (value != nullptr) std::from_chars(value, value + std::strlen(value), number);
  return number;
}

long long Milliseconds(Clock::duration duration) { return std::chrono::duration_cast<milliseconds>(duration).count(); }

class PrinterTurnTest : public RememberingPrinterTest {
 protected:
  void SetUp() override {
    RememberingPrinterTest::SetUp();
    backOffice.RememberPrinterIn(state.Path());
    backOffice.TakeTurnsIn(fixture.TurnFolder());
  }

  // The printer tool started in the back office's directory, on the till's printer.
  DriverRun Probe(const std::vector<std::string>& arguments) const {
    DriverRun run = backOffice.RunProgram(kPrinterTool, arguments);
    for (std::string* text : {&run.Stdout, &run.Stderr}) {  // Windows writes its text with CR LF
      text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
    }
    return run;
  }

  // A receipt of count lines at 22 %, on a printer whose rate table has it.
  void LongReceipt(int count) {
    Tool({"rates", "22.00", "07.00", "00.00", "**.**", "**.**", "**.**", "**.**"});
    fixture.Put("PARAGON.INI", JobWithPositions(count));
  }

  // Starts a run and waits until it has sent the receipt's header: it works on the printer then.
  std::unique_ptr<RunningDriver> StartPrinting() const {
    auto run = fixture.Start({"1"});
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (run->JournalSoFar().find("LBTRSHDR") == std::string::npos && Clock::now() < deadline) {
      std::this_thread::sleep_for(milliseconds(1));
    }
    return run;
  }

  DriverFixture backOffice;  // another working directory on the same machine
};

// Receipts printed one after another while a back office asks the same printer for its status every 0.1 s: no
// receipt fails, and every probe answers. FISCAL_PROBE_RECEIPTS sets the number of receipts (tools/probe-trials.sh
// prints 200).
TEST_F(PrinterTurnTest, ReceiptsPrintedWhileAProbePollsTheirPrinterFromAnotherDirectoryAllPrint) {
  Tool({"wire-time", "on"});
  const unsigned receipts = EnvironmentNumber("FISCAL_PROBE_RECEIPTS", 12);

  // The time from a run's start to its port's opening, as the journal shows it (the journal is a file under Wine,
  // read at each look).
  const auto timeToPort = [this](std::string& status) {
    const Clock::time_point started = Clock::now();
    auto run = fixture.Start({"1"});
    Clock::duration toPort{};
    const auto deadline = started + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
      if (run->JournalSoFar().find("Port_Open") != std::string::npos) {
        toPort = Clock::now() - started;
        break;
      }
      std::this_thread::sleep_for(milliseconds(1));
    }
    run->Wait();
    status = fixture.Get("STATUS.INI");
    return toPort;
  };

  Clock::duration quietLongest{};
  for (int run = 0; run < 3; ++run) {
    std::string status;
    quietLongest = std::max(quietLongest, timeToPort(status));
    ASSERT_THAT(status, HasSubstr(kPrintedStatus));
  }

  std::atomic<bool> stop = false;
  std::map<int, int> answers;  // exit code: probes
  std::thread prober([&] {
    while (!stop) {
      const Clock::time_point next = Clock::now() + milliseconds(100);
      ++answers[Probe({"status", "--json"}).ExitCode];
      std::this_thread::sleep_until(next);
    }
  });
  unsigned failed = 0;
  Clock::duration longest{};
  for (unsigned receipt = 0; receipt < receipts; ++receipt) {
    std::string status;
    longest = std::max(longest, timeToPort(status));
    if (status.find(kPrintedStatus) == std::string::npos) {
      ++failed;
      ADD_FAILURE() << "receipt " << receipt << ":\n" << status;
    }
  }
  stop = true;
  prober.join();

  EXPECT_EQ(failed, 0U);
  EXPECT_EQ(Printer().CompletedReceipts, static_cast<int>(receipts) + 3);
  int probes = 0;
  for (const auto& [code, count] : answers) {
    EXPECT_TRUE(code == 0 || code == 1 || code == 4) << count << " probes ended with exit code " << code;
    probes += count;
  }
  std::cout << receipts << " receipts under a probe every 0.1 s: " << failed << " failed; " << probes
            << " probes: " << answers[4] << " busy (4), " << answers[0] << " ready (0), " << answers[1]
            << " not ready (1), " << probes - answers[4] - answers[0] - answers[1]
            << " other; the longest time from a run's start to its port: " << Milliseconds(longest)
            << " ms (without probes: " << Milliseconds(quietLongest) << " ms)\n";
}

TEST_F(PrinterTurnTest, ARunStartedWhileAProbeHoldsThePrinterWaitsForItAndPrintsAsEver) {
  const DriverRun undisturbed = fixture.Run({"1"});
  ASSERT_THAT(fixture.Get("STATUS.INI"), HasSubstr(kPrintedStatus));
  std::unique_ptr<RunningDriver> run;
  {
    // A probe that has the printer's port open right now.
    const EnvironmentVariable hook(kTurnFolderVariable, fixture.TurnFolder());
    ProbeTurn probe("COM1", std::chrono::seconds(5));
    ASSERT_EQ(probe.Result(), ProbeTurn::Outcome::Taken);
    probe.AdmitRuns();
    virtual_printer::PortMemory port(state.Path(), "COM1");
    ASSERT_TRUE(port.Lock());
    run = fixture.Start({"1"});
    std::this_thread::sleep_for(milliseconds(500));
    EXPECT_THAT(run->JournalSoFar(), Not(HasSubstr("Port_Open")));  // still waiting: the port would refuse it
  }
  const DriverRun waited = run->Wait();
  EXPECT_THAT(fixture.Get("STATUS.INI"), HasSubstr(kPrintedStatus));
  EXPECT_EQ(waited.Calls, undisturbed.Calls);
}

TEST_F(PrinterTurnTest, AProbeKilledWhileItHoldsThePrinterNeverBlocksTheNextRun) {
  Tool({"fault", "GetStatus_CashRegister", "--kill"});
  const DriverRun probe = Probe({"status"});
  ASSERT_EQ(probe.ExitCode, kKilledExitCode);
  ASSERT_TRUE(AnyCallStartsWith(probe.Calls, "GetStatus_CashRegister"));
  const Clock::time_point started = Clock::now();
  fixture.Run({"1"});
  EXPECT_LT(Clock::now() - started, kRunWaitLimit);  // it did not wait for a dead probe
  EXPECT_THAT(fixture.Get("STATUS.INI"), HasSubstr(kPrintedStatus));
}

TEST_F(PrinterTurnTest, EveryProbeOfAPrinterARunWorksOnAnswersBusyAtOnceAndLeavesThePortAlone) {
  backOffice.Put("STATUS.INI", UnfinishedStatus(kUnknown));
  Tool({"open"});
  struct Case {
    std::vector<std::string> arguments;
    std::string out;     // what standard output holds
    std::string errors;  // what standard error holds
  };
  const std::vector<Case> cases = {
      {{"status"}, "Printer: a receipt is being printed on COM1: the printer was not asked\n", ""},
      {{"status", "--json"}, "\"busy\": true,", ""},
      {{"cancel-open"}, "", "a receipt is being printed on COM1"},
      {{"resolve"}, "", "a receipt is being printed on COM1"},
  };
  const EnvironmentVariable hook(kTurnFolderVariable, fixture.TurnFolder());
  const RunTurn run("com1", std::chrono::seconds(5));  // a run of the same port, whatever its letter case
  for (const Case& c : cases) {
    const DriverRun probe = Probe(c.arguments);
    EXPECT_EQ(probe.ExitCode, 4) << c.arguments[0] << probe.Stdout << probe.Stderr;
    EXPECT_THAT(probe.Calls, IsEmpty()) << c.arguments[0];
    EXPECT_THAT(probe.Stdout, HasSubstr(c.out));
    EXPECT_THAT(probe.Stderr, HasSubstr(c.errors));
  }
  EXPECT_EQ(backOffice.Get("STATUS.INI"), UnfinishedStatus(kUnknown));
  EXPECT_TRUE(Printer().ReceiptOpen());
  EXPECT_EQ(Probe({"--port", "2", "status"}).ExitCode, 0);  // another printer is not busy
}

// Lock files that a run of another user could not open (made with umask 077, say): a probe that opens them all the
// same cannot tell whether a run prints unseen, so it stands back as when the turns cannot be used, and never answers
// ready or changes anything.
TEST_F(PrinterTurnTest, EveryProbeThatCannotTellWhetherARunWorksStandsBackAndLeavesThePortAlone) {
  backOffice.Put("STATUS.INI", UnfinishedStatus(kUnknown));
  Tool({"open"});
  {
    const EnvironmentVariable hook(kTurnFolderVariable, fixture.TurnFolder());
    const RunTurn made("COM1", std::chrono::seconds(5));
  }
  CloseToOtherUsers(fixture.TurnFolder() + "/fiscal-driver-COM1.run");
  const std::string stoodBack =
      "cannot tell whether a receipt is being printed (not every user may open the printer's "
      "lock ";
  const std::string portLeft = "): the port was not opened, so that no receipt being printed is disturbed";
  struct Case {
    std::vector<std::string> arguments;
    std::string out;  // what standard output holds
  };
  const std::vector<Case> cases = {
      {{"status"}, portLeft},
      {{"status", "--json"}, "\"busy\": false,\n  \"reachable\": false,"},
      {{"cancel-open"}, ""},
      {{"resolve"}, ""},
  };
  for (const Case& c : cases) {
    const DriverRun probe = Probe(c.arguments);
    EXPECT_EQ(probe.ExitCode, 2) << c.arguments[0] << probe.Stdout << probe.Stderr;
    EXPECT_THAT(probe.Calls, IsEmpty()) << c.arguments[0];
    EXPECT_THAT(probe.Stdout + probe.Stderr, HasSubstr(stoodBack)) << c.arguments[0];
    EXPECT_THAT(probe.Stdout, HasSubstr(c.out)) << c.arguments[0];
  }
  EXPECT_EQ(backOffice.Get("STATUS.INI"), UnfinishedStatus(kUnknown));
  EXPECT_TRUE(Printer().ReceiptOpen());
  EXPECT_TRUE(AnyCallStartsWith(fixture.Run({"1"}).Calls, "Port_Open"));  // a run goes on there as ever
}

TEST_F(PrinterTurnTest, ResolveWhileARunPrintsOnThePrinterAnswersBusyAndTheReceiptPrints) {
  Tool({"wire-time", "on"});
  LongReceipt(40);
  backOffice.Put("STATUS.INI", UnfinishedStatus(kUnknown));
  const auto printing = StartPrinting();
  const DriverRun resolve = Probe({"resolve"});
  const DriverRun run = printing->Wait();
  EXPECT_EQ(resolve.ExitCode, 4) << resolve.Stdout << resolve.Stderr;
  EXPECT_THAT(resolve.Calls, IsEmpty());
  EXPECT_EQ(backOffice.Get("STATUS.INI"), UnfinishedStatus(kUnknown));
  EXPECT_THAT(fixture.Get("STATUS.INI"), HasSubstr(kPrintedStatus));
  EXPECT_FALSE(AnyCallStartsWith(run.Calls, "LBTREXITCAN"));
}

}  // namespace

namespace {

// A run that cannot take its turn (no folder for the turns) prints as ever, and says so in its run log and on
// standard error, so that whoever looks knows that probes may have asked the printer during its receipt.
TEST_F(PrinterTurnTest, ARunThatCannotTakeItsTurnPrintsAsEverAndSaysSo) {
  EnableLog();
  fixture.TakeTurnsIn(fixture.TurnFolder() + "/missing/nested");
  const DriverRun run = fixture.Run({"1"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_THAT(run.Stderr, HasSubstr("fiscal-driver: fiscal-printer may ask the printer during this receipt: cannot "
                                    "use the printer's lock "));
  EXPECT_THAT(fixture.Get("STATUS.INI"), HasSubstr(kPrintedStatus));
  const std::string log = fixture.Get("PARAGONY/LOG/000123.log");
  EXPECT_THAT(log, ::testing::StartsWith(W("Nowa homologacja\r\nfiscal-printer może pytać drukarkę w czasie tego "
                                           "paragonu: cannot use the printer's lock ")));
  EXPECT_THAT(log, HasSubstr("\r\nOtwierany port: COM1 Powodzenie\r\n"));
}

}  // namespace
