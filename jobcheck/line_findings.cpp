#include "jobcheck/line_findings.h"

#include <algorithm>
#include <optional>

#include "command/thermal_func.h"
#include "jobcheck/finding_text.h"
#include "jobfile/job_file.h"
#include "platform/name_compare.h"
#include "substitute/decimal.h"
#include "substitute/paper_roll.h"
#include "substitute/virtual_printer.h"

namespace {

constexpr std::array<const char*, 4> kNeededKeys = {"DESCR", "QUANT", "PRICE", "VALUE"};

// The key whose text the printer finds fault with, for its error numbers of a line.
std::string KeyOfPrinterError(unsigned char errorNumber) {
  switch (errorNumber) {
    case sim::kErrBadName:
      return "DESCR";
    case sim::kErrBadQuantity:
      return "QUANT";
    case sim::kErrBadVat:
      return "VAT";
    case sim::kErrBadPrice:
      return "PRICE";
    case sim::kErrBadValue:
      return "VALUE";
    default:
      return "";
  }
}

// The text of the key as the line sends it, shown as UTF-8 in quotes.
std::string SentText(const CheckedLine& line, const std::string& key) {
  if (key == "DESCR") return "\"" + sim::MazoviaToUtf8(line.Name) + "\"";
  if (key == "QUANT") return Quoted(line.Planned.Quant);
  if (key == "PRICE") return Quoted(line.Planned.Price);
  if (key == "VALUE") return Quoted(line.Planned.Value);
  return Quoted(line.Planned.Vat);
}

bool HasKey(const TIniFile& job, const std::string& section, const std::string& key) {
  const std::vector<std::string> names = job.ReadKeyNames(section);
  return std::any_of(names.begin(), names.end(), [&key](const std::string& name) { return SameName(name, key); });
}

Finding VatWithoutSlot(const CheckedLine& line, const RateTexts& rates) {
  const std::string refused = ", which the printer refuses (" + PrinterAnswerText(sim::kErrBadVat) + ")";
  if (line.Planned.Vat.empty()) {
    return Found(FindingKind::Error, "vat-unknown", line.Planned.Section, "VAT",
                 "no VAT: the line is sent with the rate letter \"|\"" + refused, sim::kErrBadVat);
  }
  const bool comma = line.Planned.Vat.find(',') != std::string::npos;
  return Found(FindingKind::Error, "vat-unknown", line.Planned.Section, "VAT",
               Quoted(line.Planned.Vat) + " is no rate of the driver's table (" + RateTableText(rates.Driver) +
                   (comma ? "; the decimal point is \".\"" : "") + "): the line is sent with the rate letter \"|\"" +
                   refused,
               sim::kErrBadVat);
}

Finding MissingKey(const CheckedLine& line, const std::string& key) {
  if (line.PrinterError == 0) {
    return Found(FindingKind::Warning, "missing-key", line.Planned.Section, key,
                 "no " + key + "; the printer takes the line all the same");
  }
  const int ownError = KeyOfPrinterError(line.PrinterError) == key ? line.PrinterError : 0;
  return Found(FindingKind::Error, "missing-key", line.Planned.Section, key,
               "no " + key + ": the printer refuses the line (" + PrinterAnswerText(line.PrinterError) + ")", ownError);
}

// What the printer takes for a line's value, when quantity and price are numbers to it.
std::optional<std::string> ExpectedValue(const CheckedLine& line) {
  const std::optional<sim::Decimal> quantity = sim::ParseDecimal(line.Planned.Quant);
  const std::optional<sim::Decimal> price = sim::ParseDecimal(line.Planned.Price);
  if (!quantity || !price) return std::nullopt;
  const std::optional<std::int64_t> hundredths = sim::RoundedProductHundredths(*quantity, *price);
  if (!hundredths) return std::nullopt;
  return sim::AmountText(*hundredths);
}

// Why the printer refuses the key's text, where its own rules give more than the error text.
std::string RefusalDetail(const CheckedLine& line, const std::string& key, const RateTexts& rates) {
  if (key == "VALUE") {
    const std::optional<std::string> expected = ExpectedValue(line);
    return expected ? "; QUANT × PRICE rounded to the grosz is " + *expected : "";
  }
  if (key == "VAT" && line.RateLetter >= 'A' && line.RateLetter <= 'G') {
    const std::string& slot = rates.Printer[static_cast<std::size_t>(line.RateLetter - 'A')];
    return "; it finds slot " + std::string(1, line.RateLetter) + ", which the printer's table holds as " +
           Quoted(slot);
  }
  return "";
}

Finding Refused(const CheckedLine& line, const RateTexts& rates) {
  const std::string key = KeyOfPrinterError(line.PrinterError);
  const std::string what = key.empty() ? "the line" : key + " " + SentText(line, key);
  return Found(FindingKind::Error, "printer-refuses", line.Planned.Section, key,
               "the printer refuses " + what + " (" + PrinterAnswerText(line.PrinterError) + ")" +
                   RefusalDetail(line, key, rates),
               line.PrinterError);
}

void FindTrimmedAmount(const CheckedLine& line, const std::vector<std::string>& pairs, const std::string& key,
                       const std::string& sent, std::vector<Finding>& findings) {
  const std::string written = ValueOf(pairs, key);
  if (written == sent) return;
  findings.push_back(
      Found(FindingKind::Warning, "amount-trimmed", line.Planned.Section, key,
            Quoted(written) + " is sent as " + Quoted(sent) + " (zeros after the second decimal are dropped)"));
}

void FindCutName(const CheckedLine& line, std::vector<Finding>& findings) {
  if (line.Name.size() == line.Planned.Descr.size()) return;
  findings.push_back(Found(FindingKind::Warning, "name-cut", line.Planned.Section, "DESCR",
                           "the name has " + std::to_string(line.Planned.Descr.size()) +
                               " bytes; the printer gets the first " + std::to_string(line.Name.size()) + ": \"" +
                               sim::MazoviaToUtf8(line.Name) + "\""));
}

void FindTrapsOfLine(const CheckedLine& line, const std::vector<std::string>& pairs, const RateTexts& rates,
                     std::vector<Finding>& findings) {
  const std::string refusedKey = KeyOfPrinterError(line.PrinterError);
  bool refusalTold = line.PrinterError == 0;
  if (line.RateLetter == '|') {
    findings.push_back(VatWithoutSlot(line, rates));
    refusalTold = refusalTold || refusedKey == "VAT";
  }
  for (const char* key : kNeededKeys) {
    if (!ValueOf(pairs, key).empty()) continue;
    findings.push_back(MissingKey(line, key));
    refusalTold = refusalTold || refusedKey == key;
  }
  if (!refusalTold) findings.push_back(Refused(line, rates));
  FindCutName(line, findings);
  FindTrimmedAmount(line, pairs, "PRICE", line.Planned.Price, findings);
  FindTrimmedAmount(line, pairs, "VALUE", line.Planned.Value, findings);
}

}  // namespace

