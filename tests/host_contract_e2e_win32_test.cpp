// What the host reads when another program holds a file of the run open without sharing it, as Windows
// lets a program do: the run ends with a file error that names the file, and the printer hears nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e_support.h"
#include "tests/expected_files.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using HostContractTest = DriverRunTest;

TEST_F(HostContractTest, AStatusFileHeldOpenByAnotherProgramStopsTheRunBeforeThePrinter) {
  const std::string previous = Status(kPrinted, "NONE", "Operacja poprawna", 0, "", "16");
  fixture.Put("STATUS.INI", previous);
  DriverRun run;
  {
    const FileHeldOpen held(fixture.File("STATUS.INI"));
    run = fixture.Run({}, kRates);
  }
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_THAT(run.Stderr, HasSubstr("STATUS.INI"));
  EXPECT_THAT(run.Calls, IsEmpty());
  EXPECT_EQ(fixture.Get("STATUS.INI"), previous);
}

TEST_F(HostContractTest, ARunLogHeldOpenByAnotherProgramIsReportedBeforeThePrinter) {
  EnableLog();
  DriverRun run;
  {
    const FileHeldOpen held(fixture.File("drv.log"));
    run = fixture.Run({}, kRates);
  }
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_THAT(run.Stderr, HasSubstr("drv.log"));
  EXPECT_THAT(run.Calls, IsEmpty());
  EXPECT_EQ(fixture.Get("STATUS.INI"), Status(kNotPrinted, "FILE", W("Błąd zapisu pliku drv.log"), 255));
}

}  // namespace
