/*
 * Parses a JSON text by recursive descent in a single pass: ReadJson sets a JsonReader on the
 * text, and Document reads one value and then insists that nothing but blanks is left. The reading
 * methods share one cursor, at_, which only moves forward; Value chooses the method by the first
 * byte, and Object and Array call back into Value for what they hold. Input that breaks the
 * grammar ends in Require, whose exception carries the cursor's byte offset, so the caller gets a
 * whole document or none.
 */
#include "tests/json_reader.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  Json Document() {
    Json value = Value();
    Blanks();
    Require(at_ == text_.size(), "text after the document");
    return value;
  }

 private:
  void Require(bool holds, const char* what) const {
    if (!holds) throw JsonError(std::string(what) + " at byte " + std::to_string(at_));
  }
  void Blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
      ++at_;
  }
  // Skips blanks even when it then returns false, so the cursor may have moved although c was not
  // found; c itself is consumed only on true.
  bool Next(char c) {
    Blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void Expect(char c) { Require(Next(c), "a bracket, colon or comma missing"); }
  // Consumes nothing on a mismatch, so Value can try the words in turn. What follows the word is
  // not looked at here: in "nullx" the x is left over and fails in the caller.
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  Json Value() {
    Blanks();
    Require(at_ < text_.size(), "end of text where a value belongs");
    Json value;
    const char c = text_[at_];
    if (c == '{') return Object();
    if (c == '[') return Array();
    if (c == '"') {
      value.type = Json::Type::String;
      value.text = String();
    } else if (Word("null")) {
      value.type = Json::Type::Null;
    } else if (Word("true")) {
      value.type = Json::Type::Boolean;
      value.boolean = true;
    } else if (Word("false")) {
      value.type = Json::Type::Boolean;
    } else {
      // Whatever starts no other kind of value is tried as a number, so a stray letter is reported
      // as a missing whole number.
      value.type = Json::Type::Number;
      value.number = Number();
    }
    return value;
  }

  Json Object() {
    Json object;
    object.type = Json::Type::Object;
    Expect('{');
    if (Next('}')) return object;
    do {
      Blanks();
      Require(at_ < text_.size() && text_[at_] == '"', "a member without a string for its name");
      std::string name = String();
      Expect(':');
      // emplace reports false for a name already present, so {"a":1,"a":2} throws instead of
      // keeping one of the two.
      Require(object.members.emplace(std::move(name), Value()).second, "a member named twice");
    } while (Next(','));
    Expect('}');
    return object;
  }

  Json Array() {
    Json array;
    array.type = Json::Type::Array;
    Expect('[');
    if (Next(']')) return array;
    do {
      // After a comma a value must follow: in "[1,]" Value meets the closing bracket, takes it for
      // a number and throws.
      array.items.push_back(Value());
    } while (Next(','));
    Expect(']');
    return array;
  }

  long long Number() {
    const std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    const std::size_t digits = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    // Needs a digit after the optional minus, and a leading zero must stand alone: "0" and "-0"
    // pass, "07" and "-" do not. In "1.5" the scan stops at the point, which the caller then
    // refuses.
    Require(at_ > digits && (text_[digits] != '0' || at_ == digits + 1), "no whole number in JSON's form");
    long long number = 0;
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, number);
    Require(error == std::errc() && end == text_.data() + at_, "a number too large");
    return number;
  }

  // The string at at_, its escapes read.
  std::string String() {
    ++at_;  // the opening quote
    std::string value;
    while (true) {
      Require(at_ < text_.size(), "a string without its closing quote");
      const auto byte = static_cast<unsigned char>(text_[at_]);
      Require(byte >= 0x20, "a control byte in a string");
      if (byte == '"') break;
      if (byte == '\\') {
        value += Escaped();
        // Escaped has already moved the cursor past the whole escape.
        continue;
      }
      const std::size_t length = Utf8Length(at_);
      value += text_.substr(at_, length);
      at_ += length;
    }
    ++at_;
    return value;
  }

  std::string Escaped() {
    Require(at_ + 1 < text_.size(), "an escape cut short");
    const char kind = text_[at_ + 1];
    at_ += 2;
    switch (kind) {
      case '"':
      case '\\':
      case '/':
        return std::string(1, kind);
      case 'n':
        return "\n";
      case 'r':
        return "\r";
      case 't':
        return "\t";
      case 'b':
        return "\b";
      case 'f':
        return "\f";
      case 'u':
        break;
      default:
        Require(false, "an escape that is not JSON's");
    }
    Require(at_ + 4 <= text_.size(), "a \\u escape without four hex digits");
    unsigned code = 0;
    for (const char digit : text_.substr(at_, 4)) {
      const bool hex =
          (digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f') || (digit >= 'A' && digit <= 'F');
      Require(hex, "a \\u escape without four hex digits");
      code = code * 16 + static_cast<unsigned>(digit <= '9' ? digit - '0' : (digit | 0x20) - 'a' + 10);
    }
    at_ += 4;
    Require(code < 0x80, "a \\u escape of a character the writer writes as it is");
    return std::string(1, static_cast<char>(code));
  }

  // The length of the well-formed UTF-8 sequence at, shortest form, no surrogates, at most U+10FFFF.
  std::size_t Utf8Length(std::size_t at) const {
    const auto lead = static_cast<unsigned char>(text_[at]);
    if (lead < 0x80) return 1;
    // 0 marks bytes that cannot lead: continuation bytes, and 0xC0 and 0xC1, which could only
    // start an overlong form.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    Require(length > 0 && lead <= 0xF4, "a string that is not UTF-8 (a lead byte)");
    Require(at + length <= text_.size(), "a string that is not UTF-8 (a sequence cut short)");
    // Keeps the lead byte's payload bits: 5 for length 2, 4 for 3, 3 for 4. For C5 BC that is 5,
    // and the loop makes it 5 * 64 + 0x3C = 0x17C.
    std::uint32_t code = lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text_[at + i]);
      Require((next & 0xC0) == 0x80, "a string that is not UTF-8 (a continuation byte)");
      code = (code << 6) | (next & 0x3F);
    }
    // The smallest code that needs each length, indexed by length: E0 80 80 decodes to 0, below
    // 0x800, and is refused.
    constexpr std::array<std::uint32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
    Require(code >= kLeast[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF),
            "a string that is not UTF-8 (not a character's shortest form)");
    return length;
  }

  // A view, not a copy: the text must outlive the reader.
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

// A value that is not an object has no members, so it throws here too.
const Json& Json::operator[](const std::string& name) const {
  const auto found = members.find(name);
  if (found == members.end()) throw JsonError("no member " + name);
  return found->second;
}

Json ReadJson(std::string_view text) { return JsonReader(text).Document(); }