std::vector<CheckedLine> CheckedLinesOf(const ReceiptPlan& plan, const RateTable& rates) {
  std::vector<CheckedLine> lines;
  lines.reserve(plan.Lines.size());
  for (const PlannedLine& planned : plan.Lines) {
    lines.push_back({planned, SentName(planned.Descr), RateLetterOf(planned.Vat, rates)});
  }
  return lines;
}

void FindLineTraps(const TIniFile& job, const std::vector<CheckedLine>& lines, const RateTexts& rates,
                   std::vector<Finding>& findings) {
  std::vector<std::string> pairs;
  for (const CheckedLine& line : lines) {
    ReadSectionPairs(job, line.Planned.Section, pairs);
    FindTrapsOfLine(line, pairs, rates, findings);
  }
}

void FindTotalTraps(const TIniFile& job, const JobReport& report, const PrinterAnswers& answers,
                    std::vector<Finding>& findings) {
  if (!HasKey(job, "FOOTER", "TOTAL")) {
    findings.push_back(
        Found(FindingKind::Warning, "no-total", "FOOTER", "TOTAL", "no FOOTER / TOTAL: the total is sent as \"0\""));
  } else if (const std::string written = job.ReadValue("FOOTER", "TOTAL", ""); written != report.Total) {
    findings.push_back(Found(
        FindingKind::Warning, "amount-trimmed", "FOOTER", "TOTAL",
        Quoted(written) + " is sent as " + Quoted(report.Total) + " (zeros after the second decimal are dropped)"));
  }
  if (answers.TotalError == 0) return;
  const bool comma = report.Total.find(',') != std::string::npos;
  findings.push_back(Found(
      FindingKind::Error, "total-mismatch", "FOOTER", "TOTAL",
      "the total " + Quoted(report.Total) + " is not the sum of the values as sent, " + answers.SumOfValues +
          (answers.EveryValueCounted ? "" : " (values that are no amounts left out)") +
          ": the printer refuses the end of the receipt (" + PrinterAnswerText(answers.TotalError) + ")" +
          (comma ? "; the driver sends the total's first comma as a point, which this check does not follow" : ""),
      answers.TotalError));
}

void FindHeaderTraps(const TIniFile& job, const JobReport& report, std::vector<Finding>& findings) {
  if (report.ReceiptId.empty()) {
    const std::string comment = job.ReadValue("HEADER", "COMMENT 1", "");
    const std::string missing = HasKey(job, "HEADER", "COMMENT 1")
                                    ? Quoted(comment) + " has nothing in its characters 8 to 22"
                                    : "no HEADER / COMMENT 1";
    findings.push_back(
        Found(FindingKind::Warning, "no-receipt-id", "HEADER", "COMMENT 1",
              missing + ": the receipt has no identifier, and its run log is archived as " + report.ArchiveFile));
  }
  if (report.Lines.empty()) {
    findings.push_back(Found(FindingKind::Warning, "no-positions", "", "", "no position: the receipt has no lines"));
  }
  const std::string standard = job.ReadValue("HEADER", "STANDARD", "");
  if (!SameName(standard, "MAZOVIA")) return;
  std::vector<std::string> pairs;
  const bool converted = std::any_of(report.Lines.begin(), report.Lines.end(), [&](const CheckedLine& line) {
    ReadSectionPairs(job, line.Planned.Section, pairs);
    return ValueOf(pairs, "DESCR") != line.Planned.Descr;
  });
  if (!converted) return;
  findings.push_back(Found(FindingKind::Warning, "standard-case", "HEADER", "STANDARD",
                           Quoted(standard) + " is not \"MAZOVIA\" in upper case: the names are converted from "
                                              "Windows-1250 to Mazovia, which changes some of their letters"));
}
