// The job-file checker's whole check, command line to report, over any job file and rate table. Input: a selector
// byte (bit 0: the old command set), seven bytes that each pick a rate text from kRateChoices (some of which the
// command line refuses), then the job file. The checker runs twice, with --json and without. Afterwards:
// - the JSON output is one JSON document whose texts are UTF-8 without control bytes, and its exitCode is the
//   exit code, one of 0 to 3;
// - exit code 3 exactly when a rate text is refused, with the problem in the document's "error" and on errors;
// - otherwise nothing on errors, the counts of errors and warnings are those of the findings' kinds, and the exit
//   code is 2 with an error, 1 with warnings only, 0 with no finding;
// - the text report ends with the same exit code and says "Findings: none" exactly when the exit code is 0.
#include "jobcheck/job_check.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace {

using fuzz::Check;

constexpr std::size_t kMaxJobBytes = 4096;  // bounds the positions, so that each check stays fast
constexpr std::array<const char*, 16> kRateChoices = {"23.00",  "08.00", "05.00", "00.00", "-", "**.**",
                                                      "100.00", "22.00", "07.00", "7.00",  "x", "101.00",
                                                      "22,00",  "",      "-1.00", "03.00"};
constexpr std::array<bool, 16> kRateRefused = {false, false, false, false, false, false, false, false,
                                               false, false, true,  true,  true,  true,  true,  false};

// A JSON value, as much of it as the invariants look at.
struct Json {
  enum class Type { Null, Boolean, Number, String, Array, Object };
  Type type = Type::Null;
  std::string text;  // a string's value, or a number's text
  std::vector<Json> items;
  std::map<std::string, Json> members;

  const Json& Member(const std::string& name) const {
    const auto found = members.find(name);
    Check(found != members.end(), "the document has every member the invariants read");
    return found->second;
  }
};

