/*
 * Builds the metrics text for one printer from a reading taken elsewhere and from the STATUS.INI
 * of a working directory. MetricsText puts the families into one Exposition in a fixed order: busy
 * and probe time, then the printer, then the receipt. Readings that could not be taken are left
 * out instead of written as 0, with a gauge that says so, because a 0 would pass for a measured
 * value. Label texts go through LabelValue on their way in.
 */
#include "printertool/metrics_textfile.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/cp1250.h"
#include "platform/ini_file.h"
#include "platform/utf8_path.h"
#include "status/status_keys.h"
#include "status/status_report.h"

namespace {

// The length of the UTF-8 sequence that a byte begins; 0 for a byte that begins none.
size_t SequenceLength(unsigned char byte) {
  // The leading bits give the length: 0xC5 >> 5 is 6, so that byte begins a sequence of two.
  // Continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up fall through to 0.
  if (byte < 0x80) return 1;
  if ((byte >> 5) == 0x6) return 2;
  if ((byte >> 4) == 0xE) return 3;
  if ((byte >> 3) == 0x1E) return 4;
  return 0;
}

// Valid UTF-8: every sequence whole, in its shortest form, and no surrogate.
bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const size_t length = SequenceLength(byte);
    // Checked before the inner loop, which reads up to text[i + length - 1].
    if (length == 0 || i + length > text.size()) return false;
    // The shift leaves the payload bits of the first byte: 0x1F for length 2, 0x0F for 3 and 0x07
    // for 4.
    std::uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length, the smallest code that needs that many bytes: 0xC0 0x80 decodes to 0,
    // which is below 0x80, and is rejected.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// Writes the families one after another, each with its HELP and TYPE lines.
class Exposition {
 public:
  explicit Exposition(const MetricsLabels& labels)
      : labels_("port=\"" + LabelValue(labels.Port) + "\"" +
                (labels.Till.empty() ? "" : ",till=\"" + LabelValue(labels.Till) + "\"")) {}

  // A gauge family of one series.
  void Gauge(const std::string& name, const std::string& help, std::int64_t value) {
    Family(name, help);
    Sample(name, "", value);
  }
  // A gauge family of one series per value of a label: 1 for the given value, 0 for the others.
  void OneOf(const std::string& name, const std::string& help, const std::string& label,
             const std::vector<std::string>& values, const std::string& value) {
    Family(name, help);
    // A value that is not in the list gives 0 on each series.
    for (const std::string& each : values) Sample(name, label + "=\"" + LabelValue(each) + "\"", each == value);
  }

  const std::string& Text() const { return text_; }

 private:
  void Family(const std::string& name, const std::string& help) {
    // The format wants a family's samples together below these lines, so one family has to be
    // finished before the next begins. The help text goes in unescaped and must hold no line feed.
    text_ += "# HELP " + name + " " + help + "\n# TYPE " + name + " gauge\n";
  }
  void Sample(const std::string& name, const std::string& label, std::int64_t value) {
    // labels_ always holds the port, so the comma before an extra label never stands first.
    text_ += name + "{" + labels_ + (label.empty() ? "" : "," + label) + "} " + std::to_string(value) + "\n";
  }

