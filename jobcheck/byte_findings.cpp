#include "jobcheck/byte_findings.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "jobcheck/finding_text.h"
#include "jobcheck/section_findings.h"
#include "platform/name_compare.h"
#include "substitute/paper_roll.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

constexpr std::size_t kNulLinesShown = 20;

constexpr std::array<std::string_view, 18> kPolishLettersInUtf8 = {"ą", "ć", "ę", "ł", "ń", "ó", "ś", "ź", "ż",
                                                                   "Ą", "Ć", "Ę", "Ł", "Ń", "Ó", "Ś", "Ź", "Ż"};

struct NulLine {
  std::size_t Number = 0;  // from 1
  std::size_t Start = 0;   // of the line, in the file
  std::size_t Nul = 0;     // of its first NUL byte
};

// The lines with a NUL byte; lines end at LF, CR or CR LF, as the reader ends them.
std::vector<NulLine> LinesWithNul(const std::string& bytes) {
  std::vector<NulLine> lines;
  std::size_t number = 1;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\0' && (lines.empty() || lines.back().Start != start)) lines.push_back({number, start, i});
    if (c != '\n' && c != '\r') continue;
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    ++number;
    start = i + 1;
  }
  return lines;
}

// The reader reads a line up to its NUL, so a copy cut at the byte shows what it makes of the line, and a copy
// cut before the line tells whether the line opened a section or added a key.
Finding NulFinding(const std::string& bytes, const NulLine& line, ScratchCopies& copies) {
  const std::unique_ptr<TIniFile> before = copies.Copy(bytes.substr(0, line.Start));
  const std::unique_ptr<TIniFile> upTo = copies.Copy(bytes.substr(0, line.Nul + 1));  // the NUL ends the line
  const std::vector<std::string> sections = upTo->ReadSectionNames();
  const std::string where = "line " + std::to_string(line.Number) + ": a NUL byte";
  if (sections.size() > before->ReadSectionNames().size()) {
    return Found(FindingKind::Error, "nul-byte", sections.back(), "", where + " ends the section name there");
  }
  if (sections.empty()) {
    return Found(FindingKind::Error, "nul-byte", "", "", where + "; the reader drops the rest of the line");
  }
  const std::vector<std::string> keys = upTo->ReadKeyNames(sections.back());
  if (keys.size() > before->ReadKeyNames(sections.back()).size()) {
    return Found(FindingKind::Error, "nul-byte", sections.back(), keys.back(),
                 where + " ends the value there; the reader drops the rest of the line");
  }
  return Found(FindingKind::Error, "nul-byte", sections.back(), "", where + "; the reader drops the rest of the line");
}

std::string HexBytes(std::string_view bytes) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (!text.empty()) text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

// The Polish letter in UTF-8 that comes first in the value.
std::optional<std::string_view> FirstUtf8Letter(std::string_view value) {
  std::optional<std::string_view> letter;
  std::size_t at = std::string_view::npos;
  for (const std::string_view candidate : kPolishLettersInUtf8) {
    const std::size_t found = value.find(candidate);
    if (found < at) {
      at = found;
      letter = candidate;
    }
  }
  return letter;
}

// A printed description spoils a fiscal receipt that cannot be taken back, so there it is an error.
std::optional<Finding> Utf8Letters(const std::string& section, const std::string& key, const std::string& value,
                                   const CheckedLine* printed) {
  const std::optional<std::string_view> letter = FirstUtf8Letter(value);
  if (!letter) return std::nullopt;
  const std::string found = "holds \"" + std::string(*letter) + "\" in UTF-8 (bytes " + HexBytes(*letter) + ")";
  if (printed != nullptr && SameName(key, "DESCR")) {
    return Found(FindingKind::Error, "utf8-letters", section, key,
                 found + "; the driver reads Windows-1250, so the fiscal receipt shows the name as \"" +
                     sim::MazoviaToUtf8(printed->Name) + "\"");
  }
  return Found(FindingKind::Warning, "utf8-letters", section, key,
               found + ", which the driver reads as Windows-1250 " + Quoted(*letter));
}

