/*
 * Turns byte-level trouble in a job file into findings: a byte-order mark at its start, NUL bytes,
 * Polish letters written as UTF-8 and values cut for length. The three public functions share no
 * state; each reads the parsed document and appends to the caller's list, so findings stand in the
 * order of the calls. Their texts are built by callbacks that take a Wording, so the same finding
 * can be phrased in more than one language.
 */
#include "jobcheck/byte_findings.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "jobcheck/code_page.h"
#include "jobcheck/finding_text.h"
#include "jobcheck/section_findings.h"
#include "platform/name_compare.h"
#include "util/translation.h"
#include "virtual_printer/paper_roll.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

// Caps the findings for single lines, so that a file full of NUL bytes cannot flood the report.
constexpr std::size_t kNulLinesShown = 20;

// Where the reader stops reading a line at its NUL byte.
Finding NulFinding(const IniLine& line) {
  const std::string number = std::to_string(line.Number);
  const std::string section(line.Section);
  switch (line.Kind) {
    case IniLineKind::Section:
      return Found(FindingKind::Error, "nul-byte", section, "", [&](const Wording& words) {
        return Format(words.Tr("line {0}: a NUL byte ends the section name there"), {number});
      });
    case IniLineKind::Key:
    case IniLineKind::RepeatedKey:
      return Found(FindingKind::Error, "nul-byte", section, std::string(line.Key), [&](const Wording& words) {
        return Format(words.Tr("line {0}: a NUL byte ends the value there; the reader drops the rest of the line"),
                      {number});
      });
    // Any other kind of line has no key to blame, so the finding carries only the section and the
    // line number.
    default:
      return Found(FindingKind::Error, "nul-byte", section, "", [&](const Wording& words) {
        return Format(words.Tr("line {0}: a NUL byte; the reader drops the rest of the line"), {number});
      });
  }
}

std::string HexBytes(std::string_view bytes) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  for (const char c : bytes) {
    // Plain char may be signed: without the cast a byte such as 0xC4 could be negative and index
    // outside kDigits. As unsigned it splits into 12 and 4, giving "C4".
    const auto byte = static_cast<unsigned char>(c);
    if (!text.empty()) text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

// A printed description spoils a fiscal receipt that cannot be taken back, so there it is an error.
std::optional<Finding> Utf8Letters(const std::string& section, const std::string& key, const std::string& value,
                                   const CheckedLine* printed) {
  // Only the first such letter is reported, so a value yields at most one finding however many it
  // holds.
  const std::optional<std::string_view> letter = FirstUtf8Letter(value);
  if (!letter) return std::nullopt;
  const std::string bytes = HexBytes(*letter);
  // printed is null for a section without a printed line, so the null test must come before
  // printed->Name is read.
  if (printed != nullptr && SameName(key, "DESCR")) {
    const std::string shown = virtual_printer::MazoviaToUtf8(printed->Name);
    return Found(FindingKind::Error, "utf8-letters", section, key, [&](const Wording& words) {
      return Format(words.Tr("holds \"{0}\" in UTF-8 (bytes {1}); the driver reads Windows-1250, so the fiscal "
                             "receipt shows the name as \"{2}\""),
                    {*letter, bytes, shown});
    });
  }
  return Found(FindingKind::Warning, "utf8-letters", section, key, [&](const Wording& words) {
    return Format(words.Tr("holds \"{0}\" in UTF-8 (bytes {1}), which the driver reads as Windows-1250 {2}"),
                  {*letter, bytes, Quoted(*letter)});
  });
}

struct ValueOnLine {
  std::string Key;
  std::string Value;  // as the reader reads it
};

// The first key of each name with its value.
std::vector<ValueOnLine> ValuesOf(const IniReader& job, const std::string& section) {
  std::vector<ValueOnLine> values;
  std::size_t place = 0;
  job.VisitKeys(section, [&](std::string_view name, std::string_view value, std::size_t first) {
    // A key is kept when the index of the first key of its name is its own position. For keys A,
    // B, A the indexes are 0, 1, 0 against places 0, 1, 2, so the third is dropped. The increment
    // must run on every visit, kept or not, or the places would drift.
    if (first == place++) values.push_back({std::string(name), std::string(value)});
  });
  return values;
}

}  // namespace

