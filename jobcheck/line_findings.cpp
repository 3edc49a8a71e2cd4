#include "jobcheck/line_findings.h"

#include <algorithm>
#include <optional>

#include "command/thermal_func.h"
#include "jobcheck/finding_text.h"
#include "jobfile/job_file.h"
#include "platform/cp1250.h"
#include "platform/name_compare.h"
#include "platform/number_text.h"
#include "util/translation.h"
#include "virtual_printer/decimal.h"
#include "virtual_printer/paper_roll.h"
#include "virtual_printer/virtual_printer.h"

namespace {

// VAT is not among them: an empty VAT gets its own message in VatWithoutSlot.
constexpr std::array<const char*, 4> kNeededKeys = {"DESCR", "QUANT", "PRICE", "VALUE"};

// The key whose text the printer finds fault with, for its error numbers of a line.
std::string KeyOfPrinterError(unsigned char errorNumber) {
  switch (errorNumber) {
    case virtual_printer::kErrBadName:
      return "DESCR";
    case virtual_printer::kErrBadQuantity:
      return "QUANT";
    case virtual_printer::kErrBadVat:
      return "VAT";
    case virtual_printer::kErrBadPrice:
      return "PRICE";
    case virtual_printer::kErrBadValue:
      return "VALUE";
    // Errors that name no key of a line end here, and Refused then speaks of the line as a whole.
    default:
      return "";
  }
}

// The text of the key as the line sends it, shown as UTF-8 in quotes.
std::string SentText(const CheckedLine& line, const std::string& key) {
  // The name is already in the printer's Mazovia code page, so it is converted from there, unlike
  // the other texts. A key that matches none of the tests below is taken to be VAT.
  if (key == "DESCR") return "\"" + virtual_printer::MazoviaToUtf8(line.Name) + "\"";
  if (key == "QUANT") return Quoted(line.Planned.Quant);
  if (key == "PRICE") return Quoted(line.Planned.Price);
  if (key == "VALUE") return Quoted(line.Planned.Value);
  return Quoted(line.Planned.Vat);
}

Finding VatWithoutSlot(const CheckedLine& line, const RateTexts& rates) {
  const std::string answer = PrinterAnswerText(virtual_printer::kErrBadVat);
  if (line.Planned.Vat.empty()) {
    return Found(
        FindingKind::Error, "vat-unknown", line.Planned.Section, "VAT",
        [&](const Wording& words) {
          return Format(
              words.Tr("no VAT: the line is sent with the rate letter \"|\", which the printer refuses ({0})"),
              {answer});
        },
        virtual_printer::kErrBadVat);
  }
  const bool comma = line.Planned.Vat.find(',') != std::string::npos;
  const std::string vat = Quoted(line.Planned.Vat);
  return Found(
      FindingKind::Error, "vat-unknown", line.Planned.Section, "VAT",
      [&](const Wording& words) {
        const std::string table = RateTableText(rates.Driver, words);
        if (comma) {
          return Format(words.Tr("{0} is no rate of the driver's table ({1}; the decimal point is \".\"): the line is "
                                 "sent with the rate letter \"|\", which the printer refuses ({2})"),
                        {vat, table, answer});
        }
        return Format(words.Tr("{0} is no rate of the driver's table ({1}): the line is sent with the rate letter "
                               "\"|\", which the printer refuses ({2})"),
                      {vat, table, answer});
      },
      virtual_printer::kErrBadVat);
}

// The printer's error number for the key of a refused line: its own refusal when the key was tried alone, else the
// line's when that names the key; 0 when the key is not what the printer finds fault with.
int OwnError(const CheckedLine& line, const std::string& key) {
  for (const RefusedKey& refused : line.RefusedKeys) {
    if (refused.Key == key) return refused.PrinterError;
  }
  // Both conditions are joined before the choice is made. A line refused for its price, with no
  // key refused on its own, gives its number for PRICE and 0 for QUANT.
  return line.RefusedKeys.empty() && KeyOfPrinterError(line.PrinterError) == key ? line.PrinterError : 0;
}

Finding MissingKey(const CheckedLine& line, const std::string& key) {
  if (line.PrinterError == 0) {
    return Found(FindingKind::Warning, "missing-key", line.Planned.Section, key, [&](const Wording& words) {
      return Format(words.Tr("no {0}; the printer takes the line all the same"), {key});
    });
  }
  const std::string answer = PrinterAnswerText(line.PrinterError);
  return Found(
      FindingKind::Error, "missing-key", line.Planned.Section, key,
      [&](const Wording& words) {
        return Format(words.Tr("no {0}: the printer refuses the line ({1})"), {key, answer});
      },
      OwnError(line, key));
}

// What the printer takes for a line's value, when quantity and price are numbers to it.
std::optional<std::string> ExpectedValue(const CheckedLine& line) {
  // Worked out with the virtual printer's own decimal functions, so that the message agrees with
  // its check. A quantity of 0.333 at 9.99 is 3.32667, which rounds to 333 hundredths. There is no
  // result when either text is not a number or no product comes back, and the caller then leaves
  // the detail out.
  const std::optional<virtual_printer::Decimal> quantity = virtual_printer::ParseDecimal(line.Planned.Quant);
  const std::optional<virtual_printer::Decimal> price = virtual_printer::ParseDecimal(line.Planned.Price);
  if (!quantity || !price) return std::nullopt;
  const std::optional<std::int64_t> hundredths = virtual_printer::RoundedProductHundredths(*quantity, *price);
  if (!hundredths) return std::nullopt;
  return virtual_printer::AmountText(*hundredths);
}

// Why the printer refuses the key's text, where its own rules give more than the error text: a clause to follow
// the refusal.
std::string RefusalDetail(const CheckedLine& line, const std::string& key, const RateTexts& rates,
                          const Wording& words) {
  if (key == "VALUE") {
    const std::optional<std::string> expected = ExpectedValue(line);
    return expected ? Format(words.Tr("; QUANT × PRICE rounded to the grosz is {0}"), {*expected}) : "";
  }
  if (key == "VAT" && line.RateLetter >= 'A' && line.RateLetter <= 'G') {
    const std::string& slot = rates.Printer[static_cast<std::size_t>(line.RateLetter - 'A')];
    return Format(words.Tr("; it finds slot {0}, which the printer's table holds as {1}"),
                  {std::string(1, line.RateLetter), Quoted(slot)});
  }
  return "";
}

// The key the printer refuses with its error number; an empty key for the line as a whole.
Finding Refused(const CheckedLine& line, const std::string& key, unsigned char errorNumber, const RateTexts& rates) {
  const std::string sent = key.empty() ? "" : SentText(line, key);
  const bool comma = key != "DESCR" && sent.find(',') != std::string::npos;
  const std::string answer = PrinterAnswerText(errorNumber);
  return Found(
      FindingKind::Error, "printer-refuses", line.Planned.Section, key,
      [&](const Wording& words) {
        const std::string refused = key.empty()
                                        ? Format(words.Tr("the printer refuses the line ({0})"), {answer})
                                        : Format(words.Tr("the printer refuses {0} {1} ({2})"), {key, sent, answer});
        return refused + RefusalDetail(line, key, rates, words) +
               (comma ? words.Tr("; the decimal point is \".\"") : std::string());
      },
      errorNumber);
}

// The driver reads an exponent in a VAT text, so "1e1" finds the slot of 10 %.
void FindVatExponent(const CheckedLine& line, std::vector<Finding>& findings) {
  const std::string& vat = line.Planned.Vat;
  if (vat.find_first_of("eE") == std::string::npos) return;
  const std::optional<double> value = TextToFloat(vat);
  if (!value) return;
  findings.push_back(
      Found(FindingKind::Warning, "vat-exponent", line.Planned.Section, "VAT", [&](const Wording& words) {
        return Format(words.Tr("{0} is written with an exponent, which the driver reads as the rate {1} %"),
                      {Quoted(vat), FloatToText(*value)});
      }));
}

void FindTrimmedAmount(const CheckedLine& line, const std::vector<std::string>& pairs, const std::string& key,
                       const std::string& sent, std::vector<Finding>& findings) {
  const std::string written = ValueOf(pairs, key);
  if (written == sent) return;
  findings.push_back(
      Found(FindingKind::Warning, "amount-trimmed", line.Planned.Section, key, [&](const Wording& words) {
        return Format(words.Tr("{0} is sent as {1} (zeros after the second decimal are dropped)"),
                      {Quoted(written), Quoted(sent)});
      }));
}

void FindCutName(const CheckedLine& line, std::vector<Finding>& findings) {
  if (line.Name.size() == line.Planned.Descr.size()) return;
  const std::size_t bytes = line.Planned.Descr.size();
  findings.push_back(Found(FindingKind::Warning, "name-cut", line.Planned.Section, "DESCR", [&](const Wording& words) {
    return Format(words.TrN("the name has {0} byte; the printer gets the first {1}: \"{2}\"",
                            "the name has {0} bytes; the printer gets the first {1}: \"{2}\"", bytes),
                  {std::to_string(bytes), std::to_string(line.Name.size()), virtual_printer::MazoviaToUtf8(line.Name)});
  }));
}

// Each refusal is told once: by the VAT without a slot or the missing key that causes it, or on its own.
void FindTrapsOfLine(const CheckedLine& line, const std::vector<std::string>& pairs, const RateTexts& rates,
                     std::vector<Finding>& findings) {
  // Keys that already have a finding for this line. The causes must be recorded before the
  // refusals are looked at, or the same key would be reported twice.
  std::vector<std::string> told;
  if (line.RateLetter == '|') {
    findings.push_back(VatWithoutSlot(line, rates));
    told.emplace_back("VAT");
  }
  FindVatExponent(line, findings);
  for (const char* key : kNeededKeys) {
    // An empty text counts as missing, so a DESCR with nothing after the equals sign is reported
    // as well.
    if (!ValueOf(pairs, key).empty()) continue;
    findings.push_back(MissingKey(line, key));
    told.emplace_back(key);
  }
  const auto untold = [&told](const std::string& key) {
    return std::find(told.begin(), told.end(), key) == told.end();
  };
  for (const RefusedKey& refused : line.RefusedKeys) {
    if (untold(refused.Key)) findings.push_back(Refused(line, refused.Key, refused.PrinterError, rates));
  }
  // The line's answer is used only when no key was refused on its own. If it names a key already
  // told, such as a missing PRICE, nothing is added. If it names no key, this text is empty, which
  // is never in the told list, so the refusal is reported for the whole line.
  const std::string wholeLineKey = KeyOfPrinterError(line.PrinterError);
  if (line.PrinterError != 0 && line.RefusedKeys.empty() && untold(wholeLineKey)) {
    findings.push_back(Refused(line, wholeLineKey, line.PrinterError, rates));
  }
  FindCutName(line, findings);
  FindTrimmedAmount(line, pairs, "PRICE", line.Planned.Price, findings);
  FindTrimmedAmount(line, pairs, "VALUE", line.Planned.Value, findings);
}

// Whether the characters at position and position + 1 (counted from 1) are both neither blank nor control: a word
// of the text runs across there.
bool WordRunsAcross(std::string_view text, std::size_t position) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and Polish
  // letters would count as blanks.
  const auto printing = [](char c) { return static_cast<unsigned char>(c) > ' '; };
  // The position must be at least 1, because the first character looked at is at position - 1. The
  // size test comes first so that the second character exists.
  return text.size() > position && printing(text[position - 1]) && printing(text[position]);
}

