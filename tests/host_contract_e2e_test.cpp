// What the host reads when a run is broken off, killed, starved of disk or started twice: the status never
// claims more than the printer did, and a registered receipt never invites printing it again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_lock.h"
#include "platform/ini_file.h"
#include "tests/e2e_support.h"
#include "tests/expected_files.h"
#include "tests/remembering_printer.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using HostContractTest = DriverRunTest;

const std::string kNoAnswer = W("Brak odpowiedzi drukarki (wyłączona, off line) ?");

// Every file under a directory with its contents, to see that a run touched nothing.
std::map<std::string, std::string> Snapshot(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    files[entry.path().string()] = entry.is_regular_file() ? ReadBytes(entry.path().string()).value_or("?") : "<dir>";
  }
  return files;
}

TEST_F(HostContractTest, ATimeoutLeavesTheReceiptUnknownOnceTheHeaderIsOut) {
  struct Case {
    std::string script;
    ExpectedReceipt receipt;
  };
  const Case cases[] = {
      {"timeout Port_Open 1\n", kNotPrinted},
      {"timeout GetStatus_Printer 1\n", kNotPrinted},
      {"timeout LBFSTRQ 1\n", kNotPrinted},
      {"timeout LBTRSHDR 1\n", kUnknown},
      {"timeout LBTRSLN 2\n", kUnknown},
      {"timeout LBTRXEND1 1\n", kUnknown.AfterEnd()},
      {"timeout LBTRXEND1 1 0\n", kUnknown.AfterEnd()},  // an answer given after a timeout is not relied on
  };
  for (const Case& c : cases) {
    const DriverRun run = fixture.Run({}, kRates + c.script);
    EXPECT_EQ(fixture.Get("STATUS.INI"), Status(c.receipt, "NO ANSWER", kNoAnswer, 100)) << c.script;
    EXPECT_FALSE(AnyCallStartsWith(run.Calls, "LBTREXITCAN")) << c.script;
  }
}

// A run as a failed expectation shows it: the script, the exit code, standard error and the journal of calls, which
// tell a run that never started, a refused lock and a failed write apart.
std::string Described(const std::string& script, const DriverRun& run) {
  std::string text =
      script + "exit code " + std::to_string(run.ExitCode) + ", standard error \"" + run.Stderr + "\", journal:\n";
  for (const std::string& call : run.Calls) text += "  " + call + "\n";
  return text;
}

TEST_F(HostContractTest, ARunKilledAtAnyCommandLeavesWhatThePrinterHas) {
  struct Case {
    std::string script;
    std::string status;
  };
  const Case cases[] = {
      {"kill Port_Open 1\n", UnfinishedStatus(kNotPrinted)},
      {"kill LBFSTRQ 1\n", UnfinishedStatus(kNotPrinted)},
      {"kill LBTRSHDR 1\n", UnfinishedStatus(kUnknown)},
      {"kill LBTRSLN 2\n", UnfinishedStatus(kUnknown)},
      {"kill LBTRXEND1 1\n", UnfinishedStatus(kUnknown.AfterEnd())},
      {"kill LBERNRQ 1\n", UnfinishedStatus(kPrinted)},  // the first command after the end
      {"kill Port_Close 1\n", Status(kPrinted, "NONE", "Operacja poprawna", 0)},
      {"fail LBTRSLN 2 -25 18\nkill LBTREXITCAN 1\n",
       Status(kUnknown, "REFUSED", W("Błędne oznaczenie stawki PTU"), 18)},
  };
  for (const Case& c : cases) {
    fixture.Put("STATUS.INI", Status(kPrinted, "NONE", "Operacja poprawna", 0, "", "16"));  // the previous receipt's
    const DriverRun run = fixture.Run({}, kRates + c.script);
    EXPECT_EQ(run.ExitCode, kKilledExitCode) << Described(c.script, run);
    EXPECT_EQ(fixture.Get("STATUS.INI"), c.status) << Described(c.script, run);
  }
}

TEST_F(HostContractTest, AFailedHeaderIsNotPrintedOnlyWhenTheCodeSaysItNeverRan) {
  struct Case {
    std::string script;
    ExpectedReceipt receipt;
  };
  const Case cases[] = {
      {"fail LBTRSHDR 1 -25\n", kNotPrinted.AfterHeader()},  // the printer refused it
      {"fail LBTRSHDR 1 -27\n", kNotPrinted.AfterHeader()},  // the printer did not know it
      {"fail LBTRSHDR 1 -10\n", kNotPrinted.AfterHeader()},  // the library never sent it
      {"fail LBTRSHDR 1 -61\n", kNotPrinted.AfterHeader()},  // nor with a parameter error
      {"fail LBTRSHDR 1 -21\n", kUnknown},  // the answer was lost: the printer may hold it, the cancel found none
      {"fail LBTRSHDR 1 -2\n", kUnknown},
      {"lose LBTRSHDR 1\n", kNotPrinted.AfterHeader()},  // the printer opened it, and the cancel took it back
  };
  for (const Case& c : cases) {
    fixture.Run({}, kRates + c.script);
    EXPECT_THAT(fixture.Get("STATUS.INI"), ::testing::EndsWith(ReceiptSection(c.receipt, "LIBRARY"))) << c.script;
  }
}

