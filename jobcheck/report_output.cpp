/*
 * Writes a job report as text for a person or as one JSON object for programs, and a smaller JSON
 * object for a check that failed. The text report uses translated wording and makes control bytes
 * visible, while the JSON has fixed keys and passes the texts to JsonWriter without that step.
 * Both take the job's texts from Windows-1250 to UTF-8 on the way out. Nothing is kept between
 * calls: counts and the exit code are worked out from the report each time.
 */
#include "jobcheck/report_output.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "jobcheck/finding_text.h"
#include "jobcheck/wording.h"
#include "platform/cp1250.h"
#include "util/json_writer.h"
#include "util/translation.h"
#include "virtual_printer/paper_roll.h"

namespace {

// Headings and RowOf must fill the columns in the same order. A row given too few texts still
// compiles and leaves its last cells empty, so a new column has to be added in both.
constexpr std::size_t kColumns = 9;
using Row = std::array<std::string, kColumns>;

// The key's own name heads the VAT column in every language.
Row Headings() {
  // Translators: the headings of the table of lines; "No" is the line's number.
  return {Tr("No"),    Tr("Section"), Tr("Name"), Tr("Quantity"), Tr("Price"),
          Tr("Value"), "VAT",         Tr("Rate"), Tr("Printer")};
}

// Control bytes as \xNN, so that a text never moves the cursor or rings the bell.
std::string Printable(std::string_view utf8) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string text;
  text.reserve(utf8.size());
  for (const char c : utf8) {
    // Where char is signed, the bytes of a Polish letter are negative: without the cast they would
    // fail the test against 0x20 and be escaped. Bytes from 0x80 up pass unchanged, which keeps
    // UTF-8 letters whole. The byte 0x1B becomes \x1B, from the digits 1 and 11.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      text += c;
      continue;
    }
    text += "\\x";
    text += kHex[byte >> 4];
    text += kHex[byte & 0x0F];
  }
  return text;
}

// Characters, not bytes: a UTF-8 continuation byte adds none.
std::size_t Width(std::string_view utf8) {
  // The letter "ą" is the bytes C4 85: C4 masked with C0 gives C0 and counts, 85 gives 80 and does
  // not, so the width is 1.
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The conversion comes first, because Printable expects UTF-8 and lets bytes from 0x80 up through.
std::string Shown(std::string_view cp1250) { return Printable(Utf8FromCp1250(cp1250)); }

std::string RateText(char letter) { return std::string(1, letter); }

// The printer's answer to a line, in its column.
std::string PrinterText(unsigned char errorNumber) {
  return errorNumber == 0 ? Tr("takes it") : Format(Tr("refuses it: {0}"), {std::to_string(errorNumber)});
}

// The name is the one text here in the printer's bytes rather than in Windows-1250, so it has a
// conversion of its own.
Row RowOf(const CheckedLine& line) {
  const PlannedLine& planned = line.Planned;
  return {std::to_string(planned.Number),
          Shown(planned.Section),
          Printable(virtual_printer::MazoviaToUtf8(line.Name)),
          Shown(planned.Quant),
          Shown(planned.Price),
          Shown(planned.Value),
          Shown(planned.Vat),
          RateText(line.RateLetter),
          PrinterText(line.PrinterError)};
}

// Numbers right-aligned, texts left-aligned, two blanks between columns, no blanks at a row's end.
void WriteTable(const std::vector<Row>& rows, std::ostream& out) {
  // Every row is measured before the first is written, the headings included, so no padding below
  // can be less than zero.
  std::array<std::size_t, kColumns> widths{};
  for (const Row& row : rows) {
    for (std::size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], Width(row[c]));
  }
  for (const Row& row : rows) {
    std::string line = "  " + std::string(widths[0] - Width(row[0]), ' ') + row[0];
    for (std::size_t c = 1; c < kColumns; ++c) {
      line += "  " + row[c] + (c + 1 < kColumns ? std::string(widths[c] - Width(row[c]), ' ') : "");
    }
    out << line << '\n';
  }
}

