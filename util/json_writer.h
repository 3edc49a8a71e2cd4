// A small JSON writer: objects, arrays, texts, whole numbers, true and false and null, each member on a line of its
// own, indented by two blanks.
#ifndef UTIL_JSON_WRITER_H
#define UTIL_JSON_WRITER_H

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// The UTF-8 text as a JSON string: in double quotes, with quotes, backslashes and control bytes escaped.
std::string JsonString(std::string_view utf8);

class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  // Opens an object or an array as the next value; End closes the innermost one (a line end after the last).
  void BeginObject();
  void BeginArray();
  void End();
  // Names the next value of the open object.
  void Key(std::string_view name);
  // Values.
  void String(std::string_view utf8);
  void Number(long long number);
  void Bool(bool value);
  void Null();
  // The text, or null when there is none.
  void StringOrNull(const std::optional<std::string>& utf8);

 private:
  void BeforeValue();
  void NewLine(std::size_t depth);

  std::ostream& out_;
  std::vector<char> open_;    // the closing bracket of each open object and array
  std::vector<bool> filled_;  // whether each open one has a member yet
  bool afterKey_ = false;
};

#endif  // UTIL_JSON_WRITER_H
