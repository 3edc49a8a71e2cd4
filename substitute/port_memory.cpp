/*
 * Remembers a virtual printer between processes in a few files per port: .state for its settings
 * and counters, .lines for the open receipt, .faults for faults armed ahead, .roll for the paper.
 * Lock comes first, as it also creates the folder; Load then restores the printer and notes what
 * is on disk. Save compares the printer with those notes and writes only what differs.
 */
#include "substitute/port_memory.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/platform_error.h"
#include "substitute/sim_script.h"

namespace sim {
namespace {

// A variable that is set but empty counts as unset, so StateFolder moves on to its next choice.
const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// Rates are told apart by position, so an empty text needs a visible token; a blank would shift
// the later rates.
std::string RateToken(const std::optional<std::string>& rate) {
  if (!rate) return "NULL";
  return rate->empty() ? "\"\"" : *rate;
}

template <class Values>
std::string Joined(const Values& values) {
  // A space precedes each value, so the result can follow a directive name directly: 1 and 2 give
  // " 1 2".
  std::string text;
  for (const auto& value : values) text += " " + std::to_string(value);
  return text;
}

// A field of a lines file: bytes that would end it, and "%", as %XX; the empty text as a lone "%".
std::string Escaped(const std::string& field) {
  if (field.empty()) return "%";
  std::string out;
  for (const char c : field) {
    // Plain char may be signed; without the cast a byte such as 0xB3 could be negative and index
    // outside kHex. As unsigned it becomes %B3.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == '%') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
    } else {
      out += c;
    }
  }
  return out;
}

std::string Unescaped(const std::string& field) {
  // A lone "%" can only mean empty text, because Escaped writes a real percent sign as %25.
  if (field == "%") return {};
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    unsigned byte = 0;
    const char* code = field.data() + i + 1;
    // Decodes only when two characters follow and both are hex digits; otherwise the "%" is kept
    // as an ordinary character.
    if (field[i] == '%' && i + 2 < field.size() && std::from_chars(code, code + 2, byte, 16).ptr == code + 2) {
      out += static_cast<char>(byte);
      i += 2;
    } else {
      out += field[i];
    }
  }
  return out;
}

std::string LineText(const ReceiptLine& line) {
  return "line " + Escaped(line.name) + " " + Escaped(line.quantity) + " " + Escaped(line.price) + " " +
         Escaped(line.value) + " " + std::string(1, line.vat) + " " + std::to_string(line.valueHundredths) + "\n";
}

// The lines of the receipt that will get the number, or nothing when the file holds another receipt's.
std::optional<std::vector<ReceiptLine>> ParseLines(const std::string& text, std::uint32_t receipt) {
  std::istringstream in(text);
  std::string word;
  std::uint32_t number = 0;
  // With receipt 12 expected, a file headed "receipt 11" is a leftover and yields nothing.
  if (!(in >> word >> number) || word != "receipt" || number != receipt) return std::nullopt;
  std::vector<ReceiptLine> lines;
  std::string name, quantity, price, value, vat;
  std::int64_t hundredths = 0;
  // A line cut short by a kill has no end of line: it was never acknowledged, so it is not read.
  while (in >> word >> name >> quantity >> price >> value >> vat >> hundredths && word == "line" && vat.size() == 1 &&
         in.peek() == '\n') {
    // Reached only when a newline follows the amount. If 1250 was cut to 12, the number still
    // parses, but the end of the file comes next and the loop stops with the earlier lines kept.
    lines.push_back({Unescaped(name), Unescaped(quantity), Unescaped(price), Unescaped(value), vat[0], hundredths});
  }
  return lines;
}

}  // namespace