// The kind's word for programs (the JSON's "kind").
const char* KindWord(FindingKind kind) { return kind == FindingKind::Error ? "error" : "warning"; }

// The kind for a person.
std::string KindText(FindingKind kind) { return kind == FindingKind::Error ? Tr("error") : Tr("warning"); }

// "[POSITION01] PRICE", "[FOOTER]", or nothing for the whole file.
std::string PlaceText(const Finding& finding) {
  if (finding.Section.empty()) return finding.Key.empty() ? "" : Shown(finding.Key);
  return "[" + Shown(finding.Section) + "]" + (finding.Key.empty() ? "" : " " + Shown(finding.Key));
}

std::string ErrorsText(int count) {
  if (count == 0) return Tr("no errors");
  // The count goes in twice: as a number, by which TrN picks the plural form, and as the text put
  // in place of {0}.
  return Format(TrN("{0} error", "{0} errors", static_cast<unsigned long>(count)), {std::to_string(count)});
}

std::string WarningsText(int count) {
  if (count == 0) return Tr("no warnings");
  return Format(TrN("{0} warning", "{0} warnings", static_cast<unsigned long>(count)), {std::to_string(count)});
}

void WriteFindings(const JobReport& report, std::ostream& out) {
  if (report.Findings.empty()) {
    out << Tr("Findings: none") << '\n';
    return;
  }
  out << Format(Tr("Findings: {0}, {1}"),
                {ErrorsText(CountOf(report, FindingKind::Error)), WarningsText(CountOf(report, FindingKind::Warning))})
      << '\n';
  // Findings stay in the report's order; errors are not moved ahead of warnings.
  for (const Finding& finding : report.Findings) {
    const std::string place = PlaceText(finding);
    // A message can quote a name from the job file, so it goes through Printable like the job's
    // other texts. A finding without a place gets no colon.
    out << "  " << KindText(finding.Kind) << "  " << (place.empty() ? "" : place + ": ")
        << Printable(finding.PersonsMessage) << '\n';
  }
}

// The printer's error number, or null when the printer takes what it was sent.
void ErrorNumber(int errorNumber, JsonWriter& json) {
  // Writes only the value: the caller must have written its key just before.
  if (errorNumber == 0) {
    json.Null();
  } else {
    json.Number(errorNumber);
  }
}

// Adds members to an object that the caller has opened and will close; the same holds for the two
// functions below.
void WriteLineMembers(const CheckedLine& line, JsonWriter& json) {
  json.Key("number");
  json.Number(line.Planned.Number);
  json.Key("section");
  json.String(Utf8FromCp1250(line.Planned.Section));
  json.Key("name");
  json.String(virtual_printer::MazoviaToUtf8(line.Name));
  // Quantity, price and value are strings, not JSON numbers: they show what the job states, so
  // "2.50" keeps its zero and a text that is no number can still be reported.
  json.Key("quantity");
  json.String(Utf8FromCp1250(line.Planned.Quant));
  json.Key("price");
  json.String(Utf8FromCp1250(line.Planned.Price));
  json.Key("value");
  json.String(Utf8FromCp1250(line.Planned.Value));
  json.Key("vat");
  json.String(Utf8FromCp1250(line.Planned.Vat));
  json.Key("rate");
  json.String(RateText(line.RateLetter));
  json.Key("printerError");
  ErrorNumber(line.PrinterError, json);
}

void WriteFindingMembers(const Finding& finding, JsonWriter& json) {
  json.Key("kind");
  json.String(KindWord(finding.Kind));
  json.Key("code");
  json.String(finding.Code);
  // For a finding on the whole file, section and key are empty strings, not null.
  json.Key("section");
  json.String(Utf8FromCp1250(finding.Section));
  json.Key("key");
  json.String(Utf8FromCp1250(finding.Key));
  json.Key("message");
  // Programs get Message; the text report prints PersonsMessage.
  json.String(finding.Message);
  json.Key("printerError");
  ErrorNumber(finding.PrinterError, json);
}

