// The bytes as an INI file: every name the file lists can be looked up, in any letter case, and what comes
// back is one line's value of at most 2047 bytes. The same bytes in memory read as the file does, and the lines
// the document tells of cover the text, name the sections it lists and hold the values the file reads.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/ini_document.h"
#include "platform/ini_file.h"
#include "tests/test_support.h"

namespace {

using fuzz::Check;

constexpr std::size_t kMaxFileBytes = std::size_t{64} * 1024;
constexpr std::size_t kMaxValueBytes = 2047;
constexpr std::size_t kMaxRawNames = 64;
// No value can hold a line end, so these defaults only come back for a missing key.
const std::string kMissing = "\nmissing";
const std::string kOtherMissing = "\nother";

bool HasLineEnd(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsTrimmed(std::string_view name) { return name.empty() || (!IsBlank(name.front()) && !IsBlank(name.back())); }

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Any lookup: the default comes back only when the key is missing, and a value is within one line and the limit.
void CheckLookup(const TIniFile& ini, const std::string& section, const std::string& key) {
  const std::string value = ini.ReadValue(section, key, kMissing);
  const std::string again = ini.ReadValue(section, key, kOtherMissing);
  if (value == kMissing) {
    Check(again == kOtherMissing, "a key is missing whatever the default");
    return;
  }
  Check(again == value, "a present key reads the same whatever the default");
  Check(value.size() <= kMaxValueBytes, "a value is at most 2047 bytes");
  Check(!HasLineEnd(value), "a value lies within one line");
}

void CheckSection(const TIniFile& ini, const std::string& section) {
  Check(!HasLineEnd(section) && IsTrimmed(section), "a section name is one trimmed line's text");
  for (const std::string& key : ini.ReadKeyNames(section)) {
    Check(!HasLineEnd(key) && IsTrimmed(key), "a key name is one trimmed line's text");
    Check(key.find('=') == std::string::npos, "a key name ends before the first '='");
    Check(key.empty() || key.front() != ';', "a comment line is no key");
    const std::string value = ini.ReadValue(section, key, kMissing);
    Check(value != kMissing, "every listed key has a value");
    CheckLookup(ini, section, key);
    Check(ini.ReadValue(fuzz::Folded(section), AsciiLower(key), kMissing) == value,
          "section and key names match without regard to letter case");
  }
}

// Names cut from the raw lines, untrimmed and unchecked, as a careless caller could pass them.
std::vector<std::pair<std::string, std::string>> RawNames(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> names;
  std::string section;
  for (std::size_t start = 0; start < text.size() && names.size() < kMaxRawNames;) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.starts_with('[')) section = std::string(line.substr(1, line.find(']') - 1));
    names.emplace_back(section, std::string(line.substr(0, line.find('='))));
  }
  return names;
}

void CheckLine(const TIniFile& ini, const IniLine& line) {
  Check(line.Begin <= line.Cut && line.Cut <= line.End && line.End <= line.Next && line.Begin < line.Next,
        "a line's parts lie in order");
  const bool key = line.Kind == IniLineKind::Key || line.Kind == IniLineKind::RepeatedKey;
  Check(key || (line.Key.empty() && line.Value.empty()), "only a key line has a key");
  if (!key) return;
  Check(line.Value.size() <= kMaxValueBytes && line.Value.size() == std::min(line.UncutValueBytes, kMaxValueBytes),
        "a key line's value is cut to 2047 bytes");
  if (line.Kind == IniLineKind::Key && line.FirstOfItsName) {
    Check(ini.ReadValue(std::string(line.Section), std::string(line.Key), kMissing) == line.Value,
          "the value of a first key in the first section of its name is what the file reads");
  }
}

void CheckDocument(const TIniFile& ini, std::string_view text) {
  const IniDocument document{std::string(text)};
  Check(document.ReadSectionNames() == ini.ReadSectionNames(), "the bytes list the sections that the file lists");
  std::vector<std::string> sections;
  std::size_t next = 0;
  std::size_t number = 0;
  document.VisitLines([&](const IniLine& line) {
    Check(line.Begin == next && line.Number == ++number, "the lines follow each other, numbered from 1");
    next = line.Next;
    if (line.Kind == IniLineKind::Section) sections.emplace_back(line.Section);
    CheckLine(ini, line);
  });
  Check(next == text.size(), "the lines cover the text");
  Check(sections == document.ReadSectionNames(), "the section lines are the sections listed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxFileBytes) return 0;
  const fuzz::ScratchWorkingDirectory scratch;
  const std::string_view text = fuzz::TextOf(data, size);
  WriteBytes("FUZZ.INI", text);
  const TIniFile ini(".\\FUZZ.INI");

  for (const std::string& section : ini.ReadSectionNames()) CheckSection(ini, section);
  CheckDocument(ini, text);
  for (const auto& [section, key] : RawNames(text)) CheckLookup(ini, section, key);
  static const std::pair<const char*, const char*> kFixed[] = {
      {"HEADER", "COMMENT 1"}, {"HEADER", "STANDARD"},     {"POSITION01", "VAT"}, {"FOOTER", "TOTAL"},
      {"DRIVER TEST", "CODE"}, {"DRIVER STATUS", "ERROR"}, {"RECEIPT", "STATE"},  {"", ""}};
  for (const auto& [section, key] : kFixed) CheckLookup(ini, section, key);
  Check(ini.ReadValue("A\r\nB", "C", kMissing) == kMissing, "no section name holds a line end");
  Check(ini.ReadKeyNames("A\nB").empty(), "no section name holds a line end");
  return 0;
}
