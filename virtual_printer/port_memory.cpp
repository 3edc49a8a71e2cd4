/*
 * Keeps one port's printer on disk between runs and hands it back to the next. Load replays the
 * state file as a script, adds the open receipt's lines and remembers the result; Save compares
 * the printer with that memory and writes what differs. A run that owns the port calls Lock first:
 * without it Load still restores the printer but leaves the print file and the roll as they are.
 * Save writes the lines, the print file, the state and the roll in that order, and
 * FinishInterruptedPrint relies on it to judge a leftover print file.
 */
#include "virtual_printer/port_memory.h"

#include <charconv>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/environment.h"
#include "platform/platform_error.h"
#include "platform/utf8_path.h"
#include "virtual_printer/printer_script.h"
#include "virtual_printer/state_files.h"

namespace virtual_printer {
namespace {

// The port's files, each only a regular file reached without a link.
constexpr const char* kPortFiles[] = {".state", ".lines", ".faults", ".roll", ".print", ".lock"};

// State lines are split at blanks, so an absent rate and an empty one need visible tokens. An
// empty rate written as nothing would leave the rates line one token short, and the whole line
// would be refused on reading.
std::string RateToken(const std::optional<std::string>& rate) {
  if (!rate) return "NULL";
  return rate->empty() ? "\"\"" : *rate;
}

// Each value brings its own leading blank, so the result follows a directive's name directly: {1,
// 1, 0} gives " 1 1 0".
template <class Values>
std::string Joined(const Values& values) {
  std::string text;
  for (const auto& value : values) text += " " + std::to_string(value);
  return text;
}

// A field of a lines file: bytes that would end it, and "%", as %XX; the empty text as a lone "%".
std::string Escaped(const std::string& field) {
  // ParseLines reads fields with >>, which skips blanks, so an empty field would vanish and shift
  // the later ones. A lone "%" cannot be mistaken for a percent sign, which is written as "%25".
  if (field.empty()) return "%";
  std::string out;
  for (const char c : field) {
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
  if (field == "%") return {};
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    unsigned byte = 0;
    const char* code = field.data() + i + 1;
    // Both characters after the sign must be present and be hex digits; otherwise the "%" stays as
    // it stands, as in "5%" or "a%zz".
    if (field[i] == '%' && i + 2 < field.size() && std::from_chars(code, code + 2, byte, 16).ptr == code + 2) {
      out += static_cast<char>(byte);
      i += 2;
    } else {
      out += field[i];
    }
  }
  return out;
}

// Chleb, quantity 1 at 4.00 under rate A, becomes "line Chleb 1 4.00 4.00 A 400". The end of line
// is what ParseLines takes as proof that the line is complete.
std::string LineText(const ReceiptLine& line) {
  return "line " + Escaped(line.name) + " " + Escaped(line.quantity) + " " + Escaped(line.price) + " " +
         Escaped(line.value) + " " + std::string(1, line.vat) + " " + std::to_string(line.valueHundredths) + "\n";
}

// The lines of the receipt that will get the number, or nothing when the file holds another receipt's.
std::optional<std::vector<ReceiptLine>> ParseLines(const std::string& text, std::uint32_t receipt) {
  std::istringstream in(text);
  std::string word;
  std::uint32_t number = 0;
  if (!(in >> word >> number) || word != "receipt" || number != receipt) return std::nullopt;
  std::vector<ReceiptLine> lines;
  std::string name, quantity, price, value, vat;
  std::int64_t hundredths = 0;
  // A line cut short by a kill has no end of line: it was never acknowledged, so it is not read.
  while (in >> word >> name >> quantity >> price >> value >> vat >> hundredths && word == "line" && vat.size() == 1 &&
         in.peek() == '\n') {
    lines.push_back({Unescaped(name), Unescaped(quantity), Unescaped(price), Unescaped(value), vat[0], hundredths});
  }
  return lines;
}

}  // namespace

std::optional<std::string> ClockSetting() { return EnvironmentValue("THERMAL_SIM_CLOCK"); }

// The variables are UTF-8 on Windows, so a profile folder of any name (C:\Users\Łucja\AppData\Local) is the one.
std::filesystem::path StateFolder() {
  if (const std::optional<std::string> folder = EnvironmentValue("THERMAL_SIM_STATE")) return PathFromUtf8(*folder);
  std::filesystem::path base;
  if (const std::optional<std::string> state = EnvironmentValue("XDG_STATE_HOME")) {
    base = PathFromUtf8(*state);
  } else if (const std::optional<std::string> local = EnvironmentValue("LOCALAPPDATA")) {
    base = PathFromUtf8(*local);
  } else if (const std::optional<std::string> home = EnvironmentValue("HOME")) {
    base = PathFromUtf8(*home) / ".local" / "state";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return base / "fiscal-driver" / "virtual-printer";
}

std::optional<std::string> CheckedPortName(const char* text) {
  if (!ValidPortName(text)) return std::nullopt;
  return std::string(text);
}

// Load replays this text through ApplyScript, and Save compares it to see whether anything
// changed, so a field left out here is neither restored nor noticed. It writes last-error rather
// than error-number, because the latter would also set the error number of forced failures.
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
         "\n" + "cancel-when-closed " + (printer.AcceptsCancelWhenClosed ? "ok" : "refuse") + "\n";
}

PortMemory::PortMemory(std::filesystem::path folder, std::string port)
    : folder_(std::move(folder)), port_(std::move(port)) {}

// Defined here, where StateFileLock is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
PortMemory::~PortMemory() = default;

std::optional<std::string> PortMemory::Problem() const {
  if (lockProblem_) return lockProblem_;
  for (const char* extension : kPortFiles) {
    if (const std::optional<std::string> problem = StateFileProblem(File(extension))) {
      return "cannot use the state folder " + Utf8FromPath(folder_) + ": " + Utf8FromPath(File(extension).filename()) +
             ": " + *problem;
    }
  }
  return std::nullopt;
}

bool PortMemory::Lock() {
  // Cleared first, because Problem() returns a stored problem without looking at the files again.
  lockProblem_.reset();
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (error) {
    lockProblem_ = "cannot use the state folder " + Utf8FromPath(folder_) + ": " + error.message();
    return false;
  }
  // The lock file is among the files checked, so this comes before it is opened.
  lockProblem_ = Problem();
  if (lockProblem_) return false;
  try {
    auto lock = std::make_unique<StateFileLock>(File(".lock"));
    // lockProblem_ stays empty here, which lets a caller tell a port held elsewhere from a folder
    // that cannot be used.
    if (!lock->Held()) return false;
    lock_ = std::move(lock);
    return true;
  } catch (const FileError& refused) {
    lockProblem_ = "cannot use the state folder " + Utf8FromPath(folder_) + ": " + refused.what();
    return false;
  }
}

void PortMemory::Load(VirtualPrinter& printer, FaultPlan* faults, std::ostream& complaints) {
  printer.ClockTime = ClockSetting();
  try {
    // Fault directives found in the state file land in this plan and are dropped; faults for a run
    // come from the faults file.
    FaultPlan ignored;
    if (const std::optional<std::string> state = ReadStateFile(File(".state"))) {
      ApplyScript(*state, Utf8FromPath(File(".state")), printer, ignored, complaints);
    }
    std::vector<ReceiptLine> lines;
    if (printer.ReceiptOpen()) {
      const std::optional<std::string> text = ReadStateFile(File(".lines"));
      lines = text ? ParseLines(*text, printer.NextReceiptNumber).value_or(lines) : lines;
      printer.RestoreReceipt(true, lines);
    }
    // Taken before the armed script runs, so a printer directive in that script counts as a change
    // and the next Save writes it.
    savedState_ = EncodeState(printer);
    savedReceipt_ = printer.ReceiptOpen() ? std::optional(printer.NextReceiptNumber) : std::nullopt;
    savedLines_ = lines.size();
    if (lock_) FinishInterruptedPrint(printer);
    if (faults != nullptr) {
      if (const std::optional<std::string> armed = ReadStateFile(File(".faults"))) {
        ApplyScript(*armed, Utf8FromPath(File(".faults")), printer, *faults, complaints);
        // Removed after the script is applied: a process that dies before this point leaves the
        // faults armed.
        std::filesystem::remove(File(".faults"));
      }
    }
  } catch (const std::exception& failure) {
    complaints << "cannot use the state folder " << Utf8FromPath(folder_) << ": " << failure.what() << '\n';
  }
  // Outside the try, so receipts are held for Save even when the files could not be read.
  printer.HoldPrints();
}

void PortMemory::SaveLines(const VirtualPrinter& printer) {
  if (!printer.ReceiptOpen()) return;  // a closed receipt's lines are left behind under its number
  const std::vector<ReceiptLine>& lines = printer.Lines();
  // Another receipt, or fewer lines than were saved, rewrites the file whole. Otherwise the saved
  // lines are taken as unchanged and the new ones are appended: with 2 saved and 3 now, the third
  // alone.
  if (savedReceipt_ != printer.NextReceiptNumber || lines.size() < savedLines_) {
    std::string text = "receipt " + std::to_string(printer.NextReceiptNumber) + "\n";
    for (const ReceiptLine& line : lines) text += LineText(line);
    ReplaceStateFile(File(".lines"), text);
  } else if (lines.size() > savedLines_) {
    std::string text;
    for (size_t i = savedLines_; i < lines.size(); ++i) text += LineText(lines[i]);
    AppendStateFile(File(".lines"), text);
  }
  savedReceipt_ = printer.NextReceiptNumber;
  savedLines_ = lines.size();
}

void PortMemory::FinishInterruptedPrint(const VirtualPrinter& printer) {
  const std::optional<std::string> pending = ReadStateFile(File(".print"));
  if (!pending) return;
  std::istringstream in(*pending);
  std::string word;
  std::uint32_t nextReceipt = 0;
  // The print file opens with the next receipt number of the state saved along with it. A printer
  // whose own number is lower never got that state: with "next-receipt 3" and a printer at 2, the
  // receipts are dropped.
  const bool recorded = in >> word >> nextReceipt && word == "next-receipt" && in.get() == '\n' &&
                        printer.NextReceiptNumber >= nextReceipt;
  // tellg() stands just past the header's end of line, at 15 for "next-receipt 3", so the rest is
  // the receipts' text.
  const std::string receipts = recorded ? pending->substr(static_cast<size_t>(in.tellg())) : std::string();
  // The print was cut short after the roll got it, or the state never recorded its receipts: nothing to add.
  if (recorded && !ReadStateFile(File(".roll")).value_or("").ends_with(receipts)) {
    AppendStateFile(File(".roll"), receipts);
  }
  std::filesystem::remove(File(".print"));
}

bool PortMemory::Save(VirtualPrinter& printer) {
  try {
    // A new receipt's lines file is in place before the state that opens it.
    SaveLines(printer);
    // Receipts reach the roll only after the state that records them; the print file carries them over a
    // kill in between (see FinishInterruptedPrint).
    const std::string receipts = printer.TakeHeldPrints();
    if (!receipts.empty()) {
      ReplaceStateFile(File(".print"), "next-receipt " + std::to_string(printer.NextReceiptNumber) + "\n" + receipts);
    }
    std::string state = EncodeState(printer);
    if (state != savedState_) {
      ReplaceStateFile(File(".state"), state);
      // Updated after the write, so a failed write is tried again by the next Save.
      savedState_ = std::move(state);
    }
    if (!receipts.empty()) {
      AppendStateFile(File(".roll"), receipts);
      std::filesystem::remove(File(".print"));
    }
    return true;
  } catch (const std::exception&) {
    // If the roll was what failed, the print file is still there, and the next Load under the lock
    // completes the print.
    return false;
  }
}

// Works without Lock and adds to faults already armed. The directives are not checked here, the
// run that loads them complains about bad ones, and the text must end its last line or the next
// append would run on from it.
bool PortMemory::AddFaultsForNextRun(const std::string& directives) {
  try {
    AppendStateFile(File(".faults"), directives);
    return true;
  } catch (const FileError&) {
    return false;
  }
}

}  // namespace virtual_printer
