#include "printertool/paper_search.h"

#include "command/thermal_func.h"
#include "jobfile/job_file.h"
#include "jobfile/job_keys.h"
#include "jobfile/receipt_plan.h"
#include "platform/cp1250.h"
#include "platform/file_system.h"
#include "status/status_keys.h"
#include "util/translation.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::size_t kMinuteText = 16;  // "YYYY-MM-DD HH:MM"
constexpr std::int64_t kMinute = 60;

std::string JobCode(const IniReader& job) { return job.ReadValue("DRIVER TEST", "CODE", ""); }

NoIdentifier WhyNone(const IniReader& job, bool oldCommandSet) {
  if (oldCommandSet) return NoIdentifier::OldCommandSet;
  const std::string comment = job.ReadValue(kReceiptIdKey.Section, kReceiptIdKey.Name, "\n");
  if (comment == "\n") {
    const std::optional<std::string> bytes = ReadWholeFile(LocalPath(".\\PARAGON.INI"));
    return bytes && bytes->starts_with(kUtf8Mark) ? NoIdentifier::ByteOrderMark : NoIdentifier::NoComment;
  }
  return comment.size() < 8 ? NoIdentifier::ShortComment : NoIdentifier::BlankCharacters;
}

// The words for a person of why the end carried no identifier.
std::string WhyNoneText(NoIdentifier why) {
  switch (why) {
    case NoIdentifier::OldCommandSet:
      return Tr("the old command set prints none");
    case NoIdentifier::ByteOrderMark:
      return Tr(
          "PARAGON.INI begins with a byte-order mark, which hides its first section [HEADER] from the driver, "
          "so the end was sent without one");
    case NoIdentifier::NoComment:
      return Tr("PARAGON.INI has no [HEADER] COMMENT 1, so the end was sent without one");
    case NoIdentifier::ShortComment:
      return Tr("COMMENT 1 is shorter than 8 characters, so the end was sent without one");
    case NoIdentifier::BlankCharacters:
      return Tr("characters 8 to 22 of COMMENT 1 are blank, so the end was sent without one");
    case NoIdentifier::None:
      break;
  }
  return {};
}

// The program's word for it.
const char* WhyNoneWord(NoIdentifier why) {
  switch (why) {
    case NoIdentifier::OldCommandSet:
      return "old command set";
    case NoIdentifier::ByteOrderMark:
      return "byte-order mark";
    case NoIdentifier::NoComment:
      return "no COMMENT 1";
    case NoIdentifier::ShortComment:
      return "COMMENT 1 too short";
    case NoIdentifier::BlankCharacters:
      return "blank characters 8 to 22";
    case NoIdentifier::None:
      break;
  }
  return "";
}

std::string Minute(const std::optional<std::string>& time) { return time ? time->substr(0, kMinuteText) : ""; }

void WriteFields(const ReceiptToFind& receipt, std::ostream& out) {
  if (receipt.TellsByIdentifier()) {
    out << "  " << Format(Tr("identifier: {0} (printed with the receipt's end)"), {Utf8FromCp1250(receipt.Identifier)})
        << '\n';
  } else {
    out << "  " << Format(Tr("identifier: none: {0}"), {WhyNoneText(receipt.WhyNoIdentifier)}) << '\n';
  }
  out << "  " << Format(Tr("total: {0}"), {Utf8FromCp1250(receipt.Total)}) << '\n'
      << "  " << Format(Tr("lines: {0}"), {std::to_string(receipt.Lines)}) << '\n';
  if (receipt.JobWritten) out << "  " << Format(Tr("job file written: {0}"), {*receipt.JobWritten}) << '\n';
  if (receipt.LastStatusWrite) out << "  " << Format(Tr("end sent: at about {0}"), {*receipt.LastStatusWrite}) << '\n';
  if (receipt.Code.empty())
    out << "  " << Tr("(the receipt has no CODE: make sure PARAGON.INI is still this receipt's)") << '\n';
}

void WriteMatch(const ReceiptToFind& receipt, std::ostream& out) {
  const std::string lines = std::to_string(receipt.Lines);
  const std::string total = Utf8FromCp1250(receipt.Total);
  const std::string from = Minute(receipt.JobWritten);
  const std::string to = receipt.WindowEnd.value_or(Minute(receipt.LastStatusWrite));
  if (receipt.TellsByIdentifier()) {
    out << Format(Tr("A receipt on the paper is this one when it shows the identifier {0}, the total {1} and {2} "
                     "lines, printed to its end with its total, and the date and time printed at its end lie from "
                     "{3} to {4}."),
                  {Utf8FromCp1250(receipt.Identifier), total, lines, from, to})
        << '\n';
  } else {
    out << Format(Tr("A receipt on the paper is this one when it shows the total {0} and {1} lines, printed to its end "
                     "with its total, and the date and time printed at its end lie from {2} to {3}."),
                  {total, lines, from, to})
        << '\n';
  }
}

}  // namespace

