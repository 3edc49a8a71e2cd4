// The virtual-printer tool's commands on one port of a state folder, through the files the printer library
// keeps there. Commands that change the port take its lock without waiting and refuse while another program
// holds it; looking needs no lock, because every file is replaced whole or appended by whole lines. A state
// folder that cannot be used (a link or a FIFO among the port's files, no right to write) is refused with the
// folder and the reason.
#ifndef VIRTUAL_PRINTER_TOOL_PORT_COMMANDS_H
#define VIRTUAL_PRINTER_TOOL_PORT_COMMANDS_H

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "virtual_printer/port_memory.h"
#include "virtual_printer/virtual_printer.h"

namespace virtual_printer {

// Each command returns the tool's exit code: 0 done, 1 refused (the reason went to errors).
class PortCommands {
 public:
  // The port (a name from CheckedPortName) in folder; input is read only by Hold.
  PortCommands(std::filesystem::path folder, std::string port, std::istream& input, std::ostream& out,
               std::ostream& errors);

  // Shows the printer, the rate table with its sales, and the armed faults.
  int Status();
  // The factory printer in place of the port's; the roll stays, armed faults are dropped.
  int Reset();
  // Replaces the rate table with texts the printer keeps (see util/rate_setting.h).
  int SetRates(const std::array<std::string, 7>& rates);
  // Sets one of the printer's three status bytes (0 on-line, 1 no paper, 2 mechanism fault).
  int SetStatusByte(std::size_t byte, bool set);
  // Makes each library command last as long as its frame at 9600 baud, or take no time.
  int SetWireTime(bool on);
  // Makes a cancel with no receipt open answered 0 (as some printer libraries do), or refused with error 29.
  int SetCancelWhenClosed(bool ok);
  // Opens a transaction as a run that died would leave it; refused when one is open.
  int OpenTransaction();
  // Cancels the open transaction as the printer's keypad does (printed as cancelled, not registered);
  // refused when none is open.
  int CancelTransaction();
  // Appends a script directive to the faults armed for the next run on the port.
  int ArmFault(const std::string& directive);
  // Drops the faults armed for the next run.
  int ClearFaults();
  // Prints the paper roll, or only its last receipt.
  int ShowRoll(bool lastReceiptOnly);
  // Empties the paper roll.
  int ClearRoll();
  // Holds the port's lock for the given seconds, or until input ends or gives a line.
  int Hold(std::optional<double> seconds);

 private:
  // Runs work while this process holds the port; refused when the port is in use or its folder cannot be used.
  int Locked(const std::function<int(PortMemory&)>& work);
  // Runs work that only looks at the port's files; refused when they cannot be used.
  int Looked(const std::function<int()>& work);
  // Loads the port's printer under its lock, lets change alter it (or refuse) and saves it.
  int Change(const std::function<int(VirtualPrinter&)>& change);
  // Restores the port's printer; what went wrong goes to errors, in the person's language where it can.
  void Load(PortMemory& memory, VirtualPrinter& printer);
  int RemoveArmedFaults(const PortMemory& memory);
  int Refuse(const std::string& reason);
  std::string ReadPortFile(const char* extension) const;

  std::filesystem::path folder_;
  std::string port_;
  std::istream& input_;
  std::ostream& out_;
  std::ostream& errors_;
};

}  // namespace virtual_printer

#endif  // VIRTUAL_PRINTER_TOOL_PORT_COMMANDS_H
