#include "virtual_printer/tool/port_commands.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/platform_error.h"
#include "platform/utf8_path.h"
#include "util/translation.h"
#include "virtual_printer/state_files.h"
#include "virtual_printer/tool/printer_report.h"
#include "virtual_printer/tool/roll_text.h"

namespace virtual_printer {
namespace {

constexpr std::int32_t kBaudRate = 9600;  // any rate the model's port takes

// A reason the state files give ("NAME: a symbolic link", see state_files.h) in the person's language; the
// system's own words as they are.
std::string PersonsReason(const std::string& reason) {
  const size_t colon = reason.rfind(": ");
  const std::string name = colon == std::string::npos ? "" : reason.substr(0, colon + 2);
  const std::string_view words = std::string_view(reason).substr(name.size());
  if (words == "a symbolic link") return name + Tr("a symbolic link");
  if (words == "not a regular file") return name + Tr("not a regular file");
  return reason;
}

// The text of a state folder that cannot be used, as PortMemory tells it ("cannot use the state folder F: ..."),
// in the person's language; any other text as it is.
std::string PersonsFolderProblem(const std::filesystem::path& folder, const std::string& problem) {
  const std::string english = "cannot use the state folder " + Utf8FromPath(folder) + ": ";
  if (CurrentLanguage() == Language::English || !problem.starts_with(english)) return problem;
  return Format(Tr("cannot use the state folder {0}: {1}"),
                {Utf8FromPath(folder), PersonsReason(problem.substr(english.size()))});
}

// Seconds as a stream writes a double, as in "1.5" or "2".
std::string SecondsText(double seconds) {
  std::ostringstream text;
  text << seconds;
  return text.str();
}

}  // namespace

PortCommands::PortCommands(std::filesystem::path folder, std::string port, std::istream& input, std::ostream& out,
                           std::ostream& errors)
    : folder_(std::move(folder)), port_(std::move(port)), input_(input), out_(out), errors_(errors) {}

int PortCommands::Refuse(const std::string& reason) {
  errors_ << "virtual-printer: " << reason << '\n';
  return 1;
}

void PortCommands::Load(PortMemory& memory, VirtualPrinter& printer) {
  std::ostringstream complaints;
  memory.Load(printer, nullptr, complaints);
  std::istringstream lines(complaints.str());
  for (std::string line; std::getline(lines, line);) errors_ << PersonsFolderProblem(folder_, line) << '\n';
}

// A missing file reads like an empty one: no armed faults, or nothing on the roll. A FileError
// passes through to Looked, inside which both callers run.
std::string PortCommands::ReadPortFile(const char* extension) const {
  return ReadStateFile(PortMemory(folder_, port_).File(extension)).value_or("");
}

int PortCommands::Looked(const std::function<int()>& work) {
  if (const std::optional<std::string> problem = PortMemory(folder_, port_).Problem()) {
    return Refuse(PersonsFolderProblem(folder_, *problem));
  }
  try {
    return work();
  } catch (const FileError& refused) {
    return Refuse(
        Format(Tr("cannot use the state folder {0}: {1}"), {Utf8FromPath(folder_), PersonsReason(refused.what())}));
  }
}

int PortCommands::Locked(const std::function<int(PortMemory&)>& work) {
  PortMemory memory(folder_, port_);
  if (!memory.Lock()) {
    if (const std::optional<std::string> problem = memory.Problem()) {
      return Refuse(PersonsFolderProblem(folder_, *problem));
    }
    return Refuse(Format(Tr("{0} is in use by another program"), {port_}));
  }
  return work(memory);
}

int PortCommands::Change(const std::function<int(VirtualPrinter&)>& change) {
  return Locked([&](PortMemory& memory) {
    VirtualPrinter printer;
    Load(memory, printer);
    if (const int refused = change(printer); refused != 0) return refused;
    if (!memory.Save(printer)) return Refuse(Format(Tr("cannot save {0} in {1}"), {port_, Utf8FromPath(folder_)}));
    return 0;
  });
}

int PortCommands::Status() {
  return Looked([this] {
    VirtualPrinter printer;
    // A folder that was never used holds the factory printer; loading would only create it.
    std::error_code ignored;
    if (std::filesystem::is_directory(folder_, ignored)) {
      PortMemory memory(folder_, port_);
      Load(memory, printer);
    }
    out_ << PrinterReport(port_, printer, ReadPortFile(".faults"));
    return 0;
  });
}

int PortCommands::Reset() {
  return Locked([this](PortMemory& memory) {
    VirtualPrinter printer;
    Load(memory, printer);  // what Save compares with
    VirtualPrinter factory;
    if (!memory.Save(factory)) return Refuse(Format(Tr("cannot save {0} in {1}"), {port_, Utf8FromPath(folder_)}));
    return RemoveArmedFaults(memory);
  });
}

int PortCommands::SetRates(const std::array<std::string, 7>& rates) {
  return Change([&rates](VirtualPrinter& printer) {
    // Copied as they are: the command line's parser has already brought the texts into the
    // printer's form.
    std::copy(rates.begin(), rates.end(), printer.RateTexts.begin());
    return 0;
  });
}

int PortCommands::SetStatusByte(std::size_t byte, bool set) {
  return Change([byte, set](VirtualPrinter& printer) {
    // at() throws for a byte outside the array where plain indexing would write past it.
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
    if (printer.ReceiptOpen()) return Refuse(Format(Tr("{0}: a transaction is already open"), {port_}));
    printer.OpenPort(port_.c_str(), kBaudRate);
    printer.BeginReceipt(0);
    printer.ClosePort();
    return 0;
  });
}

int PortCommands::CancelTransaction() {
  return Change([this](VirtualPrinter& printer) {
    if (!printer.ReceiptOpen()) return Refuse(Format(Tr("{0}: no transaction is open"), {port_}));
    printer.OpenPort(port_.c_str(), kBaudRate);
    printer.CancelReceipt();  // printed as cancelled on the roll once Save has recorded it
    printer.ClosePort();
    return 0;
  });
}

int PortCommands::ArmFault(const std::string& directive) {
  return Locked([&](PortMemory& memory) {
    if (!memory.AddFaultsForNextRun(directive + "\n")) {
      return Refuse(Format(Tr("cannot write {0}"), {Utf8FromPath(memory.File(".faults"))}));
    }
    return 0;
  });
}

int PortCommands::RemoveArmedFaults(const PortMemory& memory) {
  std::error_code error;
  std::filesystem::remove(memory.File(".faults"), error);
  if (error)
    return Refuse(Format(Tr("cannot remove {0}: {1}"), {Utf8FromPath(memory.File(".faults")), error.message()}));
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
      return Refuse(
          Format(Tr("cannot empty {0}: {1}"), {Utf8FromPath(memory.File(".roll")), PersonsReason(refused.what())}));
    }
    return 0;
  });
}

int PortCommands::Hold(std::optional<double> seconds) {
  return Locked([&](PortMemory&) {
    if (seconds) {
      out_ << Format(Tr("{0} is held for {1} s: a driver started meanwhile finds it busy"),
                     {port_, SecondsText(*seconds)})
           << std::endl;
      std::this_thread::sleep_for(std::chrono::duration<double>(*seconds));
    } else {
      out_ << Format(Tr("{0} is held: a driver started meanwhile finds it busy; press Enter to let it go"), {port_})
           << std::endl;
      std::string line;
      std::getline(input_, line);
    }
    out_ << Format(Tr("{0} is free again"), {port_}) << '\n';
    return 0;
  });
}

}  // namespace virtual_printer