// Returns true only for UTF-16; a UTF-8 mark gives a finding but still returns false, even when
// that finding is an error.
bool FindByteOrderMark(const IniDocument& job, std::vector<Finding>& findings) {
  const std::string_view start(job.Text());
  if (start.starts_with(kUtf16LittleEndianMark) || start.starts_with(kUtf16BigEndianMark)) {
    findings.push_back(Found(FindingKind::Error, "utf16", "", "", [](const Wording& words) {
      return words.Tr(
          "the file is written in UTF-16 (it starts with its byte-order mark); the driver reads Windows-1250 and "
          "finds no receipt in it");
    }));
    return true;
  }
  if (!start.starts_with(kUtf8Mark)) return false;
  const std::vector<std::string> withMark = job.ReadSectionNames();
  const std::vector<std::string> withoutMark =
      IniDocument(std::string(start.substr(kUtf8Mark.size()))).ReadSectionNames();
  // With the mark before "[A]" and a later "[B]", the counts are 2 without it and 1 with it, so A
  // is lost. If a comment or blank line comes first, the counts agree and a warning is enough.
  // Being the larger list, withoutMark cannot be empty when front() is called.
  if (withoutMark.size() > withMark.size()) {
    findings.push_back(Found(FindingKind::Error, "bom", withoutMark.front(), "", [](const Wording& words) {
      return words.Tr(
          "the file starts with a UTF-8 byte-order mark, which the driver reads as part of the first line: the "
          "section is not read, and its keys are lost");
    }));
  } else {
    findings.push_back(Found(FindingKind::Warning, "bom", "", "", [](const Wording& words) {
      return words.Tr(
          "the file starts with a UTF-8 byte-order mark: it looks written in UTF-8, while the driver reads "
          "Windows-1250");
    }));
  }
  return false;
}

void FindNulBytes(const IniDocument& job, std::vector<Finding>& findings) {
  std::size_t lines = 0;
  job.VisitLines([&](const IniLine& line) {
    if (!line.CutByNul()) return;
    // Counting goes on past the limit, because the summary needs the total: 25 lines give 20
    // findings and one that says 5 more.
    if (++lines <= kNulLinesShown) findings.push_back(NulFinding(line));
  });
  if (lines <= kNulLinesShown) return;
  const std::string more = std::to_string(lines - kNulLinesShown);
  findings.push_back(Found(FindingKind::Error, "nul-byte", "", "", [&](const Wording& words) {
    return Format(words.Tr("NUL bytes on {0} more lines"), {more});
  }));
}

void FindValueTraps(const IniDocument& job, const std::vector<CheckedLine>& lines, std::vector<Finding>& findings) {
  std::map<std::string, const CheckedLine*> printed;
  // The map points into lines, which must not change while it is in use. emplace keeps the first
  // line if a section comes up twice.
  for (const CheckedLine& line : lines) printed.emplace(line.Planned.Section, &line);
  for (const std::string& section : CountingSections(job)) {
    const auto line = printed.find(section);
    for (const ValueOnLine& value : ValuesOf(job, section)) {
      if (auto found = Utf8Letters(section, value.Key, value.Value, line == printed.end() ? nullptr : line->second)) {
        findings.push_back(std::move(*found));
      }
    }
  }
  job.VisitLines([&](const IniLine& line) {
    // Repeated keys are skipped, so a long value is reported only on the first line of its name.
    if (line.Kind != IniLineKind::Key || !line.FirstOfItsName || !line.ValueCut()) return;
    findings.push_back(Found(
        FindingKind::Error, "value-cut", std::string(line.Section), std::string(line.Key), [](const Wording& words) {
          return Format(words.Tr("the value is longer than the {0} bytes the reader takes; the rest is dropped"),
                        {std::to_string(kIniValueBytes)});
        }));
  });
}