TEST_F(HostContractTest, AKilledRunLeavesEveryLineItLoggedBeforeTheKill) {
  EnableLog();
  fixture.Run({}, kRates + "kill LBTRSLN 2\n");
  const std::string log = fixture.Get("drv.log");
  EXPECT_THAT(log, ::testing::StartsWith("Nowa homologacja\r\nOtwierany port: COM1 Powodzenie\r\n"));
  EXPECT_THAT(log, ::testing::EndsWith("(NH) Linia paragonu:   2*\x98liwki*1.250*3.20*4.00*B\r\n"));
}

TEST_F(HostContractTest, ARunStartedWhileAnotherHoldsTheDirectoryTouchesNothing) {
  EnableLog();
  fixture.Put("STATUS.INI", Status(kPrinted, "NONE", "Operacja poprawna", 0, "", "16"));
  fixture.Put("DRIVER.LCK", "");
  const auto before = Snapshot(fixture.WorkDir());
  DriverRun run;
  {
    const ExclusiveFileLock held(fixture.File("DRIVER.LCK"));
    run = fixture.Run({}, kRates);
  }
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_THAT(run.Stderr, HasSubstr("DRIVER.LCK"));
  EXPECT_THAT(run.Calls, IsEmpty());
  EXPECT_EQ(Snapshot(fixture.WorkDir()), before);
}

// A hard link as a file of the run: the run log, which would be emptied in place, is refused as a symbolic link is; the
// status file is replaced by a file of its own (the rename of each update), and the lock is only locked; the link's
// other name keeps its bytes.
TEST_F(HostContractTest, AHardLinkAsAFileOfTheRunLeavesTheFileItSharesWithAsItWas) {
  struct Case {
    std::string link;
    std::string message;  // what the run says, or "" when it prints
    std::string status;
  };
  const std::string printed = Status(kPrinted, "NONE", "Operacja poprawna", 0);
  const Case cases[] = {
      {"drv.log", "Cannot write drv.log: a hard link",
       Status(kNotPrinted, "FILE", W("Błąd zapisu pliku drv.log"), 255)},
      {"STATUS.INI", "", "the host's file\r\n" + printed},  // read as the status file it stood for
      {"DRIVER.LCK", "", printed},
  };
  for (const Case& c : cases) {
    DriverFixture fresh;
    fresh.Put("PARAGON.INI", WorkedExampleJob());
    std::filesystem::create_directory(fresh.File("PARAGONY"));
    fresh.Put("target.txt", "the host's file");
    std::filesystem::create_hard_link(fresh.File("target.txt"), fresh.File(c.link));
    const DriverRun run = fresh.Run({}, kRates);
    EXPECT_EQ(run.ExitCode, 0) << c.link;
    if (c.message.empty()) {
      EXPECT_EQ(run.Stderr, "") << c.link;
      EXPECT_TRUE(AnyCallStartsWith(run.Calls, "LBTRXEND1")) << c.link;
    } else {
      EXPECT_THAT(run.Stderr, HasSubstr(c.message)) << c.link;
      EXPECT_THAT(run.Calls, IsEmpty()) << c.link;
    }
    EXPECT_EQ(fresh.Get("target.txt"), "the host's file") << c.link;
    EXPECT_EQ(fresh.Get("STATUS.INI"), c.status) << c.link;
  }
}

