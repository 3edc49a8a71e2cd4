#include "virtual_printer/tool/port_commands.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/platform_error.h"
#include "virtual_printer/state_files.h"
#include "virtual_printer/tool/printer_report.h"
#include "virtual_printer/tool/roll_text.h"

namespace virtual_printer {
namespace {

constexpr std::int32_t kBaudRate = 9600;  // any rate the model's port takes

}  // namespace

PortCommands::PortCommands(std::filesystem::path folder, std::string port, std::istream& input, std::ostream& out,
                           std::ostream& errors)
    : folder_(std::move(folder)), port_(std::move(port)), input_(input), out_(out), errors_(errors) {}

int PortCommands::Refuse(const std::string& reason) {
  errors_ << "virtual-printer: " << reason << '\n';
  return 1;
}

std::string PortCommands::ReadPortFile(const char* extension) const {
  return ReadStateFile(PortMemory(folder_, port_).File(extension)).value_or("");
}

int PortCommands::Looked(const std::function<int()>& work) {
  if (const std::optional<std::string> problem = PortMemory(folder_, port_).Problem()) return Refuse(*problem);
  try {
    return work();
  } catch (const FileError& refused) {
    return Refuse("cannot use the state folder " + folder_.string() + ": " + refused.what());
  }
}

int PortCommands::Locked(const std::function<int(PortMemory&)>& work) {
  PortMemory memory(folder_, port_);
  if (!memory.Lock()) return Refuse(memory.Problem().value_or(port_ + " is in use by another program"));
  return work(memory);
}

int PortCommands::Change(const std::function<int(VirtualPrinter&)>& change) {
  return Locked([&](PortMemory& memory) {
    VirtualPrinter printer;
    memory.Load(printer, nullptr, errors_);
    if (const int refused = change(printer); refused != 0) return refused;
    if (!memory.Save(printer)) return Refuse("cannot save " + port_ + " in " + folder_.string());
    return 0;
  });
}

int PortCommands::Status() {
  return Looked([this] {
    VirtualPrinter printer;
    // A folder that was never used holds the factory printer; loading would only create it.
    std::error_code ignored;
    if (std::filesystem::is_directory(folder_, ignored)) PortMemory(folder_, port_).Load(printer, nullptr, errors_);
    out_ << PrinterReport(port_, printer, ReadPortFile(".faults"));
    return 0;
  });
}

int PortCommands::Reset() {
  return Locked([this](PortMemory& memory) {
    VirtualPrinter printer;
    memory.Load(printer, nullptr, errors_);  // what Save compares with
    VirtualPrinter factory;
    if (!memory.Save(factory)) return Refuse("cannot save " + port_ + " in " + folder_.string());
    return RemoveArmedFaults(memory);
  });
}

int PortCommands::SetRates(const std::array<std::string, 7>& rates) {
  return Change([&rates](VirtualPrinter& printer) {
    std::copy(rates.begin(), rates.end(), printer.RateTexts.begin());
    return 0;
  });
}

int PortCommands::SetStatusByte(std::size_t byte, bool set) {
  return Change([byte, set](VirtualPrinter& printer) {
    printer.PrinterStatus.at(byte) = set ? 1 : 0;
    return 0;
  });
}

int PortCommands::SetWireTime(bool on) {
  return Change([on](VirtualPrinter& printer) {
    printer.WireTime = on;
    return 0;
  });
}

int PortCommands::SetCancelWhenClosed(bool ok) {
  return Change([ok](VirtualPrinter& printer) {
    printer.AcceptsCancelWhenClosed = ok;
    return 0;
  });
}

int PortCommands::OpenTransaction() {
  return Change([this](VirtualPrinter& printer) {
    if (printer.ReceiptOpen()) return Refuse(port_ + ": a transaction is already open");
    printer.OpenPort(port_.c_str(), kBaudRate);
    printer.BeginReceipt(0);
    printer.ClosePort();
    return 0;
  });
}

int PortCommands::CancelTransaction() {
  return Change([this](VirtualPrinter& printer) {
    if (!printer.ReceiptOpen()) return Refuse(port_ + ": no transaction is open");
    printer.OpenPort(port_.c_str(), kBaudRate);
    printer.CancelReceipt();  // printed as cancelled on the roll once Save has recorded it
    printer.ClosePort();
    return 0;
  });
}

int PortCommands::ArmFault(const std::string& directive) {
  return Locked([&](PortMemory& memory) {
    if (!memory.AddFaultsForNextRun(directive + "\n")) return Refuse("cannot write " + memory.File(".faults").string());
    return 0;
  });
}

int PortCommands::RemoveArmedFaults(const PortMemory& memory) {
  std::error_code error;
  std::filesystem::remove(memory.File(".faults"), error);
  if (error) return Refuse("cannot remove " + memory.File(".faults").string() + ": " + error.message());
  return 0;
}

int PortCommands::ClearFaults() {
  return Locked([this](PortMemory& memory) { return RemoveArmedFaults(memory); });
}

int PortCommands::ShowRoll(bool lastReceiptOnly) {
  return Looked([&] {
    const std::string roll = ReadPortFile(".roll");
    out_ << (lastReceiptOnly ? LastReceipt(roll) : roll);
    return 0;
  });
}

int PortCommands::ClearRoll() {
  return Locked([this](PortMemory& memory) {
    try {
      ReplaceStateFile(memory.File(".roll"), "");
    } catch (const FileError& refused) {
      return Refuse("cannot empty " + memory.File(".roll").string() + ": " + refused.what());
    }
    return 0;
  });
}

int PortCommands::Hold(std::optional<double> seconds) {
  return Locked([&](PortMemory&) {
    if (seconds) {
      out_ << port_ << " is held for " << *seconds << " s: a driver started meanwhile finds it busy" << std::endl;
      std::this_thread::sleep_for(std::chrono::duration<double>(*seconds));
    } else {
      out_ << port_ << " is held: a driver started meanwhile finds it busy; press Enter to let it go" << std::endl;
      std::string line;
      std::getline(input_, line);
    }
    out_ << port_ << " is free again\n";
    return 0;
  });
}

}  // namespace virtual_printer