// A strict reader of one JSON document: every departure from JSON ends the process through Check.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  Json Document() {
    Json value = Value();
    Blanks();
    Check(at_ == text_.size(), "nothing follows the JSON document but blanks");
    return value;
  }

 private:
  void Blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
      ++at_;
  }
  bool Next(char c) {
    Blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void Expect(char c) { Check(Next(c), "the JSON document is well formed"); }
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  Json Value() {
    Blanks();
    Check(at_ < text_.size(), "the JSON document is complete");
    Json value;
    const char c = text_[at_];
    if (c == '{') return Object();
    if (c == '[') return Array();
    if (c == '"') {
      value.type = Json::Type::String;
      value.text = String();
    } else if (Word("null")) {
      value.type = Json::Type::Null;
    } else if (Word("true") || Word("false")) {
      value.type = Json::Type::Boolean;
    } else {
      value.type = Json::Type::Number;
      value.text = Number();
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
      Check(at_ < text_.size() && text_[at_] == '"', "an object's member has a string for its name");
      std::string name = String();
      Expect(':');
      Check(object.members.emplace(std::move(name), Value()).second, "an object names each member once");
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
      array.items.push_back(Value());
    } while (Next(','));
    Expect(']');
    return array;
  }

  std::string Number() {
    const std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    const std::size_t digits = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    Check(at_ > digits && (text_[digits] != '0' || at_ == digits + 1), "a number is an integer in JSON's form");
    return std::string(text_.substr(start, at_ - start));
  }

  // The string at at_, its escapes read; the bytes between the quotes must be UTF-8 without control bytes.
  std::string String() {
    ++at_;  // the opening quote
    std::string value;
    while (true) {
      Check(at_ < text_.size(), "a string ends with its closing quote");
      const auto byte = static_cast<unsigned char>(text_[at_]);
      Check(byte >= 0x20, "a string holds no control byte");
      if (byte == '"') break;
      if (byte == '\\') {
        value += Escaped();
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
    Check(at_ + 1 < text_.size(), "an escape is complete");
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
        Check(false, "an escape is one of JSON's");
    }
    Check(at_ + 4 <= text_.size(), "a \\u escape has four hex digits");
    unsigned code = 0;
    for (const char digit : text_.substr(at_, 4)) {
      const bool hex =
          (digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f') || (digit >= 'A' && digit <= 'F');
      Check(hex, "a \\u escape has four hex digits");
      code = code * 16 + static_cast<unsigned>(digit <= '9' ? digit - '0' : (digit | 0x20) - 'a' + 10);
    }
    at_ += 4;
    Check(code < 0x80, "the writer escapes control bytes only");
    return std::string(1, static_cast<char>(code));
  }

  // The length of the well-formed UTF-8 sequence at, shortest form, no surrogates, at most U+10FFFF.
  std::size_t Utf8Length(std::size_t at) const {
    const auto lead = static_cast<unsigned char>(text_[at]);
    if (lead < 0x80) return 1;
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    Check(length > 0 && lead <= 0xF4, "a string is UTF-8: a lead byte");
    Check(at + length <= text_.size(), "a string is UTF-8: a whole sequence");
    std::uint32_t code = lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text_[at + i]);
      Check((next & 0xC0) == 0x80, "a string is UTF-8: continuation bytes");
      code = (code << 6) | (next & 0x3F);
    }
    constexpr std::array<std::uint32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
    Check(code >= kLeast[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF),
          "a string is UTF-8: the shortest form of a character");
    return length;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

struct Run {
  int exitCode = -1;
  std::string out;
  std::string errors;
};

Run Checked(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream errors;
  const int exitCode = RunJobCheck(arguments, out, errors);
  return {exitCode, out.str(), errors.str()};
}

long long NumberOf(const Json& value) {
  Check(value.type == Json::Type::Number, "a count is a number");
  return std::stoll(value.text);
}

void CheckReport(const Json& report, int exitCode) {
  long long errors = 0;
  long long warnings = 0;
  for (const Json& finding : report.Member("findings").items) {
    const std::string& kind = finding.Member("kind").text;
    Check(kind == "error" || kind == "warning", "a finding is an error or a warning");
    (kind == "error" ? errors : warnings) += 1;
    Check(!finding.Member("code").text.empty() && !finding.Member("message").text.empty(),
          "a finding has a code and a message");
  }
  Check(NumberOf(report.Member("errors")) == errors && NumberOf(report.Member("warnings")) == warnings,
        "the counts of errors and warnings are the findings' own");
  Check(exitCode == (errors > 0 ? 2 : warnings > 0 ? 1 : 0), "the exit code agrees with the findings");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ByteReader input(fuzz::TextOf(data, size));
  const bool old = (input.Byte() & 1) != 0;
  std::vector<std::string> arguments = {"--rates"};
  bool refused = false;
  for (int slot = 0; slot < 7; ++slot) {
    const std::size_t choice = input.Byte() % kRateChoices.size();
    arguments.emplace_back(kRateChoices[choice]);
    refused = refused || kRateRefused[choice];
  }
  if (old) arguments.emplace_back("--old");
  const std::string_view job = input.Take(kMaxJobBytes + 1);
  if (job.size() > kMaxJobBytes) return 0;

  const fuzz::ScratchWorkingDirectory scratch;
  fuzz::WriteFile("JOB.INI", job);
  std::vector<std::string> jsonArguments = arguments;
  jsonArguments.emplace_back("--json");
  jsonArguments.emplace_back("JOB.INI");
  const Run json = Checked(jsonArguments);
  const Json report = JsonReader(json.out).Document();
  Check(report.type == Json::Type::Object, "the document is an object");
  Check(json.exitCode >= 0 && json.exitCode <= 3, "the exit code is 0 to 3");
  Check(NumberOf(report.Member("exitCode")) == json.exitCode, "the document's exit code is the exit code");
  Check((json.exitCode == 3) == refused, "the check is refused exactly for a rate text that is no rate");
  if (refused) {
    Check(!report.Member("error").text.empty() && !json.errors.empty(), "a refused check says why, twice");
  } else {
    Check(json.errors.empty(), "a check that is made writes nothing on errors");
    CheckReport(report, json.exitCode);
  }

  arguments.emplace_back("JOB.INI");
  const Run text = Checked(arguments);
  Check(text.exitCode == json.exitCode, "the text report ends with the JSON report's exit code");
  Check(refused || (text.out.find("\nFindings: none\n") != std::string::npos) == (text.exitCode == 0),
        "the text report says it found nothing exactly when it found nothing");
  return 0;
}