  std::string labels_;
  std::string text_;
};

std::vector<std::string> StateTexts() {
  std::vector<std::string> texts;
  // A new state gets its series only when it is added here; the causes come from their table.
  for (const TReceiptState state : {TReceiptState::NotPrinted, TReceiptState::Unknown, TReceiptState::Printed}) {
    texts.emplace_back(ReceiptStateText(state));
  }
  return texts;
}

std::vector<std::string> CauseTexts() {
  std::vector<std::string> texts;
  for (const TReceiptCauseWord& cause : kReceiptCauses) texts.emplace_back(cause.Word);
  return texts;
}

std::optional<std::int64_t> ModifiedAt(const std::filesystem::path& path) {
  std::error_code error;
  // The error_code overload makes a missing file an empty result instead of an exception.
  const std::filesystem::file_time_type modified = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  // The file clock's epoch need not be 1970, so the time is converted to the system clock first.
  const auto since = std::chrono::file_clock::to_sys(modified).time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(since).count();
}

void WritePrinter(Exposition& out, const PrinterReading& reading) {
  out.Gauge("fiscal_printer_reachable",
            "1 when the printer answered its status queries; 0 when the port or the library failed or the printer "
            "did not answer (the readings below are then absent)",
            reading.Reachable());
  // A failed rate query still leaves the printer reachable, so its code is reported here and the
  // gauges below are written too.
  const std::optional<LibraryFailure>& failed = reading.failure ? reading.failure : reading.rateFailure;
  out.Gauge("fiscal_printer_library_code", "The printer library's code of the command that failed, 0 when none did",
            failed ? failed->Code : 0);
  if (!reading.Reachable()) return;
  out.Gauge("fiscal_printer_ready", "1 when the printer can take a receipt now", reading.Problems().empty());
  out.Gauge("fiscal_printer_online", "1 when the printer is on-line", IsOnLine(reading.printer));
  out.Gauge("fiscal_printer_paper", "1 when the printer has paper (0: no paper, or the battery is discharged)",
            !HasNoPaper(reading.printer));
  out.Gauge("fiscal_printer_mechanism_ok", "1 when the printer has no mechanism or controller fault",
            !HasMechanismFault(reading.printer));
  out.Gauge("fiscal_printer_receipt_open", "1 when the printer holds a receipt open", reading.ReceiptOpen());
  out.Gauge("fiscal_printer_last_error", "The printer's last error number", reading.lastError);
}

void WriteReceipt(Exposition& out, const LastReceipt& receipt) {
  // A folder or a status file gone missing must not read as a receipt that is none of the states.
  const bool read = !receipt.State.empty();
  out.Gauge("fiscal_printer_status_file_ok",
            "1 when the printer's working directory holds a readable STATUS.INI that says the last receipt's STATE; "
            "0 when the directory or the file is missing or cannot be read, or says no STATE (the receipt's series "
            "below are then absent)",
            read);
  if (!read) return;
  out.OneOf("fiscal_printer_receipt_state",
            "1 for the STATE that STATUS.INI of the printer's working directory says of the last receipt", "state",
            StateTexts(), receipt.State);
  out.OneOf("fiscal_printer_receipt_cause",
            "1 for the CAUSE that STATUS.INI of the printer's working directory says of the last receipt", "cause",
            CauseTexts(), receipt.Cause);
  if (receipt.StatusFileTime) {
    out.Gauge("fiscal_printer_status_file_timestamp_seconds",
              "When STATUS.INI of the printer's working directory was last written, in seconds since the epoch",
              *receipt.StatusFileTime);
  }
}

}  // namespace

std::string LabelValue(const std::string& text) {
  // UTF-8 is tried first: a Windows-1250 text whose bytes happen to form valid UTF-8 is kept as it
  // is.
  const std::string utf8 = IsUtf8(text) ? text : Utf8FromCp1250(text);
  std::string escaped;
  for (const char c : utf8) {
    // Bytes can be compared singly, since in UTF-8 no byte of a longer sequence equals an ASCII
    // character. An unescaped quote would end the label value early.
    if (c == '\\' || c == '"') {
      escaped += {'\\', c};
    } else if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

LastReceipt ReadLastReceipt(const std::string& directory) {
  const std::filesystem::path path = PathFromUtf8(directory) / "STATUS.INI";
  // An unreadable file gives empty fields and no time, which WriteReceipt turns into
  // fiscal_printer_status_file_ok 0.
  if (!ReadWholeFile(Utf8FromPath(path))) return {};
  const TIniFile status(Utf8FromPath(path));
  return {status.ReadValue(kStateKey.Section, kStateKey.Name, ""),
          status.ReadValue(kCauseKey.Section, kCauseKey.Name, ""), ModifiedAt(path)};
}

std::string ReadCommandSet(const std::string& directory) {
  const TIniFile status(Utf8FromPath(PathFromUtf8(directory) / "STATUS.INI"));
  return status.ReadValue(kCommandSetKey.Section, kCommandSetKey.Name, "");
}

std::string MetricsText(const MetricsLabels& labels, const PrinterReading& reading,
                        const std::optional<LastReceipt>& receipt, std::int64_t probeTime) {
  Exposition out(labels);
  out.Gauge("fiscal_printer_busy",
            "1 when a run was printing a receipt on the port: the printer was not asked, and nothing else of it is "
            "in this file",
            reading.Busy());
  out.Gauge("fiscal_printer_probe_timestamp_seconds", "When fiscal-printer wrote this file, in seconds since the epoch",
            probeTime);
  if (reading.Busy()) return out.Text();
  WritePrinter(out, reading);
  // Written even for an unreachable printer, as it comes from a file. No receipt given means no
  // receipt series at all, not even fiscal_printer_status_file_ok, whereas an empty one gives that
  // gauge as 0.
  if (receipt) WriteReceipt(out, *receipt);
  return out.Text();
}
