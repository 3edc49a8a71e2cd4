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
    std::string receipt;
  };
  const Case cases[] = {
      {"timeout Port_Open 1\n", kNotPrinted}, {"timeout GetStatus_Printer 1\n", kNotPrinted},
      {"timeout LBFSTRQ 1\n", kNotPrinted},   {"timeout LBTRSHDR 1\n", kUnknown},
      {"timeout LBTRSLN 2\n", kUnknown},      {"timeout LBTRXEND1 1\n", kUnknown},
      {"timeout LBTRXEND1 1 0\n", kUnknown},  // an answer given after a timeout is not relied on
  };
  for (const Case& c : cases) {
    const DriverRun run = fixture.Run({}, kRates + c.script);
    EXPECT_EQ(fixture.Get("STATUS.INI"), Status(c.receipt, "NO ANSWER", kNoAnswer, 100)) << c.script;
    EXPECT_FALSE(AnyCallStartsWith(run.Calls, "LBTREXITCAN")) << c.script;
  }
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
      {"kill LBTRXEND1 1\n", UnfinishedStatus(kUnknown)},
      {"kill LBERNRQ 1\n", UnfinishedStatus(kPrinted)},  // the first command after the end
      {"kill Port_Close 1\n", Status(kPrinted, "NONE", "Operacja poprawna", 0)},
      {"fail LBTRSLN 2 -25 18\nkill LBTREXITCAN 1\n",
       Status(kUnknown, "REFUSED", W("Błędne oznaczenie stawki PTU"), 18)},
  };
  for (const Case& c : cases) {
    fixture.Put("STATUS.INI", Status(kPrinted, "NONE", "Operacja poprawna", 0, "", "16"));  // the previous receipt's
    const DriverRun run = fixture.Run({}, kRates + c.script);
    EXPECT_EQ(run.ExitCode, kKilledExitCode) << c.script;
    EXPECT_EQ(fixture.Get("STATUS.INI"), c.status) << c.script;
  }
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

TEST_F(HostContractTest, OfTwoRunsInOneDirectoryOnePrintsAndTheOtherTouchesNothing) {
  EnableLog();
  fixture.Put("PARAGON.INI", JobWithPositions(10000));
  const auto first = fixture.Start({}, kRates);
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

// What the printer did, as its journal shows it.
struct PrinterTruth {
  bool anyCall = false;
  bool headerAccepted = false;
  bool ended = false;         // the end command returned 0
  bool callAfterEnd = false;  // the driver went on after that answer
  bool cancelled = false;     // a cancel returned 0
  bool TransactionLeftOpen() const { return headerAccepted && !ended && !cancelled; }
};

PrinterTruth TruthOf(const std::vector<std::string>& calls) {
  PrinterTruth truth;
  for (const std::string& call : calls) {
    truth.anyCall = true;
    if (truth.ended) truth.callAfterEnd = true;
    const bool ok = call.ends_with(") = 0");
    if (call.starts_with("LBTRSHDR(") && ok) truth.headerAccepted = true;
    if ((call.starts_with("LBTRXEND1(") || call.starts_with("LBTREXIT_A({1,")) && ok) truth.ended = true;
    if ((call.starts_with("LBTREXITCAN(") || call.starts_with("LBTREXIT_A({0,")) && ok) truth.cancelled = true;
  }
  return truth;
}

// How a host reads the status of its receipt, as the README's host contract tells it.
enum class Reading { NotSent, NotPrinted, LookAtThePrinter, Printed };

Reading HostReading(const std::string& statusPath, const std::string& receiptCode) {
  const TIniFile status(statusPath);
  const std::string unfinished = W("Sterownik nie zakończył pracy");
  const std::string code = status.ReadValue("DRIVER STATUS", "CODE", "");
  const std::string description = status.ReadValue("DRIVER STATUS", "ERROR DESCRIPTION", "");
  if (status.ReadSectionNames().empty() || (code != receiptCode && description != unfinished)) return Reading::NotSent;
  const std::string state = status.ReadValue("RECEIPT", "STATE", "");
  if (state == "PRINTED") return Reading::Printed;
  if (state == "NOT PRINTED") return Reading::NotPrinted;
  return Reading::LookAtThePrinter;
}

unsigned EnvironmentNumber(const char* name, unsigned fallback) {
  const char* value = std::getenv(name);
  unsigned number = fallback;
  if (value != nullptr) std::from_chars(value, value + std::strlen(value), number);
  return number;
}

// Kills a long receipt at random moments. Each time, the status file is one of the few whole files the run
// can leave, ERROR=0 stands only for a completed receipt, and the host's reading agrees with the printer.
// FISCAL_KILL_TRIALS sets the number of trials (tools/kill-trials.sh runs a few hundred).
TEST_F(HostContractTest, RandomKillsNeverLeaveAWrongOrTornStatus) {
  EnableLog();
  const std::string previous = Status(kPrinted, "NONE", "Operacja poprawna", 0, "", "16");
  const std::string job = JobWithPositions(300, "17");
  const std::vector<std::string> allowed = {
      previous,
      UnfinishedStatus(kNotPrinted),
      UnfinishedStatus(kUnknown),
      UnfinishedStatus(kPrinted),
      Status(kPrinted, "NONE", "Operacja poprawna", 0),
  };
  const auto prepare = [&] {
    fixture.Put("STATUS.INI", previous);
    fixture.Put("PARAGON.INI", job);
  };

  prepare();
  const auto started = std::chrono::steady_clock::now();
  fixture.Run({}, kRates);
  const auto runTime = std::chrono::steady_clock::now() - started;
  ASSERT_EQ(fixture.Get("STATUS.INI"), allowed.back());

  const unsigned trials = EnvironmentNumber("FISCAL_KILL_TRIALS", 40);
  const unsigned seed = EnvironmentNumber("FISCAL_KILL_SEED", std::random_device()());
  std::mt19937 random(seed);
  std::uniform_int_distribution<long long> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(runTime).count() * 11 / 10);
  std::map<Reading, int> readings;
  int wrong = 0;
  for (unsigned trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", trial " + std::to_string(trial));
    prepare();
    const auto running =
        fixture.Start(trial % 2 == 0 ? std::vector<std::string>{} : std::vector<std::string>{"1", "s"}, kRates);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    running->Kill();
    const DriverRun run = running->Wait();
    const PrinterTruth truth = TruthOf(run.Calls);
    const std::string status = fixture.Get("STATUS.INI");
    const Reading reading = HostReading(fixture.File("STATUS.INI"), "17");
    ++readings[reading];

    const bool whole = std::find(allowed.begin(), allowed.end(), status) != allowed.end();
    const bool truthful = (reading != Reading::Printed || truth.ended) &&
                          (reading != Reading::NotPrinted || (!truth.ended && !truth.TransactionLeftOpen())) &&
                          (reading != Reading::NotSent || !truth.anyCall) &&
                          (status.find("ERROR=0\r\n") == std::string::npos || status == previous || truth.ended) &&
                          (!truth.callAfterEnd || reading == Reading::Printed);
    EXPECT_TRUE(whole) << status;
    EXPECT_TRUE(truthful) << status << "after " << run.Calls.size() << " calls, the last "
                          << (run.Calls.empty() ? "" : run.Calls.back());
    if (!whole || !truthful) ++wrong;
  }
  std::cout << trials << " kills (seed " << seed << "): " << readings[Reading::NotSent] << " not sent, "
            << readings[Reading::NotPrinted] << " not printed, " << readings[Reading::LookAtThePrinter]
            << " look at the printer, " << readings[Reading::Printed] << " printed; " << wrong << " wrong\n";
}

}  // namespace
