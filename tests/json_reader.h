// Reading back the JSON documents that the tools write (util/json_writer.h), strictly: for the tests and the
// fuzz targets that look at a report's structure.
#ifndef TESTS_JSON_READER_H
#define TESTS_JSON_READER_H

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A text that is not what the reader takes for JSON; what() says what and where.
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A JSON value: numbers are whole (the writer writes no other), texts UTF-8.
struct Json {
  enum class Type { Null, Boolean, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  long long number = 0;
  std::string text;  // a string's value
  std::vector<Json> items;
  std::map<std::string, Json> members;

  // The object's member of that name; throws JsonError when there is none.
  const Json& operator[](const std::string& name) const;
};

// The one JSON document of the text, blanks around it allowed. Throws JsonError at anything else: a departure
// from JSON's grammar, a number that is not a whole number in JSON's form or does not fit a long long, a string
// with a control byte or bytes that are not UTF-8 in its shortest form, a \u escape at or above U+0080 (the
// writer escapes control bytes only), or a member named twice.
Json ReadJson(std::string_view text);

#endif  // TESTS_JSON_READER_H
