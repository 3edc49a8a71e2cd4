// The job-file checker and the built driver agree: the lines the checker shows are the line records the driver
// really sends for the same job file, in both command sets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "jobcheck/check_job.h"
#include "jobcheck/printer_trial.h"
#include "tests/e2e_support.h"
#include "tests/expected_files.h"
#include "virtual_printer/journal_format.h"

namespace {

using ::testing::ElementsAreArray;

// kRates as the checker takes them.
const std::array<std::string, 7> kPrinterRates = {"22.00", "07.00", "00.00", "**.**", "**.**", "**.**", "**.**"};

std::string Position(const std::string& section, const std::string& vat, const std::string& name,
                     const std::string& amount) {
  return "[" + section + "]\r\nVAT=" + vat + "\r\nDESCR=" + name + "\r\nPRICE=" + amount +
         "\r\nQUANT=1.000\r\nVALUE=" + amount + "\r\n";
}

// Every trap the driver sends through: positions numbered without padding (POSITION10 before POSITION2), a
// lower-case section that ends the list after POSITION13 and hides POSITION15 and POSITION2 to POSITION9, a name
// over 40 bytes, Polish letters, amounts with a tail of zeros, a repeated section and a repeated key.
std::string TrappedJob() {
  std::string job = "[HEADER]\r\nCOMMENT 1=Paragon 004711\r\n";
  const std::vector<std::string> vats = {"22", "7", "0", "07", "22.00"};
  for (int i = 1; i <= 12; ++i) {
    job += Position("POSITION" + std::to_string(i), vats[static_cast<std::size_t>(i) % vats.size()],
                    W("Żółć gęślą jaźń ") + std::to_string(i), "1.500");
  }
  job += Position("POSITION3", "0", "repeated, ignored", "9.99");
  job += Position("POSITION13", "7", W("Chleb żytni razowy na zakwasie, krojony, 500 g"), "2.10") +
         "DESCR=repeated key, ignored\r\n";
  job += Position("Position14", "22", "ends the list", "1.00");
  job += Position("POSITION15", "22", "hidden", "1.00");
  return job + "[FOOTER]\r\nTOTAL=8.100\r\n";
}

// More than 255 lines, so that the line numbers wrap.
std::string LongJob() {
  std::string job = "[HEADER]\r\nCOMMENT 1=Paragon 004712\r\n";
  for (int i = 1; i <= 300; ++i) job += Position("POSITION" + ZeroPadded(i, 3), "22", W("Bułka"), "0.50");
  return job + "[FOOTER]\r\nTOTAL=150.00\r\n";
}

// The records of the line calls in the journal.
std::vector<std::string> SentLines(const std::vector<std::string>& calls, const std::string& entry) {
  std::vector<std::string> records;
  for (const std::string& line : calls) {
    const std::optional<virtual_printer::JournalCall> call = virtual_printer::ParseJournalLine(line);
    if (call && call->entry == entry) records.push_back(call->arguments);
  }
  return records;
}

struct CommandSet {
  std::string name;
  std::vector<std::string> arguments;
  std::string lineEntry;
  bool old;
};

struct Agreement {
  CommandSet set;
  std::string jobName;
  std::string job;
};

void PrintTo(const Agreement& agreement, std::ostream* out) { *out << agreement.set.name << agreement.jobName; }

std::vector<Agreement> Agreements() {
  const std::vector<CommandSet> sets = {{"New", {"1"}, "LBTRSLN", false}, {"Old", {"1", "s"}, "O_LBTRSLN", true}};
  std::vector<Agreement> agreements;
  for (const CommandSet& set : sets) {
    agreements.push_back({set, "Traps", TrappedJob()});
    agreements.push_back({set, "MoreThan255Lines", LongJob()});
  }
  return agreements;
}

class CheckerAgreesWithDriver : public DriverRunTest, public ::testing::WithParamInterface<Agreement> {};

TEST_P(CheckerAgreesWithDriver, LineByLine) {
  const Agreement& agreement = GetParam();
  fixture.Put("PARAGON.INI", agreement.job);
  const JobReport report = CheckJob(fixture.File("PARAGON.INI"), agreement.job,
                                    {.PrinterRates = kPrinterRates, .OldCommandSet = agreement.set.old});
  std::vector<std::string> planned;
  for (const CheckedLine& line : report.Lines) {
    const TTransLine record = TransLineOf(line);
    planned.push_back(virtual_printer::TransLineRecord(&record));
  }
  ASSERT_GE(planned.size(), 5U);

  const DriverRun run = fixture.Run(agreement.set.arguments, kRates);

  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_THAT(SentLines(run.Calls, agreement.set.lineEntry), ElementsAreArray(planned));
  EXPECT_EQ(report.TotalPrinterError, 0);
  EXPECT_THAT(fixture.Get("STATUS.INI"), ::testing::HasSubstr("ERROR=0\r\n"));
}

INSTANTIATE_TEST_SUITE_P(BothCommandSets, CheckerAgreesWithDriver, ::testing::ValuesIn(Agreements()),
                         [](const ::testing::TestParamInfo<Agreement>& tested) {
                           return tested.param.set.name + tested.param.jobName;
                         });

}  // namespace