TEST_F(HostContractTest, OfTwoRunsInOneDirectoryOnePrintsAndTheOtherTouchesNothing) {
  EnableLog();
  // Each line takes its time on the wire (200 lines: about 12 s), so the first run still prints when the second
  // starts, however slowly a busy machine starts programs.
  fixture.Put("PARAGON.INI", JobWithPositions(200));
  const auto first = fixture.Start({}, kRates + "wire-time on\n");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (first->JournalSoFar().find("LBTRSHDR") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const DriverRun second = fixture.Run({}, kRates);
  const DriverRun firstRun = first->Wait();
  EXPECT_THAT(second.Calls, IsEmpty());
  EXPECT_THAT(second.Stderr, HasSubstr("DRIVER.LCK"));
  EXPECT_EQ(firstRun.Stderr, "");
  EXPECT_EQ(fixture.Get("STATUS.INI"), Status(kPrinted, "NONE", "Operacja poprawna", 0));
  EXPECT_THAT(fixture.Get("PARAGONY/LOG/000777.log"), ::testing::EndsWith("Koniec paragonu\r\n"));
}

// How a host reads the status of its receipt, as the host contract tells it: only STATE and CODE, no Polish text.
enum class Reading { NotSent, NotPrinted, Unknown, Printed };

Reading HostReading(const std::string& statusPath, const std::string& receiptCode) {
  const TIniFile status(statusPath);
  if (status.ReadValue("DRIVER STATUS", "CODE", "") != receiptCode) return Reading::NotSent;
  const std::string state = status.ReadValue("RECEIPT", "STATE", "");
  if (state == "PRINTED") return Reading::Printed;
  if (state == "NOT PRINTED") return Reading::NotPrinted;
  return Reading::Unknown;
}

unsigned EnvironmentNumber(const char* name, unsigned fallback) {
  const char* value = std::getenv(name);
  unsigned number = fallback;
  if (value != nullptr) std::from_chars(value, value + std::strlen(value), number);
  return number;
}

// What the printer holds of the receipt: the truth that the status must never exceed.
struct PrinterTruth {
  int registered = 0;
  bool open = false;
};

// Whether the host's reading claims no more than the printer holds.
bool Truthful(Reading reading, const PrinterTruth& truth, bool driverCalledTheLibrary) {
  switch (reading) {
    case Reading::NotSent:
      return !driverCalledTheLibrary && truth.registered == 0 && !truth.open;
    case Reading::NotPrinted:
      return truth.registered == 0 && !truth.open;
    case Reading::Printed:
      return truth.registered == 1;
    case Reading::Unknown:
      return true;
  }
  return false;
}

// Where a kill landed, as the journal of calls and the status file tell it afterwards.
enum class KillPoint { BeforeTheHeader, AtTheHeader, AtTheLines, AtTheEnd, AfterTheEnd };

const char* KillPointName(KillPoint point) {
  switch (point) {
    case KillPoint::BeforeTheHeader:
      return "before the header";
    case KillPoint::AtTheHeader:
      return "at the header";
    case KillPoint::AtTheLines:
      return "at the lines";
    case KillPoint::AtTheEnd:
      return "at the end";
    case KillPoint::AfterTheEnd:
      return "after the end";
  }
  return "?";
}

// A call is journaled once it has returned, so the call in flight at the kill is the one after the last journaled.
KillPoint KillPointOf(const std::vector<std::string>& calls, const std::string& status, Reading reading) {
  if (reading == Reading::NotSent) return KillPoint::BeforeTheHeader;  // the file is still the previous receipt's
  if (AnyCallStartsWith(calls, "LBTRXEND1") || AnyCallStartsWith(calls, "LBTREXIT_A({1,")) {
    return KillPoint::AfterTheEnd;
  }
  if (status.find("END=SENT\r\n") != std::string::npos) return KillPoint::AtTheEnd;
  if (AnyCallStartsWith(calls, "LBTRSHDR")) return KillPoint::AtTheLines;
  if (status.find("STATE=UNKNOWN\r\n") != std::string::npos) return KillPoint::AtTheHeader;
  return KillPoint::BeforeTheHeader;
}

class KillTrialTest : public RememberingPrinterTest {
 protected:
  // A factory printer with the tests' rate table (each command taking its time on the wire when asked), and the
  // previous receipt's status.
  void Prepare(const std::string& job, bool wireTime) {
    for (const auto& entry : std::filesystem::directory_iterator(state.Path())) std::filesystem::remove(entry.path());
    Tool({"rates", "22.00", "07.00", "00.00", "**.**", "**.**", "**.**", "**.**"});
    if (wireTime) Tool({"wire-time", "on"});
    fixture.Put("STATUS.INI", previous);
    fixture.Put("PARAGON.INI", job);
  }
  PrinterTruth Truth() const {
    const virtual_printer::VirtualPrinter printer = Printer();
    return {printer.CompletedReceipts, printer.ReceiptOpen()};
  }

  const std::string previous = Status(kPrinted, "NONE", "Operacja poprawna", 0, "", "16");
};

// Kills a receipt at random moments, in both command sets, then resolves it as the host contract says. After each
// kill the status file is one of the few whole files the run can leave and claims no more than the printer holds;
// once resolved, NOT PRINTED means nothing registered and nothing open, PRINTED a receipt registered once, and
// UNKNOWN is left only for a receipt the printer registered (a person then finds it on the paper).
// FISCAL_KILL_TRIALS sets the number of trials (tools/kill-trials.sh runs hundreds); FISCAL_KILL_WIRE_TIME=1 makes
// each command take its time on the wire, so that kills land inside commands, on a shorter receipt.
TEST_F(KillTrialTest, RandomKillsThenResolveNeverLeaveAWrongOrTornStatus) {
  EnableLog();
  const bool wireTime = EnvironmentNumber("FISCAL_KILL_WIRE_TIME", 0) != 0;
  const std::string job = JobWithPositions(wireTime ? 20 : 300, "17");
  std::vector<std::string> allowed = {
      previous,
      UnfinishedStatus(kNotPrinted),
      UnfinishedStatus(kUnknown),
      UnfinishedStatus(kUnknown.AfterEnd()),
      UnfinishedStatus(kPrinted),
      Status(kPrinted, "NONE", "Operacja poprawna", 0),
  };
  const std::string printed = allowed.back();
  for (std::size_t i = 2, newSetFiles = allowed.size(); i < newSetFiles; ++i) allowed.push_back(InOldSet(allowed[i]));

  Prepare(job, wireTime);
  const auto started = std::chrono::steady_clock::now();
  fixture.Run({"1"});
  const auto runTime = std::chrono::steady_clock::now() - started;
  ASSERT_EQ(fixture.Get("STATUS.INI"), printed);

  const unsigned trials = EnvironmentNumber("FISCAL_KILL_TRIALS", 40);
  const unsigned seed = EnvironmentNumber("FISCAL_KILL_SEED", std::random_device()());
  std::mt19937 random(seed);
  std::uniform_int_distribution<long long> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(runTime).count() * 11 / 10);
  std::map<Reading, int> killed;
  std::map<KillPoint, std::map<Reading, int>> resolvedByPoint;
  int wrong = 0;
  for (unsigned trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", trial " + std::to_string(trial));
    const bool old = trial % 2 == 1;
    Prepare(job, wireTime);
    const auto running = fixture.Start(old ? std::vector<std::string>{"1", "s"} : std::vector<std::string>{"1"});
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    running->Kill();
    const DriverRun run = running->Wait();
    const std::string status = fixture.Get("STATUS.INI");
    const Reading before = HostReading(fixture.File("STATUS.INI"), "17");
    const PrinterTruth atKill = Truth();
    ++killed[before];

    const DriverRun resolve =
        fixture.RunProgram(FISCAL_PRINTER_TOOL_NAME,
                           old ? std::vector<std::string>{"--old", "resolve"} : std::vector<std::string>{"resolve"});
    const Reading after = HostReading(fixture.File("STATUS.INI"), "17");
    const PrinterTruth truth = Truth();
    ++resolvedByPoint[KillPointOf(run.Calls, status, before)][after];

    const bool whole = std::find(allowed.begin(), allowed.end(), status) != allowed.end();
    const bool truthfulAtKill =
        Truthful(before, atKill, !run.Calls.empty()) &&
        (status.find("ERROR=0\r\n") == std::string::npos || status == previous || atKill.registered == 1);
    const bool resolvedRightly = Truthful(after, truth, !run.Calls.empty()) &&
                                 (after != Reading::Unknown || (!truth.open && truth.registered == 1)) &&
                                 truth.registered == atKill.registered &&
                                 resolve.ExitCode == (after == Reading::Unknown ? 1 : 0) &&
                                 (before == Reading::Unknown || after == before);
    EXPECT_TRUE(whole) << status;
    EXPECT_TRUE(truthfulAtKill) << status << "after " << run.Calls.size() << " calls";
    EXPECT_TRUE(resolvedRightly) << status << "resolve: exit " << resolve.ExitCode << "\n"
                                 << resolve.Stdout << resolve.Stderr;
    if (!whole || !truthfulAtKill || !resolvedRightly) ++wrong;
  }
  std::cout << trials << " kills (seed " << seed << (wireTime ? ", wire time" : "") << "): at the kill "
            << killed[Reading::NotSent] << " not sent, " << killed[Reading::NotPrinted] << " NOT PRINTED, "
            << killed[Reading::Unknown] << " UNKNOWN, " << killed[Reading::Printed] << " PRINTED; " << wrong
            << " wrong\nafter resolve, by where the kill landed:\n";
  for (auto& [point, resolved] : resolvedByPoint) {
    std::cout << "  " << KillPointName(point) << ": " << resolved[Reading::NotSent] << " not sent, "
              << resolved[Reading::NotPrinted] << " NOT PRINTED, " << resolved[Reading::Unknown] << " UNKNOWN, "
              << resolved[Reading::Printed] << " PRINTED\n";
  }
}

}  // namespace
