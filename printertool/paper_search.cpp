/*
 * Gathers from STATUS.INI and PARAGON.INI what a person needs to recognise one receipt on the
 * printer's paper, and writes it as text or as JSON. DescribeReceiptToFind reads the files once
 * into a ReceiptToFind; both writers work from that record alone, so they tell the same facts.
 * JobFileIsThisReceipts divides the record: while it is false, the fields read from the job file
 * stay at their defaults. Texts stay in the files' own code pages in the record and become UTF-8
 * only when written.
 */
#include "printertool/paper_search.h"

#include "command/thermal_func.h"
#include "jobfile/job_file.h"
#include "jobfile/job_keys.h"
#include "jobfile/mazovia.h"
#include "jobfile/receipt_plan.h"
#include "platform/cp1250.h"
#include "platform/file_system.h"
#include "status/status_keys.h"
#include "util/translation.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// Cuts "YYYY-MM-DD HH:MM:SS" after its minutes: 10 characters of date, a space and 5 of time.
constexpr std::size_t kMinuteText = 16;  // "YYYY-MM-DD HH:MM"
constexpr std::int64_t kMinute = 60;

// An absent CODE reads as an empty text, so two files that both lack it compare as equal; callers
// must allow for that.
std::string JobCode(const IniReader& job) { return job.ReadValue("DRIVER TEST", "CODE", ""); }

// Finds the reason by elimination and is asked only once the identifier came out empty. The
// command set is judged first, because with the old one the job's comment plays no part.
NoIdentifier WhyNone(const IniReader& job, bool oldCommandSet) {
  if (oldCommandSet) return NoIdentifier::OldCommandSet;
  // The default is a line break, which a value read from one line of an INI file cannot hold. That
  // keeps a missing key apart from an empty COMMENT 1, which counts as too short.
  const std::string comment = job.ReadValue(kReceiptIdKey.Section, kReceiptIdKey.Name, "\n");
  if (comment == "\n") {
    // Only a key that was not found sends us to the raw bytes, since the mark makes the reader
    // miss the section. A file that cannot be read counts as having no comment.
    const std::optional<std::string> bytes = ReadWholeFile(LocalPath(".\\PARAGON.INI"));
    return bytes && bytes->starts_with(kUtf8Mark) ? NoIdentifier::ByteOrderMark : NoIdentifier::NoComment;
  }
  // 7 characters are too short; with 8 or more the identifier's place exists, so blanks are the
  // only reason left for an empty one.
  return comment.size() < 8 ? NoIdentifier::ShortComment : NoIdentifier::BlankCharacters;
}