// The identifier is characters 8 to 22 of COMMENT 1, whatever the words there, and the archive name replaces
// characters a file name cannot hold.
void FindReceiptIdTraps(const IniReader& job, const JobReport& report, std::vector<Finding>& findings) {
  const std::string comment = job.ReadValue("HEADER", "COMMENT 1", "");
  const std::string quoted = Quoted(comment);
  const std::string archive = Utf8FromCp1250(report.ArchiveFile);
  if (report.ReceiptId.empty()) {
    const bool hasComment = job.HasKey("HEADER", "COMMENT 1");
    findings.push_back(Found(FindingKind::Warning, "no-receipt-id", "HEADER", "COMMENT 1", [&](const Wording& words) {
      if (!hasComment) {
        return Format(
            words.Tr("no HEADER / COMMENT 1: the receipt has no identifier, and its run log is archived as {0}"),
            {archive});
      }
      return Format(words.Tr("{0} has nothing in its characters 8 to 22: the receipt has no identifier, and its run "
                             "log is archived as {1}"),
                    {quoted, archive});
    }));
    return;
  }
  const bool acrossFirst = WordRunsAcross(comment, 7);
  const bool acrossLast = WordRunsAcross(comment, 22);
  const bool renamed = ArchiveFileName(report.ReceiptId) != report.ReceiptId;
  if (!acrossFirst && !acrossLast && !renamed) return;
  const std::string id = Quoted(report.ReceiptId);
  findings.push_back(
      Found(FindingKind::Warning, "receipt-id-changed", "HEADER", "COMMENT 1", [&](const Wording& words) {
        std::string given;
        if (acrossFirst && acrossLast) {
          given = words.Tr(
              "{0} gives the receipt identifier {1}, its characters 8 to 22: a word runs across "
              "character 8, a word runs across character 22");
        } else if (acrossFirst) {
          given =
              words.Tr("{0} gives the receipt identifier {1}, its characters 8 to 22: a word runs across character 8");
        } else if (acrossLast) {
          given =
              words.Tr("{0} gives the receipt identifier {1}, its characters 8 to 22: a word runs across character 22");
        } else {
          given = words.Tr("{0} gives the receipt identifier {1}, its characters 8 to 22");
        }
        return Format(given, {quoted, id}) +
               (renamed ? Format(words.Tr("; its run log is archived as {0}"), {archive}) : std::string());
      }));
}

