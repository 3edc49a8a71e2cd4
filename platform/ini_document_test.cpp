// What the document tells of each line. Its reading rules are tested with TIniFile's, from one table
// (ini_file_test.cpp), on a file and on bytes alike.
#include "platform/ini_document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;  // "..."s keeps the NUL bytes of a text
using ::testing::ElementsAre;

// The switch has no default, so a compiler that warns of unhandled enumerators points here when a
// kind is added. The "?" after it is reached just by a value outside the listed kinds, and then
// shows up in the expected texts as a mismatch.
std::string KindText(IniLineKind kind) {
  switch (kind) {
    case IniLineKind::Blank:
      return "blank";
    case IniLineKind::Outside:
      return "outside";
    case IniLineKind::Section:
      return "section";
    case IniLineKind::Comment:
      return "comment";
    case IniLineKind::NoKey:
      return "no key";
    case IniLineKind::Key:
      return "key";
    case IniLineKind::RepeatedKey:
      return "repeated key";
  }
  return "?";
}

// Each line as "number kind [section]" (with "*" when the section is not the first of its name), then for a key
// "name=value (bytes)", and "NUL" when a NUL cut it.
std::vector<std::string> LinesOf(const IniDocument& document) {
  // The lines are copied into strings while the visit runs, so the result does not depend on views
  // into the document.
  std::vector<std::string> lines;
  document.VisitLines([&lines](const IniLine& line) {
    std::string text = std::to_string(line.Number) + " " + KindText(line.Kind) + " [" + std::string(line.Section) +
                       "]" + (line.FirstOfItsName ? "" : "*");
    if (line.Kind == IniLineKind::Key || line.Kind == IniLineKind::RepeatedKey) {
      text += " " + std::string(line.Key) + "=" + std::string(line.Value) + " (" +
              std::to_string(line.UncutValueBytes) + ")";
    }
    if (line.CutByNul()) text += " NUL";
    lines.push_back(text);
  });
  return lines;
}

TEST(IniDocumentLines, SayWhatEachLineDid) {
  // The text mixes CR LF, LF and lone CR as line ends. "; top" is "outside" rather than "comment"
  // because no section is open yet. "[a]" carries "*" since [A] came first, yet its k=3 is a plain
  // key: repeats count within one section, not across two of the same name. The last line starts
  // with a NUL, so it reads blank although "k=4" follows.
  const IniDocument document(
      "; top\r\nk=0\r\n[A]\r\n\r\n k = v \r\n;c=1\r\nflag\r\nK='own'\n[B\r\n[a]\rk=3\r\n[POS\0X]\r\nCO\0DE=1\r\n"
      "v=1\0tail\r\nv=\"2\"\r\n\0k=4"s);
  EXPECT_THAT(LinesOf(document),
              ElementsAre("1 outside []*", "2 outside []*", "3 section [A]", "4 blank [A]", "5 key [A] k=v (1)",
                          "6 comment [A]", "7 no key [A]", "8 repeated key [A] K=own (3)", "9 no key [A]",
                          "10 section [a]*", "11 key [a]* k=3 (1)", "12 section [POS] NUL", "13 no key [POS] NUL",
                          "14 key [POS] v=1 (1) NUL", "15 repeated key [POS] v=2 (1)", "16 blank [POS] NUL"));
}

TEST(IniDocumentLines, TellTheUncutLengthOfAValueAndItsOwnValueWhenRepeated) {
  const std::string longValue(3000, 'x');
  // The limit of 2047 bytes applies after the quotes come off: k holds 2049 bytes with them and
  // stays whole. K repeats k under another case but reports its own length, 3000, beside the 2047
  // bytes kept of it.
  const IniDocument document("[A]\r\nk=\"" + std::string(2047, 'y') + "\"\r\nK=" + longValue + "\r\nm=" + longValue);
  std::vector<std::string> cuts;
  document.VisitLines([&](const IniLine& line) {
    if (line.Kind == IniLineKind::Section) return;
    cuts.push_back(std::to_string(line.UncutValueBytes) + (line.ValueCut() ? " cut " : " whole ") +
                   std::to_string(line.Value.size()));
  });
  EXPECT_THAT(cuts, ElementsAre("2047 whole 2047", "3000 cut 2047", "3000 cut 2047"));
  EXPECT_EQ(document.ReadValue("A", "K", ""), std::string(2047, 'y'));  // a read gives the first key's value
}

TEST(IniDocumentLines, CoverTheTextWithTheirLineEnds) {
  // The NUL in the second line and the CR before CR LF are the hard spots: "m=2" ends at the first
  // CR, and the following CR LF ends an empty line of its own.
  const std::string text = "[A]\r\nk=1\0x\nm=2\r\r\nlast"s;
  const IniDocument document(text);
  std::vector<std::string> spans;
  size_t next = 0;
  document.VisitLines([&](const IniLine& line) {
    // Each line must begin where the one before it ended. Together with the check of next after
    // the visit, this proves that no byte is skipped or visited twice, which edits that splice by
    // these offsets depend on.
    EXPECT_EQ(line.Begin, next);
    next = line.Next;
    // The three pieces are the text read, the part hidden behind a NUL and the line end. Without a
    // NUL, Cut equals End and the middle piece is empty.
    spans.push_back(text.substr(line.Begin, line.Cut - line.Begin) + "|" + text.substr(line.Cut, line.End - line.Cut) +
                    "|" + text.substr(line.End, line.Next - line.End));
  });
  EXPECT_EQ(next, text.size());
  EXPECT_THAT(spans, ElementsAre("[A]||\r\n", "k=1|\0x|\n"s, "m=2||\r", "||\r\n", "last||"));
}

TEST(IniDocumentLines, AnEmptyTextHasNone) {
  int lines = 0;
  // No text means no lines, not one blank line.
  IniDocument("").VisitLines([&lines](const IniLine&) { ++lines; });
  EXPECT_EQ(lines, 0);
}

TEST(IniDocumentPlaces, AreTheFirstKeysLineAndTheEndOfTheFirstSectionOfTheName) {
  // The decoys are K=2, a repeat in the same section, and k=3 in a second section of the name.
  // Neither may be found, whatever case the caller uses.
  const IniDocument document("[A]\r\nk=1\r\nK=2\r\n;note\r\n\r\n[a]\r\nk=3\r\n[B]");
  const std::optional<IniDocument::KeyPlace> key = document.KeyLine("a", "K");
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->Name, "k");
  EXPECT_EQ(document.Text().substr(key->Begin, key->Next - key->Begin), "k=1\r\n");
  const std::optional<IniDocument::SectionEnd> a = document.EndOfSection("A");
  ASSERT_TRUE(a.has_value());
  // The end of a section lies behind its last line that is not blank, here ";note" at offset 22,
  // so that a new key goes in before the blank line.
  EXPECT_EQ(document.Text().substr(0, a->At), "[A]\r\nk=1\r\nK=2\r\n;note\r\n");
  EXPECT_TRUE(a->LineEnded);
  const std::optional<IniDocument::SectionEnd> b = document.EndOfSection("b");
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->At, document.Text().size());
  // [B] has no line end, so whoever appends there must write one first, or the new key would join
  // the section line.
  EXPECT_FALSE(b->LineEnded);
  EXPECT_FALSE(document.KeyLine("A", "missing").has_value());
  EXPECT_FALSE(document.EndOfSection("C").has_value());
}

}  // namespace
