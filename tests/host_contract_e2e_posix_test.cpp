// What the host reads when a run meets what only POSIX lets a test make: a full disk and named pipes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e_support.h"
#include "tests/expected_files.h"

namespace {

using ::testing::HasSubstr;
using HostContractTest = DriverRunTest;

const std::string kLogFailure = W("Błąd zapisu pliku drv.log");

// Runs the same failure through both command sets. A log that cannot be written must end in a
// cancelled receipt, a closed port and a status naming the file, while the process still exits
// with 0.
TEST_F(HostContractTest, RunLogFillingTheDiskMidReceiptCancelsTheReceipt) {
  EnableLog();
  fixture.Put("PARAGON.INI", JobWithPositions(200));
  fixture.LimitFileSize(2048);  // the log fills up at about the 30th line; a status file still fits
  struct Case {
    std::vector<std::string> arguments;
    std::string cancel;
  };
  for (const Case& c : {Case{{}, "LBTREXITCAN(\"\", \"\") = 0"},
                        Case{{"1", "s"}, "LBTREXIT_A({0, 0, \"101\", 0, \"0.00\", 0, \"0\"}) = 0"}}) {
    const DriverRun run = fixture.Run(c.arguments, kRates);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_THAT(run.Stderr, HasSubstr("drv.log"));
    // Calls.size() is unsigned, so with fewer than two calls the index below would wrap around.
    ASSERT_GE(run.Calls.size(), 2u);
    EXPECT_EQ(run.Calls[run.Calls.size() - 2], c.cancel);
    EXPECT_EQ(run.Calls.back(), "Port_Close() = 0");
    // The old set's prefix includes the first argument, because the expected cancel is an
    // LBTREXIT_A as well, starting with 0.
    EXPECT_FALSE(AnyCallStartsWith(run.Calls, "LBTRXEND1") || AnyCallStartsWith(run.Calls, "LBTREXIT_A({1"));
    const std::string expected = Status(kNotPrinted.AfterHeader(), "FILE", kLogFailure, 255);
    // An empty argument list is the new command set; for the other case the same expected text is
    // converted.
    EXPECT_EQ(fixture.Get("STATUS.INI"), c.arguments.empty() ? expected : InOldSet(expected));
  }
}

TEST_F(HostContractTest, RunLogFailingAfterThePrintKeepsTheSuccess) {
  EnableLog();
  // A first run without a limit, made only to learn how long the complete log is.
  fixture.Run({}, kRates);
  const std::string log = fixture.Get("PARAGONY/LOG/000123.log");
  ASSERT_THAT(log, ::testing::EndsWith("Koniec paragonu\r\n"));
  // The closing text with its line break is 17 bytes, so taking 5 off cuts inside it and leaves
  // "Koniec parag".
  const std::size_t room = log.size() - 5;  // the last line, written after the port is closed, does not fit
  fixture.LimitFileSize(room);
  const DriverRun run = fixture.Run({}, kRates);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_THAT(run.Stderr, HasSubstr("drv.log"));
  EXPECT_EQ(run.Calls.back(), "Port_Close() = 0");
  EXPECT_EQ(fixture.Get("STATUS.INI"), Status(kPrinted, "NONE", "Operacja poprawna", 0));
  // The cut log stays under its working name, and matching it byte for byte relies on both runs
  // logging the same text.
  EXPECT_EQ(fixture.Get("drv.log"), log.substr(0, room));
}

// Opening a named pipe normally waits until the other end is opened too, so a careless open would
// stall the driver for good.
TEST_F(HostContractTest, APipeInPlaceOfAFileNeverHangsTheRun) {
  struct Case {
    std::string pipe;
    // Empty when the run is not expected to complain, and then stderr is not checked.
    std::string named;  // in the message shown
    bool printerUsed;
    std::string status;  // "<missing>" when none may be written
  };
  const Case cases[] = {
      {"STATUS.INI", "STATUS.INI", false, "<missing>"},
      {"drv.log", "drv.log", false, Status(kNotPrinted, "FILE", kLogFailure, 255)},
      {"PARAGONY/LOG/000123.log", "", true, Status(kPrinted, "NONE", "Operacja poprawna", 0)},  // replaced by the log
      {"DRIVER.LCK", "DRIVER.LCK", false, "<missing>"},
      // read as a missing job: a receipt without lines, which the printer refuses
      {"PARAGON.INI", "", true,
       Status(kNotPrinted.AfterEnd(), "REFUSED", W("Błędna liczba linii paragonu"), 23, "", "")},
  };
  for (const Case& c : cases) {
    // A new fixture for each case, so no pipe or status file carries over to the next.
    DriverFixture fresh;
    fresh.Put("PARAGON.INI", WorkedExampleJob());
    ::mkdir(fresh.File("PARAGONY").c_str(), 0777);
    ::mkdir(fresh.File("PARAGONY/LOG").c_str(), 0777);
    ::unlink(fresh.File(c.pipe).c_str());
    // mkfifo fails when the name is taken, as PARAGON.INI is by the job put above, hence the
    // unlink first.
    ASSERT_EQ(::mkfifo(fresh.File(c.pipe).c_str(), 0666), 0);
    // The time limit turns a hang into a failed check instead of a stuck test.
    const DriverRun run = fresh.Start({}, kRates)->Wait(std::chrono::seconds(10));
    EXPECT_FALSE(run.TimedOut) << c.pipe;
    EXPECT_EQ(run.ExitCode, 0) << c.pipe;
    if (!c.named.empty()) {
      EXPECT_THAT(run.Stderr, HasSubstr(c.named)) << c.pipe;
    }
    EXPECT_EQ(run.Calls.empty(), !c.printerUsed) << c.pipe;
    // Here STATUS.INI is itself the pipe, with no status text to compare.
    if (c.pipe != "STATUS.INI") {
      EXPECT_EQ(fresh.Get("STATUS.INI"), c.status) << c.pipe;
    }
  }
}

TEST_F(HostContractTest, ALinkPlantedForAFileOfTheRunIsAFileErrorAndItsTargetStaysAsItWas) {
  struct Case {
    std::string link;
    std::string status;  // "<link>" when the status file itself is the link
    bool printerUsed;
  };
  const Case cases[] = {
      {"drv.log", Status(kNotPrinted, "FILE", kLogFailure, 255), false},
      {"DRIVER.LCK", "<missing>", false},
      {"STATUS.INI", "<link>", false},
  };
  for (const Case& c : cases) {
    DriverFixture fresh;
    fresh.Put("PARAGON.INI", WorkedExampleJob());
    ::mkdir(fresh.File("PARAGONY").c_str(), 0777);
    fresh.Put("target.txt", "the host's file");
    ASSERT_EQ(::symlink(fresh.File("target.txt").c_str(), fresh.File(c.link).c_str()), 0);
    const DriverRun run = fresh.Run({}, kRates);
    // The message has to name the link, so an unrelated file error does not pass for this one.
    EXPECT_THAT(run.Stderr, HasSubstr(c.link + ": a symbolic link")) << c.link;
    EXPECT_EQ(run.Calls.empty(), !c.printerUsed) << c.link;
    // Writing through the link, or truncating by it, would show as a change here.
    EXPECT_EQ(fresh.Get("target.txt"), "the host's file") << c.link;
    // With STATUS.INI as the link, reading it would lead to the target, which is already checked.
    if (c.status != "<link>") {
      EXPECT_EQ(fresh.Get("STATUS.INI"), c.status) << c.link;
    }
  }
}

}  // namespace
