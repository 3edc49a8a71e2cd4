// What a virtual printer remembers between runs, one port at a time, in a state folder (files named
// printer-COM1.state and so on: Windows keeps "COM1" with any extension for the port itself):
//   printer-<port>.state   the printer as a script of directives (rates, status bytes, open receipt, counters, modes)
//   printer-<port>.lines   the lines of the open receipt, under the number that receipt will get
//   printer-<port>.faults  faults armed for the next run on the port (script directives), taken by that run
//   printer-<port>.roll    the paper roll
//   printer-<port>.print   receipts the state records and the roll may not show yet (a process killed between)
//   printer-<port>.lock    held by the process that has the port open; the system drops it when it dies
// Every file is replaced whole or appended by whole lines, so a process killed at any instant leaves the
// printer as it was before or after the command it was carrying out; the roll shows a receipt only once the
// state records it. The files are used only as regular files reached without a link (see state_files.h).
#ifndef VIRTUAL_PRINTER_PORT_MEMORY_H
#define VIRTUAL_PRINTER_PORT_MEMORY_H

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "virtual_printer/fault_plan.h"
#include "virtual_printer/virtual_printer.h"

namespace virtual_printer {

class StateFileLock;

// The folder where ports are remembered: THERMAL_SIM_STATE when set, else the user's state folder
// ($XDG_STATE_HOME or ~/.local/state, on Windows %LOCALAPPDATA%) with fiscal-driver/virtual-printer under it.
std::filesystem::path StateFolder();

// The port's name when the text is "COM1" to "COM256"; nothing otherwise, so that no path is built from it.
std::optional<std::string> CheckedPortName(const char* text);

// The printer as the state file writes it: a script of directives.
std::string EncodeState(const VirtualPrinter& printer);

class PortMemory {
 public:
  // The port's files in folder (created when missing); port is a name from CheckedPortName.
  PortMemory(std::filesystem::path folder, std::string port);
  ~PortMemory();
  PortMemory(const PortMemory&) = delete;
  PortMemory& operator=(const PortMemory&) = delete;

  // Takes the port for this process without waiting; false when another process holds it or the folder or
  // one of the port's files cannot be used (then Problem() says why). Held until the object is destroyed or
  // the process ends.
  bool Lock();
  // Why the folder or one of the port's files cannot be used ("cannot use the state folder F: NAME: reason"),
  // as the last Lock found it or, before any, as they are now; nothing when they can.
  std::optional<std::string> Problem() const;
  // Restores the printer as it was left (a fresh printer when the port has no state yet); its receipts are
  // held for the roll until Save. Under the lock, receipts a killed process left off the roll are put on it.
  // With faults, the faults armed for this run are moved into them.
  void Load(VirtualPrinter& printer, FaultPlan* faults, std::ostream& complaints);
  // Writes what changed since Load or the last Save, then prints the receipts held for the roll; false when a
  // file could not be written.
  bool Save(VirtualPrinter& printer);
  // Arms faults (script directives) for the next run on the port; false when they cannot be written.
  bool AddFaultsForNextRun(const std::string& directives);

  const std::string& Port() const { return port_; }
  std::filesystem::path File(const char* extension) const { return folder_ / ("printer-" + port_ + extension); }

 private:
  void SaveLines(const VirtualPrinter& printer);
  // Puts on the roll the receipts of a print file whose state was recorded and that the roll lacks.
  void FinishInterruptedPrint(const VirtualPrinter& printer);

  std::filesystem::path folder_;
  std::string port_;
  std::unique_ptr<StateFileLock> lock_;
  std::optional<std::string> lockProblem_;
  std::string savedState_;
  std::optional<std::uint32_t> savedReceipt_;  // the open receipt whose lines the lines file holds
  std::size_t savedLines_ = 0;
};

}  // namespace virtual_printer

#endif  // VIRTUAL_PRINTER_PORT_MEMORY_H
