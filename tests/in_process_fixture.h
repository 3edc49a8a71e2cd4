// The printer library inside the test process: a scratch working directory, a fresh virtual
// printer, and the run's flags back at their starting values.
#ifndef TESTS_IN_PROCESS_FIXTURE_H
#define TESTS_IN_PROCESS_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/run_state.h"
#include "command/thermal_func.h"
#include "platform/printer_turn.h"
#include "tests/test_support.h"
#include "virtual_printer/in_process_control.h"
#include "virtual_printer/journal_format.h"

class InProcessTest : public ::testing::Test {
 protected:
  InProcessTest() {
    virtual_printer::Reset();
    ResetRunState();
  }
  ~InProcessTest() override { ResetRunState(); }

  // Starts drv.log as a run with logging on does.
  void StartLog() {
    LogEnabled = true;
    RunLog.Rewrite("drv.log");
  }
  // Closes drv.log and returns its lines (without CR LF).
  std::vector<std::string> LogLines() {
    RunLog.Close();
    std::vector<std::string> lines;
    const std::string text = ReadBytes("drv.log").value_or("");
    for (size_t start = 0; start < text.size();) {
      const size_t end = text.find("\r\n", start);
      lines.push_back(text.substr(start, end - start));
      start = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
  }
  // The journal lines since the last call of this function.
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls = virtual_printer::JournalLines();
    virtual_printer::ClearJournal();
    return calls;
  }
  // The entry points called since the last TakeCalls, without arguments.
  std::vector<std::string> TakeEntries() {
    std::vector<std::string> names;
    for (const auto& line : TakeCalls()) {
      const std::optional<virtual_printer::JournalCall> call = virtual_printer::ParseJournalLine(line);
      names.push_back(call ? call->entry : line);
    }
    return names;
  }
  void Fail(const std::string& entry, unsigned call, int result) {
    virtual_printer::Faults().Add({.entry = entry, .call = call, .result = result});
  }

  ScratchWorkingDir dir;
  ScratchDir turns;  // runs take their turns here, never meeting another test's probe on the machine's lock folder
  EnvironmentVariable turnFolder{kTurnFolderVariable, turns.Path()};
};

#endif  // TESTS_IN_PROCESS_FIXTURE_H
