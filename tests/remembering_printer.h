// End-to-end runs against the virtual printer that remembers its ports in a state folder, set up with its tool as a
// host developer sets it up, on the sample job file (today's rates, as the factory printer has them).
#ifndef TESTS_REMEMBERING_PRINTER_H
#define TESTS_REMEMBERING_PRINTER_H

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e_support.h"
#include "tests/expected_files.h"
#include "virtual_printer/port_memory.h"
#include "virtual_printer/tool/tool_commands.h"

class RememberingPrinterTest : public DriverRunTest {
 protected:
  void SetUp() override {
    DriverRunTest::SetUp();
    fixture.RememberPrinterIn(state.Path());
    const std::filesystem::path sample =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "examples" / "PARAGON.INI";
    const std::optional<std::string> job = ReadBytes(sample.string());
    if (!job) GTEST_SKIP() << "the sample job file is not reachable from here";
    fixture.Put("PARAGON.INI", *job);
  }

  // Runs a command of the virtual-printer tool on the state folder; its output.
  std::string Tool(const std::vector<std::string>& arguments) const {
    std::string out, errors;
    EXPECT_EQ(ToolRun(arguments, &out, &errors), 0) << errors;
    return out;
  }
  // Runs a command of the virtual-printer tool that may be refused; its exit code, output and errors.
  int ToolRun(const std::vector<std::string>& arguments, std::string* out, std::string* errors) const {
    std::ostringstream output, complaints;
    const int code = RunTool(arguments, state.Path(), output, complaints);
    if (out != nullptr) *out = output.str();
    if (errors != nullptr) *errors = complaints.str();
    return code;
  }

  // The printer of a port as the next run finds it.
  virtual_printer::VirtualPrinter Printer(const std::string& port = "COM1") const {
    virtual_printer::PortMemory memory(state.Path(), port);
    virtual_printer::VirtualPrinter printer;
    std::ostringstream complaints;
    memory.Load(printer, nullptr, complaints);
    return printer;
  }

  std::string Roll(const std::string& port = "COM1") const {
    return ReadBytes(state / ("printer-" + port + ".roll")).value_or("");
  }

  ScratchDir state;
};

#endif  // TESTS_REMEMBERING_PRINTER_H