// The status file copies CODE into every report: it is how the host tells its STATUS.INI from an older one.
void FindMissingCode(const IniReader& job, std::vector<Finding>& findings) {
  if (!job.HasKey("DRIVER TEST", "CODE")) {
    findings.push_back(Found(FindingKind::Warning, "no-code", "DRIVER TEST", "CODE", [](const Wording& words) {
      return words.Tr(
          "no DRIVER TEST / CODE: every report in the status file carries an empty CODE, so the host cannot match "
          "it to this job");
    }));
  } else if (job.ReadValue("DRIVER TEST", "CODE", "").empty()) {
    findings.push_back(Found(FindingKind::Warning, "no-code", "DRIVER TEST", "CODE", [](const Wording& words) {
      return words.Tr(
          "CODE is empty: every report in the status file carries an empty CODE, so the host cannot match it to "
          "this job");
    }));
  }
}

}  // namespace

// Keeps the order of the plan, so that answers can be matched to lines by index. The printer's
// error starts as 0 and the refused keys start empty, which here means not yet tried, not
// accepted.
std::vector<CheckedLine> CheckedLinesOf(const ReceiptPlan& plan, const RateTable& rates) {
  std::vector<CheckedLine> lines;
  lines.reserve(plan.Lines.size());
  for (const PlannedLine& planned : plan.Lines) {
    // The values are matched to the members of CheckedLine by position, so a member added or moved
    // there must be followed here.
    lines.push_back({planned, SentName(planned.Descr), RateLetterOf(planned.Vat, rates), 0, {}});
  }
  return lines;
}

