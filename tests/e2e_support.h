// Running the built driver as a host does: in a scratch working directory, against the substitute
// printer library configured by a script, with the library's journal of calls read back.
#ifndef TESTS_E2E_SUPPORT_H
#define TESTS_E2E_SUPPORT_H

#include <string>
#include <vector>

#include "tests/test_support.h"

struct DriverRun {
  int ExitCode = -1;
  std::string Stderr;
  std::vector<std::string> Calls;  // the substitute library's journal, one line per call
};

class DriverFixture {
 public:
  DriverFixture();
  // The driver's working directory.
  const std::string& WorkDir() const { return work_; }
  std::string File(const std::string& name) const { return work_ + "/" + name; }
  // Writes a file of the working directory.
  void Put(const std::string& name, const std::string& bytes) const;
  // A file of the working directory, or "<missing>".
  std::string Get(const std::string& name) const;
  // Whether the printer library keeps its journal of calls (on by default; off for timing).
  void KeepJournal(bool keep) { keepJournal_ = keep; }
  // Runs the driver with the arguments and the printer script; waits for it to end.
  DriverRun Run(const std::vector<std::string>& arguments, const std::string& printerScript = "") const;

 private:
  ScratchDir root_;
  std::string work_;
  bool keepJournal_ = true;
};

#endif  // TESTS_E2E_SUPPORT_H