// Whether what follows a value read at its full length on some line of the file is more than blanks and a
// closing quote: then the reader has cut it.
bool ReadValueWasCut(const std::string& bytes, const std::string& value) {
  for (std::size_t at = bytes.find(value); at != std::string::npos; at = bytes.find(value, at + 1)) {
    const std::size_t rest = at + value.size();
    const std::size_t end = std::min(bytes.find_first_of(std::string_view("\r\n\0", 3), rest), bytes.size());
    if (std::string_view(bytes).substr(rest, end - rest).find_first_not_of(" \t\v\f\"'") != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

struct ValueOnLine {
  std::string Key;
  std::string Value;  // as the reader reads it
};

// The first key of each name with its value.
std::vector<ValueOnLine> ValuesOf(const TIniFile& job, const std::string& section) {
  std::vector<ValueOnLine> values;
  std::size_t place = 0;
  job.VisitKeys(section, [&](std::string_view name, std::string_view value, std::size_t first) {
    if (first == place++) values.push_back({std::string(name), std::string(value)});
  });
  return values;
}

}  // namespace

bool FindByteOrderMark(const TIniFile& job, const std::string& bytes, ScratchCopies& copies,
                       std::vector<Finding>& findings) {
  const std::string_view start(bytes);
  if (start.starts_with(kUtf16LittleEndianMark) || start.starts_with(kUtf16BigEndianMark)) {
    findings.push_back(Found(FindingKind::Error, "utf16", "", "",
                             "the file is written in UTF-16 (it starts with its byte-order mark); the driver reads "
                             "Windows-1250 and finds no receipt in it"));
    return true;
  }
  if (!start.starts_with(kUtf8Mark)) return false;
  const std::vector<std::string> withMark = job.ReadSectionNames();
  const std::vector<std::string> withoutMark = copies.Copy(bytes.substr(kUtf8Mark.size()))->ReadSectionNames();
  if (withoutMark.size() > withMark.size()) {
    findings.push_back(
        Found(FindingKind::Error, "bom", withoutMark.front(), "",
              "the file starts with a UTF-8 byte-order mark, which the driver reads as part of the first "
              "line: the section is not read, and its keys are lost"));
  } else {
    findings.push_back(
        Found(FindingKind::Warning, "bom", "", "",
              "the file starts with a UTF-8 byte-order mark: it looks written in UTF-8, while the driver "
              "reads Windows-1250"));
  }
  return false;
}

void FindNulBytes(const std::string& bytes, ScratchCopies& copies, std::vector<Finding>& findings) {
  const std::vector<NulLine> lines = LinesWithNul(bytes);
  for (std::size_t i = 0; i < lines.size() && i < kNulLinesShown; ++i)
    findings.push_back(NulFinding(bytes, lines[i], copies));
  if (lines.size() <= kNulLinesShown) return;
  findings.push_back(Found(FindingKind::Error, "nul-byte", "", "",
                           "NUL bytes on " + std::to_string(lines.size() - kNulLinesShown) + " more lines"));
}

void FindValueTraps(const TIniFile& job, const std::string& bytes, const std::vector<CheckedLine>& lines,
                    std::vector<Finding>& findings) {
  std::map<std::string, const CheckedLine*> printed;
  for (const CheckedLine& line : lines) printed.emplace(line.Planned.Section, &line);
  for (const std::string& section : CountingSections(job)) {
    const auto line = printed.find(section);
    for (const ValueOnLine& value : ValuesOf(job, section)) {
      if (auto found = Utf8Letters(section, value.Key, value.Value, line == printed.end() ? nullptr : line->second)) {
        findings.push_back(std::move(*found));
      }
      if (value.Value.size() == kIniValueBytes && ReadValueWasCut(bytes, value.Value)) {
        findings.push_back(Found(FindingKind::Error, "value-cut", section, value.Key,
                                 "the value is longer than the " + std::to_string(kIniValueBytes) +
                                     " bytes the reader takes; the rest is dropped"));
      }
    }
  }
}