void FindLineTraps(const IniReader& job, const std::vector<CheckedLine>& lines, const RateTexts& rates,
                   std::vector<Finding>& findings) {
  std::vector<std::string> pairs;
  for (const CheckedLine& line : lines) {
    // The checks compare the line with its own section, so the pairs must be read before each
    // call; one vector is reused for all lines.
    ReadSectionPairs(job, line.Planned.Section, pairs);
    FindTrapsOfLine(line, pairs, rates, findings);
  }
}

void FindTotalTraps(const IniReader& job, const JobReport& report, const PrinterAnswers& answers,
                    std::vector<Finding>& findings) {
  if (!job.HasKey("FOOTER", "TOTAL")) {
    findings.push_back(Found(FindingKind::Warning, "no-total", "FOOTER", "TOTAL", [](const Wording& words) {
      return words.Tr("no FOOTER / TOTAL: the total is sent as \"0\"");
    }));
  } else if (const std::string written = job.ReadValue("FOOTER", "TOTAL", ""); written != report.Total) {
    const bool zerosDropped = ReadTotal(job) != written;
    const bool commaAsPoint = ReadTotal(job) != report.Total;
    const std::string sent = Quoted(report.Total);
    findings.push_back(Found(
        FindingKind::Warning, zerosDropped ? "amount-trimmed" : "total-comma", "FOOTER", "TOTAL",
        [&](const Wording& words) {
          if (zerosDropped && commaAsPoint) {
            return Format(words.Tr("{0} is sent as {1} (zeros after the second decimal are dropped; the first comma "
                                   "is sent as a point)"),
                          {Quoted(written), sent});
          }
          if (zerosDropped) {
            return Format(words.Tr("{0} is sent as {1} (zeros after the second decimal are dropped)"),
                          {Quoted(written), sent});
          }
          return Format(words.Tr("{0} is sent as {1} (the first comma is sent as a point)"), {Quoted(written), sent});
        }));
  }
  if (report.Lines.empty()) {
    // Nothing to add up: what the printer makes of an empty receipt is the finding.
    if (answers.TotalError == 0) {
      findings.push_back(Found(FindingKind::Warning, "no-positions", "", "",
                               [](const Wording& words) { return words.Tr("no position: the receipt has no lines"); }));
    } else {
      findings.push_back(Found(
          FindingKind::Error, "no-positions", "", "",
          [&](const Wording& words) {
            return Format(words.Tr("no position: the printer refuses to end a receipt without lines ({0})"),
                          {PrinterAnswerText(answers.TotalError)});
          },
          answers.TotalError));
    }
    return;
  }
  if (answers.TotalError == 0) return;
  const std::string total = Quoted(report.Total);
  const std::string answer = PrinterAnswerText(answers.TotalError);
  findings.push_back(Found(
      FindingKind::Error, "total-mismatch", "FOOTER", "TOTAL",
      [&](const Wording& words) {
        if (answers.EveryValueCounted) {
          return Format(words.Tr("the total {0} is not the sum of the values as sent, {1}: the printer refuses the "
                                 "end of the receipt ({2})"),
                        {total, answers.SumOfValues, answer});
        }
        return Format(words.Tr("the total {0} is not the sum of the values as sent, {1} (values that are no amounts "
                               "left out): the printer refuses the end of the receipt ({2})"),
                      {total, answers.SumOfValues, answer});
      },
      answers.TotalError));
}

void FindHeaderTraps(const IniReader& job, const JobReport& report, std::vector<Finding>& findings) {
  FindReceiptIdTraps(job, report, findings);
  FindMissingCode(job, findings);
  const std::string standard = job.ReadValue("HEADER", "STANDARD", "");
  if (!SameName(standard, "MAZOVIA")) return;
  std::vector<std::string> pairs;
  const bool converted = std::any_of(report.Lines.begin(), report.Lines.end(), [&](const CheckedLine& line) {
    ReadSectionPairs(job, line.Planned.Section, pairs);
    return ValueOf(pairs, "DESCR") != line.Planned.Descr;
  });
  if (!converted) return;
  findings.push_back(Found(FindingKind::Warning, "standard-case", "HEADER", "STANDARD", [&](const Wording& words) {
    return Format(words.Tr("{0} is not \"MAZOVIA\" in upper case: the names are converted from Windows-1250 to "
                           "Mazovia, which changes some of their letters"),
                  {Quoted(standard)});
  }));
}
