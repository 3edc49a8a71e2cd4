// The job-file checker's whole check, command line to report, over any job file and rate table. Input: a selector
// byte (bit 0: the old command set), seven bytes that each pick a rate text from kRateChoices (some of which the
// command line refuses), then the job file. The checker runs twice, with --json and without. Afterwards:
// - the JSON output is one JSON document whose texts are UTF-8 without control bytes, and its exitCode is the
//   exit code, one of 0 to 3;
// - exit code 3 exactly when a rate text is refused, with the problem in the document's "error" and on errors;
// - otherwise nothing on errors, the counts of errors and warnings are those of the findings' kinds, and the exit
//   code is 2 with an error, 1 with warnings only, 0 with no finding;
// - the text report ends with the same exit code and says "Findings: none" exactly when the exit code is 0.
#include <array>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "jobcheck/command_line.h"
#include "tests/json_reader.h"
#include "tests/test_support.h"

namespace {

using fuzz::Check;

constexpr std::size_t kMaxJobBytes = 4096;  // bounds the positions, so that each check stays fast
constexpr std::array<const char*, 16> kRateChoices = {"23.00",  "08.00", "05.00", "00.00", "-", "**.**",
                                                      "100.00", "22.00", "07.00", "7.00",  "x", "101.00",
                                                      "22,00",  "",      "-1.00", "03.00"};
constexpr std::array<bool, 16> kRateRefused = {false, false, false, false, false, false, false, false,
                                               false, false, true,  true,  true,  true,  true,  false};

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
  return value.number;
}

void CheckReport(const Json& report, int exitCode) {
  long long errors = 0;
  long long warnings = 0;
  for (const Json& finding : report["findings"].items) {
    const std::string& kind = finding["kind"].text;
    Check(kind == "error" || kind == "warning", "a finding is an error or a warning");
    (kind == "error" ? errors : warnings) += 1;
    Check(!finding["code"].text.empty() && !finding["message"].text.empty(), "a finding has a code and a message");
  }
  Check(NumberOf(report["errors"]) == errors && NumberOf(report["warnings"]) == warnings,
        "the counts of errors and warnings are the findings' own");
  Check(exitCode == (errors > 0 ? 2 : warnings > 0 ? 1 : 0), "the exit code agrees with the findings");
}

// The invariants of a run with --json; throws JsonError where the output is no document or lacks a member.
void CheckJsonRun(const Run& json, bool refused) {
  const Json report = ReadJson(json.out);
  Check(report.type == Json::Type::Object, "the document is an object");
  Check(json.exitCode >= 0 && json.exitCode <= 3, "the exit code is 0 to 3");
  Check(NumberOf(report["exitCode"]) == json.exitCode, "the document's exit code is the exit code");
  Check((json.exitCode == 3) == refused, "the check is refused exactly for a rate text that is no rate");
  if (refused) {
    Check(!report["error"].text.empty() && !json.errors.empty(), "a refused check says why, twice");
  } else {
    Check(json.errors.empty(), "a check that is made writes nothing on errors");
    CheckReport(report, json.exitCode);
  }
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
  WriteBytes("JOB.INI", job);
  std::vector<std::string> jsonArguments = arguments;
  jsonArguments.emplace_back("--json");
  jsonArguments.emplace_back("JOB.INI");
  const Run json = Checked(jsonArguments);
  try {
    CheckJsonRun(json, refused);
  } catch (const JsonError& error) {
    Check(false, std::string("the JSON output is one document with every member the invariants read: ") + error.what());
  }

  arguments.emplace_back("JOB.INI");
  const Run text = Checked(arguments);
  Check(text.exitCode == json.exitCode, "the text report ends with the JSON report's exit code");
  Check(refused || (text.out.find("\nFindings: none\n") != std::string::npos) == (text.exitCode == 0),
        "the text report says it found nothing exactly when it found nothing");
  return 0;
}