// The words for a person of why the end carried no identifier.
std::string WhyNoneText(NoIdentifier why) {
  // There is no default case, so a compiler that checks switches over enums can point out an
  // enumerator added later. None leaves the switch and gives an empty text.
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
  // These words become the JSON value of noIdentifier. They do not go through Tr, so a program can
  // compare them whatever the language; changing one changes what such programs read.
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

// The line's name as the paper shows it.
std::string ItemName(const PlannedLine& item) { return Utf8FromCp1250(FromMazovia(item.Descr)); }

// "YYYY-MM-DD 14:32:07" becomes "YYYY-MM-DD 14:32"; an unknown time gives an empty text.
std::string Minute(const std::optional<std::string>& time) { return time ? time->substr(0, kMinuteText) : ""; }

// Called only when the job file is this receipt's, since nearly all it prints comes from there.
// Amounts go from Windows-1250 to UTF-8 here, while a name must first be turned from Mazovia,
// which ItemName does.
void WriteFields(const ReceiptToFind& receipt, std::ostream& out) {
  if (receipt.TellsByIdentifier()) {
    out << "  " << Format(Tr("identifier: {0} (printed with the receipt's end)"), {Utf8FromCp1250(receipt.Identifier)})
        << '\n';
  } else {
    out << "  " << Format(Tr("identifier: none: {0}"), {WhyNoneText(receipt.WhyNoIdentifier)}) << '\n';
  }
  out << "  " << Format(Tr("total: {0}"), {Utf8FromCp1250(receipt.Total)}) << '\n'
      << "  " << Format(Tr("lines: {0}"), {std::to_string(receipt.Lines)}) << '\n';
  for (const PlannedLine& item : receipt.Items) {
    out << "    " << ItemName(item) << "  " << Utf8FromCp1250(item.Quant) << " x " << Utf8FromCp1250(item.Price)
        << " = " << Utf8FromCp1250(item.Value) << '\n';
  }
  if (receipt.JobWritten) out << "  " << Format(Tr("job file written: {0}"), {*receipt.JobWritten}) << '\n';
  if (receipt.LastStatusWrite) out << "  " << Format(Tr("end sent: at about {0}"), {*receipt.LastStatusWrite}) << '\n';
  // With no CODE in STATUS.INI, a job file without one matches too, so the match proves little and
  // the person is told to check.
  if (receipt.Code.empty())
    out << "  " << Tr("(the receipt has no CODE: make sure PARAGON.INI is still this receipt's)") << '\n';
}

// Which receipt on the paper is this one: the last that shows its lines (and identifier), printed in its minutes.
// The run's receipt reached the printer (its end was sent), so the printer closed it: registered, or cancelled by the
// run (a cancelled receipt shows its lines, marked as cancelled); and nothing was sent after it.
void WriteMatch(const ReceiptToFind& receipt, std::ostream& out) {
  const std::string lines = std::to_string(receipt.Lines);
  // Cutting the seconds moves the start back to the full minute, so a receipt printed in the same
  // minute the job was written still fits.
  const std::string from = Minute(receipt.JobWritten);
  // A job written at 14:32:50 and a STATUS.INI written at 14:33:20 give the window 14:32 to 14:34.
  // Without the shifted time the window ends in the minute of the write itself.
  const std::string to = receipt.WindowEnd.value_or(Minute(receipt.LastStatusWrite));
  if (receipt.TellsByIdentifier()) {
    // The numbers in the text pick from the list below it, not by order of appearance: 0 is the
    // identifier, 1 the lines, 2 and 3 the window. A change to the list must be made in every
    // translation too.
    out << Format(
               Tr("THIS receipt is the last receipt on the paper with these {1} lines (and the identifier {0}, when it "
                  "is printed to its end), printed from {2} to {3} by the date and time at its end."),
               {Utf8FromCp1250(receipt.Identifier), lines, from, to})
        << '\n';
  } else {
    // Without the identifier the list is one shorter, so the same facts have other numbers here:
    // the lines are {0}, not {1}.
    out << Format(Tr("THIS receipt is the last receipt on the paper with these {0} lines, printed from {1} to {2} by "
                     "the date and time at its end."),
                  {lines, from, to})
        << '\n';
  }
}

}  // namespace

// Fills the record in two steps: first what STATUS.INI tells, which holds in any case, then what
// PARAGON.INI tells, once its CODE shows that it belongs to the same receipt.
ReceiptToFind DescribeReceiptToFind(const IniReader& status, const IniReader& job, bool oldCommandSet) {
  ReceiptToFind receipt;
  receipt.OldCommandSet = oldCommandSet;
  receipt.Code = status.ReadValue(kCodeKey.Section, kCodeKey.Name, "");
  const std::string statusPath = LocalPath(".\\STATUS.INI");
  receipt.LastStatusWrite = LocalModificationTime(statusPath);
  // The minute is added to the file time before the text is cut, so hours and days carry over:
  // 14:59:30 becomes 15:00:30 and then 15:00.
  if (const std::optional<std::string> after = LocalModificationTime(statusPath, kMinute)) {
    receipt.WindowEnd = after->substr(0, kMinuteText);
  }
  // The file must exist as well as match: a missing one reads as an empty CODE, which would equal
  // an empty CODE in STATUS.INI.
  receipt.JobFileIsThisReceipts = IsRegularFile(LocalPath(".\\PARAGON.INI")) && JobCode(job) == receipt.Code;
  // Stops here because everything below would describe some other receipt.
  if (!receipt.JobFileIsThisReceipts) return receipt;
  // With the old command set the identifier stays empty even if COMMENT 1 holds one, since the
  // paper will not show it.
  if (!oldCommandSet) receipt.Identifier = ReadReceiptId(job);
  if (receipt.Identifier.empty()) receipt.WhyNoIdentifier = WhyNone(job, oldCommandSet);
  receipt.Total = SentAmount(ReadTotal(job));
  receipt.Items = PlanReceipt(job).Lines;
  // Counted from the same plan as Items, so the number of lines and the list cannot disagree.
  receipt.Lines = receipt.Items.size();
  receipt.JobWritten = LocalModificationTime(LocalPath(".\\PARAGON.INI"));
  return receipt;
}

