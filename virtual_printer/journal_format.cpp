/*
 * Turns entry point calls into journal lines and takes such lines apart again. For writing, the
 * record functions build field lists from structs, and JournalLine adds the result, output and
 * callback answer to the finished call text. For reading, ParseJournalLine splits a line into its
 * parts, JournalFields splits a part into fields, and UnquotedText turns a quoted field back into
 * bytes. Both directions depend on the same separators and escapes, so a change on one side needs
 * its match on the other.
 */
#include "virtual_printer/journal_format.h"

#include <charconv>
#include <cstdint>
#include <initializer_list>

namespace virtual_printer {
namespace {

// Writes two upper-case hex digits for a byte outside printable ASCII: 0x92 gives 9 and 2, so
// \x92. The parameter is unsigned because a negative char would index outside kHex. A single quote
// is not escaped, which ClosingQuote allows for.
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
    // A length above 1 means a field already follows the brace. This relies on no field being
    // empty text, which holds for the helpers used here: a missing value is still written as NULL.
    if (out.size() > 1) out += ", ";
    out += field;
  }
  return out + "}";
}

std::string ZeroBytePointer(const unsigned char* byte) { return byte == nullptr ? "NULL" : "&" + Number(*byte); }

constexpr std::string_view kKilled = " [process killed]";
// These separators are spelled again inside JournalLine; both places must stay alike or written
// lines no longer parse.
constexpr std::string_view kResult = " = ";
constexpr std::string_view kOutput = " -> ";
constexpr std::string_view kCallback = " [timeout callback -> ";

// The position of the quote that closes the quoted text or letter opening at start; npos when none does. A letter
// holds one character, perhaps a quote itself, or an escape.
std::size_t ClosingQuote(std::string_view text, std::size_t start) {
  // Starting two characters on steps over the letter itself, so ''' closes at its third quote and
  // an escaped letter at the quote after its escape.
  if (text[start] == '\'') return text.find('\'', start + 2);
  for (std::size_t i = start + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      // Skips the escaped character, so \" does not end the text.
      ++i;
    } else if (text[i] == '"') {
      return i;
    }
  }
  return std::string_view::npos;
}

// The position of the bracket that closes the one at start, outside quoted texts and letters; npos when none does.
std::size_t ClosingBracket(std::string_view text, std::size_t start) {
  // One depth serves all three kinds of bracket, which relies on them being properly nested. In
  // f({1, [0]}) it rises to 3 and returns to 0 at the last bracket.
  int depth = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      // Jumps to the closing quote, so a bracket inside a product name is not counted.
      i = ClosingQuote(text, i);
      if (i == std::string_view::npos) return i;
    } else if (c == '(' || c == '{' || c == '[') {
      ++depth;
    } else if ((c == ')' || c == '}' || c == ']') && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

// A whole number that is the entire text.
std::optional<int> WholeNumber(std::string_view text) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars stops at the first character that does not fit, so the end is compared too: "12x"
  // is refused, as is a number too large for int.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return number;
}

// Lower-case digits give -1, as AppendEscaped writes upper case only.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string QuotedText(const char* text) {
  // Without quotes, so a null pointer differs from a text that reads NULL, which is written as
  // "NULL" in quotes.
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

// Bytes are joined by a bare comma, unlike the comma and space of TextList. JournalFields reads
// both.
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

// Gives only a verdict, never the content; an empty span counts as zeroed.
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

// Reserved fields are written too, so a stray value shows: a 7 in Reserved3 appears between the
// letter and the price.
std::string TransLineRecord(const TTransLine* line) {
  if (line == nullptr) return "NULL";
  const TTransLine& l = *line;
  return Record({Number(l.LineNumber), Number(l.Reserved1), QuotedText(l.Name), Number(l.Reserved2),
                 QuotedText(l.Quantity), QuotedLetter(l.VatLetter), Number(l.Reserved3), QuotedText(l.Price),
                 Number(l.Reserved4), QuotedText(l.Value), Number(l.Reserved5), QuotedText(l.ZeroAmount)});
}

// The two columns are read row by row and give 28 fields. Readers find a field by its position, so
// the order must stay, SecondText before FirstText included.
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

// The call text arrives with its arguments already written. An empty output leaves out the arrow,
// while a callback answer of 0 is still written, because the test is whether there is one.
std::string JournalLine(std::string_view call, int result, std::string_view output, std::optional<int> callbackResult) {
  std::string line(call);
  line += " = " + Number(result);
  if (!output.empty()) line += " -> " + std::string(output);
  if (callbackResult) line += " [timeout callback -> " + Number(*callbackResult) + "]";
  return line;
}

