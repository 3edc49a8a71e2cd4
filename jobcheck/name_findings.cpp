/*
 * Compares each name as the job file writes it with what the paper shows, and makes findings of
 * the differences. CheckedLine holds the name as the printer gets it, so the written bytes are
 * read again from the line's section. They are tested first as ISO-8859-2 and only then for
 * unconverted characters, so a line gets at most one of the two errors.
 */
#include "jobcheck/name_findings.h"

#include <string>

#include "jobcheck/code_page.h"
#include "jobcheck/finding_text.h"
#include "jobfile/job_file.h"
#include "platform/cp1250.h"
#include "util/translation.h"
#include "virtual_printer/paper_roll.h"

namespace {

const char* const kIsoLetters = "ą ś ź Ą Ś Ź";

std::string WrittenName(const IniReader& job, const CheckedLine& line, std::vector<std::string>& pairs) {
  ReadSectionPairs(job, line.Planned.Section, pairs);
  return ValueOf(pairs, "DESCR");
}

// The name appears twice in the message: read from the file's own bytes, and as the paper shows
// the bytes sent to the printer.
Finding IsoName(const CheckedLine& line, std::string_view printed) {
  const std::string read = Utf8FromIso88592Polish(printed);
  const std::string shown = virtual_printer::MazoviaToUtf8(line.Name);
  return Found(FindingKind::Error, "iso-8859-2", line.Planned.Section, "DESCR", [&](const Wording& words) {
    return Format(words.Tr("the name reads \"{0}\" in ISO-8859-2, the file's code page, where {1} stand at other bytes "
                           "than in the Windows-1250 that the driver reads: the fiscal receipt shows \"{2}\""),
                  {read, kIsoLetters, shown});
  });
}

// The characters go to the printer as their Windows-1250 bytes; what a printer prints for such a byte is its own,
// and only the virtual printer's "?" is known here.
Finding Unprintable(const CheckedLine& line, const std::string& unconverted) {
  std::string characters;
  // One byte is one character here, since the names are in a single-byte code page.
  for (const char c : unconverted) {
    if (!characters.empty()) characters += ", ";
    characters += Quoted(std::string_view(&c, 1));
  }
  const std::string shown = virtual_printer::MazoviaToUtf8(line.Name);
  return Found(FindingKind::Error, "unprintable", line.Planned.Section, "DESCR", [&](const Wording& words) {
    return Format(words.Tr("the printer's code page has no place for {0}: they go to the printer as their "
                           "Windows-1250 bytes, and what it prints for them is its own (the virtual printer prints "
                           "\"{1}\")"),
                  {characters, shown});
  });
}

}  // namespace

void FindNameTraps(const IniReader& job, std::string_view bytes, const std::vector<CheckedLine>& lines, bool converted,
                   std::vector<Finding>& findings) {
  const bool iso = ReadsAsIso88592(bytes);
  bool isoNameTold = false;
  std::vector<std::string> pairs;
  for (const CheckedLine& line : lines) {
    // Unconverted names get no error of their own, but the warning for the whole file below can
    // still be given.
    if (!converted) break;
    const std::string written = WrittenName(job, line, pairs);
    if (FirstUtf8Letter(written)) continue;
    // Cuts the written name where the printed one ends: of 45 bytes with 40 printed, a letter at
    // byte 41 raises nothing. The view points into written, which must outlive it.
    const std::string_view printed = std::string_view(written).substr(0, line.Name.size());
    if (iso && HasIso88592Letter(printed)) {
      findings.push_back(IsoName(line, printed));
      isoNameTold = true;
    } else if (const std::string unconverted = UnconvertedCharacters(printed); !unconverted.empty()) {
      findings.push_back(Unprintable(line, unconverted));
    }
  }
  // An error on a name already tells of the code page, so the warning is kept for files where none
  // did.
  if (!iso || isoNameTold) return;
  findings.push_back(Found(FindingKind::Warning, "iso-8859-2", "", "", [](const Wording& words) {
    return Format(
        words.Tr("the file reads as ISO-8859-2, in which {0} stand at other bytes than in Windows-1250, which the "
                 "driver reads"),
        {kIsoLetters});
  }));
}
