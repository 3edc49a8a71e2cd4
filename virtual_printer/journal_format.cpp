#include "virtual_printer/journal_format.h"

#include <cstdint>
#include <initializer_list>

namespace virtual_printer {
namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  if (byte == '"' || byte == '\\') {
    out += '\\';
    out += static_cast<char>(byte);
  } else if (byte >= 0x20 && byte <= 0x7E) {
    out += static_cast<char>(byte);
  } else {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
  }
}

std::string Number(std::int64_t value) { return std::to_string(value); }

// {f0, f1, ...} from already written fields.
std::string Record(std::initializer_list<std::string> fields) {
  std::string out = "{";
  for (const std::string& field : fields) {
    if (out.size() > 1) out += ", ";
    out += field;
  }
  return out + "}";
}

std::string ZeroBytePointer(const unsigned char* byte) { return byte == nullptr ? "NULL" : "&" + Number(*byte); }

}  // namespace

std::string QuotedText(const char* text) {
  if (text == nullptr) return "NULL";
  std::string out = "\"";
  for (const char* c = text; *c != '\0'; ++c) AppendEscaped(out, static_cast<unsigned char>(*c));
  return out + "\"";
}

std::string QuotedLetter(unsigned char letter) {
  std::string out = "'";
  AppendEscaped(out, letter);
  return out + "'";
}

std::string ByteList(std::span<const unsigned char> bytes) {
  std::string out = "[";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ',';
    out += Number(bytes[i]);
  }
  return out + "]";
}

std::string TextList(std::span<const char* const> texts) {
  std::string out = "[";
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    out += QuotedText(texts[i]);
  }
  return out + "]";
}

std::string RecordState(std::span<const unsigned char> record) {
  for (unsigned char byte : record) {
    if (byte != 0) return "dirty";
  }
  return "zeroed";
}

std::string TransValueRecord(const TTransValue* value) {
  if (value == nullptr) return "NULL";
  return Record({Number(value->Number), QuotedText(value->Text)});
}

std::string TransLineRecord(const TTransLine* line) {
  if (line == nullptr) return "NULL";
  const TTransLine& l = *line;
  return Record({Number(l.LineNumber), Number(l.Reserved1), QuotedText(l.Name), Number(l.Reserved2),
                 QuotedText(l.Quantity), QuotedLetter(l.VatLetter), Number(l.Reserved3), QuotedText(l.Price),
                 Number(l.Reserved4), QuotedText(l.Value), Number(l.Reserved5), QuotedText(l.ZeroAmount)});
}

std::string TransEndRecord(const TTransEnd* end) {
  if (end == nullptr) return "NULL";
  const TTransEnd& e = *end;
  return Record({ByteList(e.Reserved0),         Number(e.Flag),
                 Number(e.Reserved8),           Number(e.Reserved9),
                 Number(e.Reserved10),          ZeroBytePointer(e.ZeroByte),
                 QuotedText(e.SecondText),      QuotedText(e.FirstText),
                 QuotedText(e.ReceiptId),       Number(e.Reserved27),
                 Number(e.Reserved31),          Number(e.Reserved35),
                 TransValueRecord(e.ValueA),    Number(e.Reserved43),
                 TransValueRecord(e.ValueB),    Number(e.Reserved51),
                 QuotedText(e.Amount),          Number(e.Reserved59),
                 QuotedText(e.SecondAmount),    Number(e.Reserved67),
                 QuotedText(e.NumberText),      Number(e.Reserved75),
                 QuotedText(e.NumberTextAgain), TransValueRecord(e.ValueC),
                 Number(e.Reserved87),          QuotedText(e.ZeroText),
                 TransValueRecord(e.ValueD),    TransValueRecord(e.ValueE)});
}

std::string TransExitRecord(const TTransExit* exit) {
  if (exit == nullptr) return "NULL";
  const TTransExit& x = *exit;
  return Record({Number(x.Mode), Number(x.Reserved1), QuotedText(x.Code), Number(x.Reserved6), QuotedText(x.ZeroAmount),
                 Number(x.Reserved14), QuotedText(x.Amount)});
}

std::string JournalLine(std::string_view call, int result, std::string_view output, std::optional<int> callbackResult) {
  std::string line(call);
  line += " = " + Number(result);
  if (!output.empty()) line += " -> " + std::string(output);
  if (callbackResult) line += " [timeout callback -> " + Number(*callbackResult) + "]";
  return line;
}

}  // namespace virtual_printer