void WriteReceiptMembers(const JobReport& report, JsonWriter& json) {
  json.Key("file");
  // The file's name is written as the report holds it, without the conversion from Windows-1250
  // that the job's texts need.
  json.String(report.File);
  json.Key("commandSet");
  json.String(report.OldCommandSet ? "old" : "new");
  json.Key("rates");
  json.BeginArray();
  for (const std::string& rate : report.DriverRates) json.String(Utf8FromCp1250(rate));
  json.End();
  json.Key("receiptId");
  json.String(Utf8FromCp1250(report.ReceiptId));
  json.Key("archiveFile");
  json.String(Utf8FromCp1250(report.ArchiveFile));
}

}  // namespace

void WriteTextReport(const JobReport& report, std::ostream& out) {
  out << Format(Tr("Job file: {0}"), {Printable(report.File)}) << '\n';
  out << (report.OldCommandSet ? Tr("Command set: old") : Tr("Command set: new")) << '\n';
  out << Format(Tr("Rates as the driver reads them: {0}"),
                {Printable(RateTableText(report.DriverRates, Wording::Persons()))})
      << '\n';
  out << Format(Tr("Receipt identifier: {0}"), {report.ReceiptId.empty() ? Tr("(none)") : Shown(report.ReceiptId)})
      << '\n';
  out << Format(Tr("Run log archive: {0}"), {Shown(report.ArchiveFile)}) << "\n\n";
  if (report.Lines.empty()) {
    out << Tr("Lines as the driver sends them: none") << '\n';
  } else {
    out << Tr("Lines as the driver sends them:") << '\n';
    // The headings are an ordinary first row, so a long translated heading widens its column.
    // Without lines no table is written at all.
    std::vector<Row> rows{Headings()};
    rows.reserve(report.Lines.size() + 1);
    for (const CheckedLine& line : report.Lines) rows.push_back(RowOf(line));
    WriteTable(rows, out);
  }
  const std::string total = Shown(report.Total);
  if (report.TotalPrinterError == 0) {
    out << Format(Tr("Total: {0} (the printer takes it)"), {total});
  } else {
    out << Format(Tr("Total: {0} (the printer refuses it: {1})"), {total, std::to_string(report.TotalPrinterError)});
  }
  // Ends the total's line, which both branches leave open, and adds a blank line before the
  // findings.
  out << "\n\n";
  WriteFindings(report, out);
}

// Each End closes the innermost open object or array, so the calls must stay paired: in a loop it
// closes one element, after the loop the whole array. A report without lines or findings still has
// both members, as empty arrays.
void WriteJsonReport(const JobReport& report, std::ostream& out) {
  JsonWriter json(out);
  json.BeginObject();
  WriteReceiptMembers(report, json);
  json.Key("lines");
  json.BeginArray();
  for (const CheckedLine& line : report.Lines) {
    json.BeginObject();
    WriteLineMembers(line, json);
    json.End();
  }
  json.End();
  json.Key("total");
  json.String(Utf8FromCp1250(report.Total));
  json.Key("totalPrinterError");
  ErrorNumber(report.TotalPrinterError, json);
  json.Key("findings");
  json.BeginArray();
  for (const Finding& finding : report.Findings) {
    json.BeginObject();
    WriteFindingMembers(finding, json);
    json.End();
  }
  json.End();
  json.Key("errors");
  json.Number(CountOf(report, FindingKind::Error));
  json.Key("warnings");
  json.Number(CountOf(report, FindingKind::Warning));
  json.Key("exitCode");
  // Puts the result of the check in the output itself, so a program that has only the JSON can
  // read it.
  json.Number(ExitCodeOf(report));
  json.End();
}

// The member "error" tells this object from a report, which has the count "errors" instead. The
// file is null when the caller has none to name.
void WriteJsonFailure(const std::optional<std::string>& file, const std::string& problem, std::ostream& out) {
  JsonWriter json(out);
  json.BeginObject();
  json.Key("file");
  json.StringOrNull(file);
  json.Key("error");
  json.String(problem);
  json.Key("exitCode");
  // There is no report to ask ExitCodeOf about, so the code is fixed here.
  json.Number(3);
  json.End();
}
