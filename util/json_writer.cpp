/*
 * Writes JSON to the stream as the calls come, keeping nothing but the containers still open.
 * Values, keys and opening brackets go through BeforeValue, which decides on comma and line break
 * from open_, filled_ and afterKey_. In an object, each value needs a Key call just before it; in
 * an array, none.
 */
#include "util/json_writer.h"

std::string JsonString(std::string_view utf8) {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string text = "\"";
  for (const char c : utf8) {
    // Unsigned, because a UTF-8 byte from 0x80 up can be negative as a char and would then count
    // as a control byte.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        text += "\\\"";
        break;
      case '\\':
        text += "\\\\";
        break;
      case '\n':
        text += "\\n";
        break;
      case '\r':
        text += "\\r";
        break;
      case '\t':
        text += "\\t";
        break;
      default:
        if (byte < 0x20) {
          text += "\\u00";
          text += kHex[byte >> 4];
          text += kHex[byte & 0x0F];
        } else {
          text += c;
        }
    }
  }
  return text + "\"";
}

void JsonWriter::NewLine(std::size_t depth) { out_ << '\n' << std::string(2 * depth, ' '); }

// A value in an array, or a key in an object, starts a line of its own after a comma; a value after its key does not.
void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  // The outermost value has neither comma nor indent.
  if (open_.empty()) return;
  if (filled_.back()) out_ << ',';
  filled_.back() = true;
  NewLine(open_.size());
}

void JsonWriter::BeginObject() {
  // Runs before the push, so that comma and indent are those of the surrounding container.
  BeforeValue();
  out_ << '{';
  open_.push_back('}');
  filled_.push_back(false);
}

void JsonWriter::BeginArray() {
  BeforeValue();
  out_ << '[';
  open_.push_back(']');
  filled_.push_back(false);
}

void JsonWriter::End() {
  // Needs an open container. It is popped before the line break, so the bracket lines up with the
  // line that opened it; an empty one closes on the same line, as {} or [].
  const char closing = open_.back();
  const bool filled = filled_.back();
  open_.pop_back();
  filled_.pop_back();
  if (filled) NewLine(open_.size());
  out_ << closing;
  if (open_.empty()) out_ << '\n';
}

void JsonWriter::Key(std::string_view name) {
  BeforeValue();
  out_ << JsonString(name) << ": ";
  afterKey_ = true;
}

void JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  out_ << JsonString(utf8);
}

void JsonWriter::Number(long long number) {
  BeforeValue();
  out_ << number;
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ << (value ? "true" : "false");
}

void JsonWriter::Null() {
  BeforeValue();
  out_ << "null";
}

void JsonWriter::StringOrNull(const std::optional<std::string>& utf8) {
  // An empty text is still a text and is written as "", not null.
  if (utf8) {
    String(*utf8);
  } else {
    Null();
  }
}
