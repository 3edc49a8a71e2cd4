// End-to-end runs against the virtual printer that remembers its ports in a state folder, set up with its tool as a
// host developer sets it up.
#ifndef TESTS_REMEMBERING_PRINTER_H
#define TESTS_REMEMBERING_PRINTER_H

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "substitute/port_memory.h"
#include "substitute/tool/tool_commands.h"
#include "tests/e2e_support.h"
#include "tests/expected_files.h"

class RememberingPrinterTest : public DriverRunTest {
 protected:
  void SetUp() override {
    DriverRunTest::SetUp();
    fixture.RememberPrinterIn(state.Path());
  }

  // Runs a command of the virtual-printer tool on the state folder; its output.
  std::string Tool(const std::vector<std::string>& arguments) const {
    std::ostringstream out, errors;
    const int code = RunTool(arguments, state.Path(), out, errors);
    EXPECT_EQ(code, 0) << errors.str();
    return out.str();
  }

  // The printer of a port as the next run finds it.
  sim::VirtualPrinter Printer(const std::string& port = "COM1") const {
    sim::PortMemory memory(state.Path(), port);
    sim::VirtualPrinter printer;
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