void WriteWhatToLookFor(const ReceiptToFind& receipt, const std::string& resolveCommand, std::ostream& out) {
  out << Tr("A person settles it from the printer's paper. Look for THIS receipt, never simply for one with this "
            "total:")
      << '\n';
  if (!receipt.JobFileIsThisReceipts) {
    out << "  "
        << Format(
               Tr("PARAGON.INI is no longer this receipt's (CODE={0}): take its identifier, total and lines from the "
                  "host's record of that receipt"),
               {Utf8FromCp1250(receipt.Code)})
        << '\n';
    // This time comes from STATUS.INI, so it still holds when the job file has been replaced.
    if (receipt.LastStatusWrite) {
      out << "  " << Format(Tr("end sent: at about {0}"), {*receipt.LastStatusWrite}) << '\n';
    }
  } else {
    WriteFields(receipt, out);
    WriteMatch(receipt, out);
  }
  // The window comes from this computer's file times but is compared with times printed by the
  // printer, so it means something only while the two clocks agree. Each verdict is followed by
  // the command that records it.
  out << Tr("The printer's clock must agree with this computer's to a minute (the last receipt on the paper shows its "
            "time), and nothing may have been printed after this receipt but what you can account for.")
      << '\n'
      << Format(Tr("- It is printed to its end with the total {0}: it is registered. Record that with"),
                {Utf8FromCp1250(receipt.Total)})
      << "\n    " << resolveCommand << " --printed\n"
      << Tr("- It is marked as cancelled, or no receipt printed in those minutes shows these lines, and the paper is "
            "whole: it is not registered. Record that with")
      << "\n    " << resolveCommand << " --not-printed\n"
      << (receipt.TellsByIdentifier()
              ? Format(
                    Tr("- Anything else is a doubt, never decided from the paper: the paper was torn off, the clocks "
                       "are more than a minute apart, receipts stand after it that nobody can account for, or it is "
                       "printed to its end without the identifier {0}."),
                    {Utf8FromCp1250(receipt.Identifier)})
              : Tr("- Anything else is a doubt, never decided from the paper: the paper was torn off, the clocks are "
                   "more than a minute apart, or receipts stand after it that nobody can account for."))
      << ' '
      << Tr("Ask whoever can read the printer's copy of its receipts before deciding, and never send this receipt "
            "again until then.")
      << '\n'
      << Tr("Settle it before the next receipt is sent from this directory: the next run replaces STATUS.INI.") << '\n';
}

void WriteReceiptToFind(const ReceiptToFind& receipt, JsonWriter& json) {
  // Writes key and value together, so none is left without the other; an absent value becomes null
  // and its key stays in the object.
  const auto text = [&](const char* key, const std::optional<std::string>& value) {
    json.Key(key);
    json.StringOrNull(value);
  };
  json.BeginObject();
  text("code", Utf8FromCp1250(receipt.Code));
  json.Key("jobFileIsThisReceipts");
  json.Bool(receipt.JobFileIsThisReceipts);
  // For another receipt's job file these keys are left out, not set to null, so a reader looks at
  // jobFileIsThisReceipts first.
  if (receipt.JobFileIsThisReceipts) {
    // Exactly one of identifier and noIdentifier has a value; the other is null.
    text("identifier", receipt.Identifier.empty() ? std::nullopt : std::optional(Utf8FromCp1250(receipt.Identifier)));
    text("noIdentifier",
         receipt.Identifier.empty() ? std::optional<std::string>(WhyNoneWord(receipt.WhyNoIdentifier)) : std::nullopt);
    text("total", Utf8FromCp1250(receipt.Total));
    json.Key("lines");
    json.Number(static_cast<long long>(receipt.Lines));
    json.Key("items");
    json.BeginArray();
    for (const PlannedLine& item : receipt.Items) {
      json.BeginObject();
      text("name", ItemName(item));
      text("quantity", Utf8FromCp1250(item.Quant));
      text("price", Utf8FromCp1250(item.Price));
      text("value", Utf8FromCp1250(item.Value));
      // End closes whatever was opened last, object or array alike, so each Begin needs its End in
      // the reverse order.
      json.End();
    }
    json.End();
    text("jobWritten", receipt.JobWritten);
  }
  text("endSentAbout", receipt.LastStatusWrite);
  // The minutes a receipt on the paper must have been printed in to be this one.
  text("printedFrom", receipt.JobFileIsThisReceipts ? std::optional(Minute(receipt.JobWritten)) : std::nullopt);
  // Needs only STATUS.INI, so it can have a value while printedFrom is null.
  text("printedTo", receipt.WindowEnd);
  // This receipt is the last on the paper with these, printed in those minutes; registered when it has the total.
  json.Key("matchBy");
  json.BeginArray();
  // Listed only when the paper can show it; with the old command set, for example, the list is
  // lines, time, last.
  if (receipt.TellsByIdentifier()) json.String("identifier");
  for (const char* field : {"lines", "time", "last"}) json.String(field);
  json.End();
  json.End();
}
