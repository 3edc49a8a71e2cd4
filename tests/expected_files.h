// What the end-to-end tests feed the driver and expect of it: job files, status files, run-log lines.
#ifndef TESTS_EXPECTED_FILES_H
#define TESTS_EXPECTED_FILES_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e_support.h"

// A test with a scratch working directory holding the worked example's job file.
class DriverRunTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Makes the directory PARAGONY, which switches the run log on.
  void EnableLog() const;

  DriverFixture fixture;
};

// The virtual printer's rate table in the tests: A = 22, B = 7, C = 0, the rest not defined.
extern const std::string kRates;

// What [RECEIPT] STATE, END and PORT say.
struct ExpectedReceipt {
  std::string State;
  bool EndSent = false;
  std::string Port;     // written with the header: empty for a run that never reached it
  bool OldSet = false;  // COMMAND SET, written with PORT

  // The same STATE once the run opened the receipt on the printer (COM1 unless another port was named).
  ExpectedReceipt AfterHeader() const { return {State, EndSent, Port.empty() ? "COM1" : Port, OldSet}; }
  // The same STATE once the run sent the receipt's end.
  ExpectedReceipt AfterEnd() const { return {State, true, AfterHeader().Port, OldSet}; }
  // The same, on another port.
  ExpectedReceipt On(const std::string& port) const { return {State, EndSent, port, OldSet}; }
  // The same, sent in the old command set.
  ExpectedReceipt InOldSet() const { return {State, EndSent, Port, true}; }
};
extern const ExpectedReceipt kNotPrinted;  // before the header
extern const ExpectedReceipt kUnknown;     // after the header, on COM1
extern const ExpectedReceipt kPrinted;     // after the end, on COM1

// A status file expected of the new command set as the old command set writes it: COMMAND SET=OLD.
std::string InOldSet(std::string status);

// The lines, each followed by CR LF.
std::string CrLf(const std::vector<std::string>& lines);

// The [RECEIPT] section with its STATE, CAUSE, END and PORT.
std::string ReceiptSection(const ExpectedReceipt& receipt, const std::string& cause);

// The status file as a run with one report leaves a fresh file.
std::string Status(const ExpectedReceipt& receipt, const std::string& cause, const std::string& description, int error,
                   const std::string& internalError = "", const std::string& code = "17");

// The status file after a later report: INTERNAL ERROR, removed and written anew, stands last.
std::string LaterStatus(const ExpectedReceipt& receipt, const std::string& cause, const std::string& description,
                        int error, const std::string& internalError);

// What a run that died before its first report leaves: the outcome of an unfinished run with this run's CODE.
std::string UnfinishedStatus(const ExpectedReceipt& receipt, const std::string& code = "17");

// The entry points called, in order, without their arguments.
std::vector<std::string> Entries(const std::vector<std::string>& calls);

// Whether any call of the journal starts with the prefix.
bool AnyCallStartsWith(const std::vector<std::string>& calls, const std::string& prefix);

// The receipt of two positions (receipt identifier 000123, CODE 17) that the tests print most.
std::string WorkedExampleJob();

// A receipt of count positions of 1.00 at 22 % (identifier 000777), with code as its CODE.
std::string JobWithPositions(int count, const std::string& code = "17");

#endif  // TESTS_EXPECTED_FILES_H