std::filesystem::path StateFolder() {
  // This folder is used exactly as given; the other choices get the fiscal-driver/virtual-printer
  // subfolders added.
  if (const char* folder = Variable("THERMAL_SIM_STATE")) return folder;
  std::filesystem::path base;
  if (const char* state = Variable("XDG_STATE_HOME")) {
    base = state;
  } else if (const char* local = Variable("LOCALAPPDATA")) {
    base = local;
  } else if (const char* home = Variable("HOME")) {
    base = std::filesystem::path(home) / ".local" / "state";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return base / "fiscal-driver" / "virtual-printer";
}

std::optional<std::string> CheckedPortName(const char* text) {
  if (!ValidPortName(text)) return std::nullopt;
  return std::string(text);
}

// The text is written as script directives, because Load feeds it back through ApplyScript. It is
// also what Save compares to detect a change, so a property left out here is neither remembered
// nor noticed.
std::string EncodeState(const VirtualPrinter& printer) {
  std::string rates;
  for (const auto& rate : printer.RateTexts) rates += " " + RateToken(rate);
  return "printer-status" + Joined(printer.PrinterStatus) + "\n" +    //
         "cash-status" + Joined(printer.CashRegisterStatus) + "\n" +  //
         "rates" + rates + "\n" +                                     //
         "old-rate-count " + std::to_string(printer.OldRateCount) + "\n" + "last-error " +
         std::to_string(printer.ErrorNumber) + "\n" + "receipt-open " + (printer.ReceiptOpen() ? "yes" : "no") + "\n" +
         "next-receipt " + std::to_string(printer.NextReceiptNumber) + "\n" +  //
         "sales" + Joined(printer.SalesHundredths) + "\n" + "receipts " + std::to_string(printer.CompletedReceipts) +
         " " + std::to_string(printer.CancelledReceipts) + "\n" + "wire-time " + (printer.WireTime ? "on" : "off") +
         "\n";
}

PortMemory::PortMemory(std::filesystem::path folder, std::string port)
    : folder_(std::move(folder)), port_(std::move(port)) {}

// Defined here, where ExclusiveFileLock is a complete type, as destroying lock_ requires.
PortMemory::~PortMemory() = default;

bool PortMemory::Lock() {
  std::error_code ignored;
  // The error code is not examined: what counts is whether the lock file can then be taken.
  std::filesystem::create_directories(folder_, ignored);
  try {
    lock_ = std::make_unique<ExclusiveFileLock>(File(".lock").string());
    return true;
  } catch (const FileError&) {
    return false;
  }
}

void PortMemory::Load(VirtualPrinter& printer, FaultPlan* faults, std::ostream& complaints) {
  // Takes any fault directives found in the state file, so they never reach the caller's plan.
  FaultPlan ignored;
  if (const std::optional<std::string> state = ReadWholeFile(File(".state").string())) {
    ApplyScript(*state, File(".state").string(), printer, ignored, complaints);
  }
  std::vector<ReceiptLine> lines;
  if (printer.ReceiptOpen()) {
    const std::optional<std::string> text = ReadWholeFile(File(".lines").string());
    // A missing file, or one for another receipt, restores the open receipt with no lines.
    lines = text ? ParseLines(*text, printer.NextReceiptNumber).value_or(lines) : lines;
    printer.RestoreReceipt(true, lines);
  }
  // Noted before the armed faults are applied, so if that script also changes the printer, the
  // next Save sees a difference and writes it.
  savedState_ = EncodeState(printer);
  savedReceipt_ = printer.ReceiptOpen() ? std::optional(printer.NextReceiptNumber) : std::nullopt;
  savedLines_ = lines.size();
  if (faults != nullptr) {
    if (const std::optional<std::string> armed = ReadWholeFile(File(".faults").string())) {
      ApplyScript(*armed, File(".faults").string(), printer, *faults, complaints);
      // Removing the file makes the faults serve one run. A caller passing null for faults leaves
      // them armed.
      RemoveFile(File(".faults").string());
    }
  }
  if (!printer.SetPaperFile(File(".roll"))) complaints << "cannot append to " << File(".roll").string() << '\n';
}

bool PortMemory::SaveLines(const VirtualPrinter& printer) {
  if (!printer.ReceiptOpen()) return true;  // a closed receipt's lines are left behind under its number
  const std::vector<ReceiptLine>& lines = printer.Lines();
  // A different receipt or a shrunken list needs the whole file replaced. Growth is only appended:
  // with 2 lines saved and 4 present, indexes 2 and 3 are added. An equal count writes nothing.
  if (savedReceipt_ != printer.NextReceiptNumber || lines.size() < savedLines_) {
    std::string text = "receipt " + std::to_string(printer.NextReceiptNumber) + "\n";
    for (const ReceiptLine& line : lines) text += LineText(line);
    WriteWholeFile(File(".lines").string(), text, File(".lines").filename().string());
  } else if (lines.size() > savedLines_) {
    std::string text;
    for (size_t i = savedLines_; i < lines.size(); ++i) text += LineText(lines[i]);
    std::ofstream file(File(".lines"), std::ios::binary | std::ios::app);
    // Returning here leaves savedLines_ unchanged, so the next Save attempts the same lines again.
    if (!(file << text << std::flush)) return false;
  }
  savedReceipt_ = printer.NextReceiptNumber;
  savedLines_ = lines.size();
  return true;
}

bool PortMemory::Save(const VirtualPrinter& printer) {
  try {
    // A new receipt's lines file is in place before the state that opens it.
    if (!SaveLines(printer)) return false;
    // If the process dies before this point, the old state does not yet name the new receipt as
    // open, so its lines file is simply not used. In the opposite order, an open receipt could be
    // restored without its lines.
    std::string state = EncodeState(printer);
    if (state != savedState_) {
      WriteWholeFile(File(".state").string(), state, File(".state").filename().string());
      savedState_ = std::move(state);
    }
    return true;
  } catch (const FileError&) {
    return false;
  }
}

bool PortMemory::AddFaultsForNextRun(const std::string& directives) {
  // Append mode lets several calls add up before the next Load. The text goes in as given, so each
  // directive must bring its own line end.
  std::ofstream file(File(".faults"), std::ios::binary | std::ios::app);
  return static_cast<bool>(file << directives << std::flush);
}

}  // namespace sim