ReceiptToFind DescribeReceiptToFind(const IniReader& status, const IniReader& job, bool oldCommandSet) {
  ReceiptToFind receipt;
  receipt.OldCommandSet = oldCommandSet;
  receipt.Code = status.ReadValue(kCodeKey.Section, kCodeKey.Name, "");
  const std::string statusPath = LocalPath(".\\STATUS.INI");
  receipt.LastStatusWrite = LocalModificationTime(statusPath);
  if (const std::optional<std::string> after = LocalModificationTime(statusPath, kMinute)) {
    receipt.WindowEnd = after->substr(0, kMinuteText);
  }
  receipt.JobFileIsThisReceipts = IsRegularFile(LocalPath(".\\PARAGON.INI")) && JobCode(job) == receipt.Code;
  if (!receipt.JobFileIsThisReceipts) return receipt;
  if (!oldCommandSet) receipt.Identifier = ReadReceiptId(job);
  if (receipt.Identifier.empty()) receipt.WhyNoIdentifier = WhyNone(job, oldCommandSet);
  receipt.Total = SentAmount(ReadTotal(job));
  receipt.Lines = PlanReceipt(job).Lines.size();
  receipt.JobWritten = LocalModificationTime(LocalPath(".\\PARAGON.INI"));
  return receipt;
}

void WriteWhatToLookFor(const ReceiptToFind& receipt, const std::string& resolveCommand, std::ostream& out) {
  out << Tr("A person settles it from the printer's paper. Look for THIS receipt, never simply the last one there:")
      << '\n';
  if (!receipt.JobFileIsThisReceipts) {
    out << "  "
        << Format(
               Tr("PARAGON.INI is no longer this receipt's (CODE={0}): take its identifier, total and lines from the "
                  "host's record of that receipt"),
               {Utf8FromCp1250(receipt.Code)})
        << '\n';
    if (receipt.LastStatusWrite) {
      out << "  " << Format(Tr("end sent: at about {0}"), {*receipt.LastStatusWrite}) << '\n';
    }
  } else {
    WriteFields(receipt, out);
    WriteMatch(receipt, out);
  }
  out << Tr("The printer's clock and this computer's must agree to the minute for the times to tell; the last "
            "receipt on the paper shows how far they are apart.")
      << '\n'
      << Tr("- Exactly one receipt is this one: it is registered. Record that with") << "\n    " << resolveCommand
      << " --printed\n"
      << Tr("- No receipt is this one, and the paper is whole from before the job file was written until now (one "
            "there without its total, or marked as cancelled, is not registered either): it is not registered. "
            "Record that with")
      << "\n    " << resolveCommand << " --not-printed\n";
  if (receipt.TellsByIdentifier()) {
    out << Tr(
        "- Anything else is a doubt, never decided from the paper: two receipts are this one, the paper was "
        "torn off, or the clocks are more than a minute apart.");
  } else {
    out << Tr(
        "- Anything else is a doubt, never decided from the paper: two receipts are this one, the one that "
        "is was printed in the minute the job file was written (it may be the sale before this one), the paper "
        "was torn off, or the clocks are more than a minute apart.");
  }
  out << ' '
      << Tr("Ask whoever can read the printer's copy of its receipts before deciding, and never send this receipt "
            "again until then.")
      << '\n'
      << Tr("Settle it before the next receipt is sent from this directory: the next run replaces STATUS.INI.") << '\n';
}

void WriteReceiptToFind(const ReceiptToFind& receipt, JsonWriter& json) {
  const auto text = [&](const char* key, const std::optional<std::string>& value) {
    json.Key(key);
    if (value) {
      json.String(*value);
    } else {
      json.Null();
    }
  };
  json.BeginObject();
  text("code", Utf8FromCp1250(receipt.Code));
  json.Key("jobFileIsThisReceipts");
  json.Bool(receipt.JobFileIsThisReceipts);
  if (receipt.JobFileIsThisReceipts) {
    text("identifier", receipt.Identifier.empty() ? std::nullopt : std::optional(Utf8FromCp1250(receipt.Identifier)));
    text("noIdentifier",
         receipt.Identifier.empty() ? std::optional<std::string>(WhyNoneWord(receipt.WhyNoIdentifier)) : std::nullopt);
    text("total", Utf8FromCp1250(receipt.Total));
    json.Key("lines");
    json.Number(static_cast<long long>(receipt.Lines));
    text("jobWritten", receipt.JobWritten);
  }
  text("endSentAbout", receipt.LastStatusWrite);
  // The minutes a receipt on the paper must have been printed in to be this one.
  text("printedFrom", receipt.JobFileIsThisReceipts ? std::optional(Minute(receipt.JobWritten)) : std::nullopt);
  text("printedTo", receipt.WindowEnd);
  json.Key("matchBy");
  json.BeginArray();
  if (receipt.TellsByIdentifier()) json.String("identifier");
  for (const char* field : {"total", "lines", "time"}) json.String(field);
  json.End();
  json.End();
}
