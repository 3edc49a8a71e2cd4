// How the call journal writes each argument, record and output of a library call, and how its lines are read
// back (by the tests, the fuzz targets and whoever reads a journal).
#ifndef VIRTUAL_PRINTER_JOURNAL_FORMAT_H
#define VIRTUAL_PRINTER_JOURNAL_FORMAT_H

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command/thermal_service_library.h"

namespace virtual_printer {

// "text" with " and \ escaped and bytes outside 0x20..0x7E as \xNN; NULL for a null pointer.
std::string QuotedText(const char* text);
// 'c' with the same escaping as QuotedText (the VAT letter of a line).
std::string QuotedLetter(unsigned char letter);
// [b0,b1,...] in decimal.
std::string ByteList(std::span<const unsigned char> bytes);
// ["t0", "t1", ...] with NULL for null pointers.
std::string TextList(std::span<const char* const> texts);
// "zeroed" when every byte of the record is 0, else "dirty".
std::string RecordState(std::span<const unsigned char> record);

// {Number, "Text"} or NULL.
std::string TransValueRecord(const TTransValue* value);
// All twelve fields of a receipt line in record order, or NULL.
std::string TransLineRecord(const TTransLine* line);
// All fields of a transaction end in record order, the zero byte as &N, or NULL.
std::string TransEndRecord(const TTransEnd* end);
// All fields of a transaction exit in record order, or NULL.
std::string TransExitRecord(const TTransExit* exit);

// `call = result`, then ` -> output` when output is not empty, then ` [timeout callback -> N]` when the
// timeout callback ran.
std::string JournalLine(std::string_view call, int result, std::string_view output, std::optional<int> callbackResult);

// One journal line read back.
struct JournalCall {
  std::string entry;                  // the entry point's name
  std::string arguments;              // its arguments and records as written, without the call's parentheses
  std::optional<int> result;          // none when the process was killed as the call came in
  std::string output;                 // what follows " -> "; empty when nothing does
  std::optional<int> callbackResult;  // the timeout callback's answer, when it ran
};

// The parts of a line that JournalLine wrote, or of the line of a call the process was killed at
// ("CALL [process killed]"); nothing for any other line (a last line cut short, say). Quoted texts and letters
// are read whole, whatever parentheses, quotes or arrows they hold.
std::optional<JournalCall> ParseJournalLine(std::string_view line);

// The fields of an argument list, record or list as the journal writes them ("1, {2, \"a, b\"}", "{...}",
// "[...]"): split at the commas outside quoted texts, letters and nested records and lists, blanks after a
// comma dropped; the outer braces or brackets of a whole record or list are not part of its fields.
std::vector<std::string> JournalFields(std::string_view text);

// The bytes that QuotedText wrote as this field; nothing for NULL or for a field that is no quoted text.
std::optional<std::string> UnquotedText(std::string_view field);

}  // namespace virtual_printer

#endif  // VIRTUAL_PRINTER_JOURNAL_FORMAT_H