std::optional<JournalCall> ParseJournalLine(std::string_view line) {
  const std::size_t open = line.find('(');
  // With no opening bracket, npos is passed on as the closing position, so one check covers both
  // cases.
  const std::size_t close = open == std::string_view::npos ? open : ClosingBracket(line, open);
  if (close == std::string_view::npos) return std::nullopt;
  JournalCall call;
  call.entry = line.substr(0, open);
  call.arguments = line.substr(open + 1, close - open - 1);
  std::string_view tail = line.substr(close + 1);
  // A killed call never returned, so it is handed back with no result set.
  if (tail == kKilled) return call;
  if (!tail.starts_with(kResult)) return std::nullopt;
  tail.remove_prefix(kResult.size());
  // The callback note is cut off before the output arrow is sought, since it contains an arrow
  // itself. In " = -20 [timeout callback -> 2]" that arrow would otherwise leave "-20 [timeout
  // callback" as the result.
  const std::size_t callback = tail.rfind(kCallback);
  if (callback != std::string_view::npos && tail.ends_with(']')) {
    const std::string_view number = tail.substr(callback + kCallback.size());
    call.callbackResult = WholeNumber(number.substr(0, number.size() - 1));
    if (!call.callbackResult) return std::nullopt;
    tail = tail.substr(0, callback);
  }
  const std::size_t arrow = tail.find(kOutput);
  // The first arrow is the right one, as the result comes before any output. Without an arrow,
  // npos makes substr take the whole rest.
  call.result = WholeNumber(tail.substr(0, arrow));
  if (!call.result) return std::nullopt;
  if (arrow != std::string_view::npos) call.output = tail.substr(arrow + kOutput.size());
  return call;
}

std::vector<std::string> JournalFields(std::string_view text) {
  // The outer pair is removed only if the first bracket closes at the very end, so {1, 0}, {2, 0}
  // keeps its braces and gives two fields.
  if (!text.empty() && (text.front() == '{' || text.front() == '[') && ClosingBracket(text, 0) == text.size() - 1) {
    text = text.substr(1, text.size() - 2);
  }
  std::vector<std::string> fields;
  if (text.empty()) return fields;
  std::size_t start = 0;
  // Runs one step past the text so that the last field, which has no comma after it, is stored as
  // well.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ',') {
      fields.emplace_back(text.substr(start, i - start));
      start = i + 1;
      while (start < text.size() && text[start] == ' ') ++start;
      // The loop's own increment then lands on start, so a quote or bracket opening the next field
      // is not missed.
      i = start - 1;
    } else if (text[i] == '"' || text[i] == '\'' || text[i] == '{' || text[i] == '[' || text[i] == '(') {
      const std::size_t end = text[i] == '"' || text[i] == '\'' ? ClosingQuote(text, i) : ClosingBracket(text, i);
      if (end == std::string_view::npos) break;
      // Commas inside the quotes or brackets are jumped over: 3, ["23.00", NULL] gives two fields.
      i = end;
    }
  }
  if (start < text.size()) fields.emplace_back(text.substr(start));  // an unclosed quote or bracket: the rest
  return fields;
}

std::optional<std::string> UnquotedText(std::string_view field) {
  // NULL gives no value, while "" gives an empty text. The closing quote must be the last
  // character, so two texts in one field are refused.
  if (field.size() < 2 || field.front() != '"' || ClosingQuote(field, 0) != field.size() - 1) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 1; i + 1 < field.size(); ++i) {
    if (field[i] != '\\') {
      bytes += field[i];
    } else if (field[i + 1] == 'x' && i + 4 < field.size() && HexDigit(field[i + 2]) >= 0 &&
               HexDigit(field[i + 3]) >= 0) {
      // For \x92 this is 9 * 16 + 2 = 146.
      bytes += static_cast<char>(HexDigit(field[i + 2]) * 16 + HexDigit(field[i + 3]));
      // Moves to the second digit; the loop steps past it.
      i += 3;
    } else {
      // Drops the backslash and keeps the next character. That is never the closing quote, since
      // ClosingQuote would not have accepted an escaped one as the end.
      bytes += field[++i];
    }
  }
  return bytes;
}

}  // namespace virtual_printer
