// How the call journal writes each argument, record and output of a library call.
#ifndef VIRTUAL_PRINTER_JOURNAL_FORMAT_H
#define VIRTUAL_PRINTER_JOURNAL_FORMAT_H

#include <optional>
#include <span>
#include <string>
#include <string_view>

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

}  // namespace virtual_printer

#endif  // VIRTUAL_PRINTER_JOURNAL_FORMAT_H
