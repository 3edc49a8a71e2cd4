/*
 * Checks the values TIniFile returns and the exact bytes it leaves on disk. Reading tests get
 * their reader from ReaderOf and run twice, on a file and on an IniDocument of the same bytes.
 * Edit tests are table rows of bytes before, an edit and bytes after, which ExpectEdits runs with
 * a new TIniFile per row. Later tests keep one TIniFile while the file changes under it: there the
 * first read fills the cache, and a stale parse would show as an old value in the next.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ini_document.h"
#include "platform/platform_error.h"
#include "tests/test_support.h"

namespace {

using namespace std::string_literals;  // "..."s keeps the NUL bytes of a file

// No row stores this text as a value, so a result equal to it means "not found" and stays distinct
// from a key whose value is empty.
const std::string kDefault = "<default>";

// Each test runs in a fresh working directory, as the driver runs with its files in the current one.
class IniFileTest : public ::testing::Test {
 protected:
  static void Put(const std::string& bytes, const std::string& name = "TEST.INI") { WriteBytes(name, bytes); }

  // A missing file gives "" just as an empty one does, so a test that must tell them apart asks
  // the file system instead.
  static std::string Contents(const std::string& name = "TEST.INI") { return ReadBytes(name).value_or(""); }

  // Rewrites the file under a new inode, as an editor that saves through a temporary file does.
  static void ReplaceByRename(const std::string& bytes) {
    // The new bytes are written beside the file first, and the rename then takes the place of the
    // existing TEST.INI in one step.
    Put(bytes, "TEST.NEW");
    std::filesystem::rename("TEST.NEW", "TEST.INI");
  }

  // Rewrites the file in place; its modification time is set apart so that the change is visible
  // even where the clock does not tick between two writes.
  static void RewriteInPlace(const std::string& bytes) {
    // The write must come before the time is set, since writing would renew it. The time ends up a
    // year in the past, which also lets a test notice any later rewrite.
    Put(bytes);
    std::filesystem::last_write_time("TEST.INI",
                                     std::filesystem::last_write_time("TEST.INI") - std::chrono::hours(24 * 365));
  }

  // The path has the Windows form that callers use, while the tests reach the same file as
  // "TEST.INI". Errors are expected to name it without the ".\".
  const char* const path_ = ".\\TEST.INI";

 private:
  // As a member it is in place before a test body starts and goes away after it has ended, so the
  // relative names used throughout stay valid.
  ScratchWorkingDir dir_;
};

// The reading rules are the document's, and a file is read through one: each reading test runs on a file and on
// the same bytes in memory, from one table, so that the two readers cannot drift apart.
enum class Source { File, Bytes };

// WithParamInterface adds the parameter alone, because IniFileTest already derives from
// ::testing::Test and a second copy of that base would be ambiguous.
class IniReadingTest : public IniFileTest, public ::testing::WithParamInterface<Source> {
 protected:
  // A reader of the bytes: the file TEST.INI holding them, or a document of them.
  std::unique_ptr<IniReader> ReaderOf(const std::string& bytes) const {
    // The document needs no file, so this branch leaves TEST.INI uncreated. A test that looks at
    // the disk must therefore not use this fixture.
    if (GetParam() == Source::Bytes) return std::make_unique<IniDocument>(bytes);
    Put(bytes);
    return std::make_unique<TIniFile>(path_);
  }
};

// The generator replaces the default index in the test names, so that a failure says which of the
// two readers broke.
INSTANTIATE_TEST_SUITE_P(FileAndBytes, IniReadingTest, ::testing::Values(Source::File, Source::Bytes),
                         [](const ::testing::TestParamInfo<Source>& source) {
                           return source.param == Source::File ? "File" : "Bytes";
                         });

// One lookup in one text. The texts are std::string rather than char pointers because some hold
// NUL bytes; expected is kDefault where the key must not be found.
struct ReadCase {
  const char* what;
  std::string file;
  std::string section;
  std::string key;
  std::string expected;
};

// Windows-1250 bytes of "ZAŻÓŁĆ" and "zażółć".
const std::string kPolishUpper = "ZA\xAF\xD3\xA3\xC6";
// The two cases are not a fixed distance apart: AF and BF differ by 10 hex, D3 and F3 by 20 hex.
// Folding by the ASCII distance alone would therefore fail to match these names.
const std::string kPolishLower = "za\xBF\xF3\xB3\xE6";

// Several rows fix the order of the steps: a NUL ends the line first, then blanks are trimmed,
// then one pair of quotes comes off, then the value is cut to 2047 bytes. Swapping two steps
// breaks a row; trimming after the quotes, for instance, would turn " x " into "x".
TEST_P(IniReadingTest, ReadValueFollowsTheProfileRules) {
  // The rows with "[" are easy to misread. "[B" is neither a section nor a key, yet "[B=5" is a
  // key named "[B". A name runs to the last ], so "[A]B]" is "A]B", but in "[A]B\0]" the last ]
  // before the NUL is the one after A, and the name is "A".
  const ReadCase cases[] = {
      {"nothing to read", "", "A", "k", kDefault},
      {"names ignore ASCII case", "[Driver]\r\nPort=COM1\r\n", "dRIVER", "PORT", "COM1"},
      {"names ignore Polish case", "[" + kPolishUpper + "]\r\n" + kPolishUpper + "=1\r\n", kPolishLower, kPolishLower,
       "1"},
      {"an accented letter is not its base letter", "[\xA3]\r\nk=1\r\n", "L", "k", kDefault},
      {"blanks around names and value", " \t[ \tSec\t ] \r\n\t key \t= \t v a l \t\r\n", "Sec", "key", "v a l"},
      {"vertical tab and form feed are blanks", "[A]\r\n\v\fkey\f=\v1\f\v\r\n", "A", "key", "1"},
      {"value keeps later equal signs", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
      {"double quotes removed", "[A]\r\nk=\"x y\"\r\n", "A", "k", "x y"},
      {"single quotes removed", "[A]\r\nk='x'\r\n", "A", "k", "x"},
      {"quotes removed after trimming", "[A]\r\nk= \" x \" \r\n", "A", "k", " x "},
      {"only one pair of quotes removed", "[A]\r\nk=\"\"x\"\"\r\n", "A", "k", "\"x\""},
      {"a lone quote is kept", "[A]\r\nk=\"\r\n", "A", "k", "\""},
      {"mismatched quotes are kept", "[A]\r\nk=\"x'\r\n", "A", "k", "\"x'"},
      {"empty quotes give empty", "[A]\r\nk=''\r\n", "A", "k", ""},
      {"empty value is not missing", "[A]\r\nk=\r\n", "A", "k", ""},
      {"missing key", "[A]\r\nk=1\r\n", "A", "m", kDefault},
      {"missing section", "[A]\r\nk=1\r\n", "B", "k", kDefault},
      {"key of another section", "[A]\r\nx=1\r\n[B]\r\nk=2\r\n", "A", "k", kDefault},
      {"first section wins", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n[a]\r\nk=3\r\n", "A", "k", "1"},
      {"key of a later duplicate section", "[A]\r\nk=1\r\n[a]\r\nonly=3\r\n", "A", "only", kDefault},
      {"first key wins", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "1"},
      {"line without equal sign", "[A]\r\nflag\r\n", "A", "flag", kDefault},
      {"comment is no key", "[A]\r\n;k=1\r\n", "A", ";k", kDefault},
      {"comment does not hide the key", "[A]\r\n;k=1\r\nk=2\r\n", "A", "k", "2"},
      {"[B without ] opens no section", "[A]\r\n[B\r\nk=1\r\n", "A", "k", "1"},
      {"[B without ] is no section name", "[A]\r\n[B\r\nk=1\r\n", "B", "k", kDefault},
      {"[B= without ] is a key", "[A]\r\n[B=5\r\n", "A", "[B", "5"},
      {"section name runs to the last ]", "[A]B]\r\nk=1\r\n", "A]B", "k", "1"},
      {"text after ] is ignored", "[A] ; note\r\nk=1\r\n", "A", "k", "1"},
      {"keys before the first section are unreachable", "k=0\r\n[A]\r\n", "", "k", kDefault},
      {"LF line ends", "[A]\nk=1\nm=2\n", "A", "m", "2"},
      {"lone CR line ends", "[A]\rk=1\rm=2\r", "A", "m", "2"},
      {"mixed line ends, last line unterminated", "[A]\r\nk=1\nm=2\rn=3", "A", "n", "3"},
      {"CR CR LF is two line ends", "[A]\r\r\nk=1\r\n", "A", "k", "1"},
      {"value is cut to 2047 bytes", "[A]\r\nk=" + std::string(3000, 'x') + "\r\n", "A", "k", std::string(2047, 'x')},
      {"2047 bytes are kept whole", "[A]\r\nk=" + std::string(2046, 'x') + "y\r\n", "A", "k",
       std::string(2046, 'x') + "y"},
      {"quotes come off before the cut", "[A]\r\nk=\"" + std::string(2047, 'x') + "\"\r\n", "A", "k",
       std::string(2047, 'x')},
      {"a NUL ends the value", "[HEADER]\r\nCOMMENT 1=1234567AB\0/../x\r\n"s, "HEADER", "COMMENT 1", "1234567AB"},
      {"a NUL ends the value before its closing quote", "[A]\r\nk=\"x\0\"\r\n"s, "A", "k", "\"x"},
      {"a NUL ends the section name", "[POS\0X]\r\nk=1\r\n"s, "POS", "k", "1"},
      {"a NUL ends the section name before its ]", "[A]B\0]\r\nk=1\r\n"s, "A", "k", "1"},
      {"a NUL before the = leaves no key", "[A]\r\nCO\0DE=1\r\n"s, "A", "CO", kDefault},
      {"a NUL before the = leaves no key of the whole name", "[A]\r\nCO\0DE=1\r\n"s, "A", "CODE", kDefault},
      {"a line starting with a NUL is blank", "[A]\r\n\0k=1\r\nk=2\r\n"s, "A", "k", "2"},
      {"the line after a NUL is read as usual", "[A]\r\nk=1\0\r\nm=2\r\n"s, "A", "m", "2"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a new reader, and for a file new contents too, so no row sees the parse of the
    // one before.
    EXPECT_EQ(ReaderOf(c.file)->ReadValue(c.section, c.key, kDefault), c.expected);
  }
}

TEST_P(IniReadingTest, SectionNamesAreListedInFileOrderAsSpelled) {
  // "One" and "one" are the same section to a lookup but are listed separately, each as spelled.
  // The comment, the unclosed "[B" and the key before the first section add nothing.
  const auto ini = ReaderOf("k=0\r\n[One]\r\n[ two ]\nx=1\r\n[one]\r\n;[Comment]\r\n[B\r\n[A]B]\r\n");
  EXPECT_EQ(ini->ReadSectionNames(), (std::vector<std::string>{"One", "two", "one", "A]B"}));
}

TEST_P(IniReadingTest, NamesEndAtANul) {
  // In three of the section lines the closing ] stands behind the NUL, and the section still
  // opens. "[\0]" thus gives a section with an empty name, while "[ POS \0X]" loses its blanks
  // after the cut. "CO" and "m" have no = before their NUL and are no keys; the second = in
  // "k=1\0=2" is out of reach.
  const auto ini = ReaderOf("[ POS \0X]\r\nk=1\0=2\r\nCO\0DE=1\r\nm\0\r\n[A]B\0]\r\n[\0]\r\n"s);
  EXPECT_EQ(ini->ReadSectionNames(), (std::vector<std::string>{"POS", "A", ""}));
  EXPECT_EQ(ini->ReadKeyNames("pos"), std::vector<std::string>{"k"});
}

TEST_P(IniReadingTest, KeyNamesComeFromTheFirstSectionOfThatName) {
  // Repeats within the section are listed, so both "b" and "B" appear. y is left out because it
  // stands in a second section of the name, and "flag" because it has no =.
  const auto ini = ReaderOf("[S]\r\nb=1\r\n;c=2\r\nflag\r\n a =3\r\nB=4\r\n[T]\r\nx=1\r\n[s]\r\ny=1\r\n");
  EXPECT_EQ(ini->ReadKeyNames("s"), (std::vector<std::string>{"b", "a", "B"}));
  EXPECT_TRUE(ini->ReadKeyNames("missing").empty());
}

// The 3000 key names come to 73,890 bytes and the section names to more, so a reader that
// collected them in a buffer of 64 KB would lose the end of the list.
TEST_P(IniReadingTest, ListsHaveNoSizeLimit) {
  std::string file = "[Keys]\r\n";
  std::vector<std::string> keys;
  std::vector<std::string> sections = {"Keys"};
  for (int i = 0; i < 3000; ++i) {
    keys.push_back("KEY_WITH_A_LONG_NAME_" + std::to_string(i));
    file += keys.back() + "=1\r\n";
  }
  for (int i = 0; i < 3000; ++i) {
    // The list already starts with "Keys", the section that holds the keys. These sections follow
    // it in the file and stay empty, so they take no key away from it.
    sections.push_back("SECTION_WITH_A_LONG_NAME_" + std::to_string(i));
    file += "[" + sections.back() + "]\r\n";
  }
  const auto ini = ReaderOf(file);
  EXPECT_EQ(ini->ReadKeyNames("KEYS"), keys);
  EXPECT_EQ(ini->ReadSectionNames(), sections);
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndEmptyLists) {
  // Nothing has been put into the scratch directory yet, so TEST.INI does not exist here.
  const TIniFile ini(path_);
  EXPECT_EQ(ini.ReadValue("A", "k", kDefault), kDefault);
  EXPECT_TRUE(ini.ReadSectionNames().empty());
  EXPECT_TRUE(ini.ReadKeyNames("A").empty());
}

TEST_F(IniFileTest, FreshFileIsWrittenWithCrLfAndNoBlankLines) {
  // The first write creates the file; each later one edits what the previous left. COUNTERS
  // follows the last key of the other section directly, with no blank line between them.
  TIniFile ini(path_);
  ini.WriteValue("DRIVER STATUS", "VERSION", "2.1.1.4");
  ini.WriteInteger("DRIVER STATUS", "ERROR", -4);
  ini.WriteInteger("COUNTERS", "MAX", INT_MAX);
  // INT_MIN is the edge case of the conversion: its positive counterpart does not fit in an int,
  // so writing "-" and then the negated number would overflow.
  ini.WriteInteger("COUNTERS", "MIN", INT_MIN);
  ini.WriteInteger("COUNTERS", "ZERO", 0);
  ini.WriteInteger("COUNTERS", "BYTE", 255);
  EXPECT_EQ(Contents(),
            "[DRIVER STATUS]\r\nVERSION=2.1.1.4\r\nERROR=-4\r\n"
            "[COUNTERS]\r\nMAX=2147483647\r\nMIN=-2147483648\r\nZERO=0\r\nBYTE=255\r\n");
}

using Edit = std::function<void(TIniFile&)>;

// Both before and after are whole files, so a row fails on a changed byte anywhere and not just in
// the edited line.
struct EditCase {
  const char* what;
  std::string before;
  Edit edit;
  std::string after;
};

// The lambda captures by value because it runs later, in ExpectEdits, when the temporaries passed
// as arguments are gone. References would dangle.
Edit Write(const std::string& section, const std::string& key, const std::string& value) {
  return [=](TIniFile& ini) { ini.WriteValue(section, key, value); };
}

// Captures copies for the same reason as Write.
Edit Remove(const std::string& section, const std::string& key) {
  return [=](TIniFile& ini) { ini.DeleteKey(section, key); };
}

class IniFileEditTest : public IniFileTest {
 protected:
  // Taking the array by reference keeps its length, which N picks up. Passed as a pointer, the
  // rows could not be counted.
  template <size_t N>
  void ExpectEdits(const EditCase (&cases)[N]) {
    for (const EditCase& c : cases) {
      SCOPED_TRACE(c.what);
      Put(c.before);
      // The object is made anew for each row, so an edit starts from the bytes just put there and
      // not from the parse an earlier row left.
      TIniFile ini(path_);
      c.edit(ini);
      EXPECT_EQ(Contents(), c.after);
    }
  }
};

TEST_F(IniFileEditTest, EditsChangeOnlyTheirLine) {
  const auto write = Write;
  const auto remove = Remove;
  // Two rules run through these rows. A written line ends with CR LF even in a file of LF lines,
  // whose other lines stay as they are. A new key goes behind the last line of its section that is
  // not blank: in "[A]\nx=1\n;note\n\n \n" it lands after ";note", and the two blank lines move
  // down behind it.
  const EditCase cases[] = {
      {"replaced in place, spelled as the file spells it", "[A]\r\nx=1\r\nkey=old\r\ny=2\r\n", write("a", "KEY", "new"),
       "[A]\r\nx=1\r\nkey=new\r\ny=2\r\n"},
      {"replacement ends with CR LF, other LF lines kept", "[A]\nk=1\nm=2\n", write("A", "k", "9"),
       "[A]\nk=9\r\nm=2\n"},
      {"unterminated last line replaced", "[A]\r\nk=1", write("A", "k", "9"), "[A]\r\nk=9\r\n"},
      {"first key of the first section replaced", "[A]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\n", write("A", "K", "9"),
       "[A]\r\nk=9\r\nk=2\r\n[a]\r\nk=3\r\n"},
      {"Polish names match when writing", "[" + kPolishUpper + "]\r\nk=1\r\n", write(kPolishLower, "k", "2"),
       "[" + kPolishUpper + "]\r\nk=2\r\n"},
      {"key of a later duplicate goes to the first section", "[A]\r\nx=1\r\n[A]\r\nk=2\r\n", write("A", "k", "3"),
       "[A]\r\nx=1\r\nk=3\r\n[A]\r\nk=2\r\n"},
      {"new key before the blank line and the next section", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", write("A", "k", "v"),
       "[A]\r\nx=1\r\nk=v\r\n\r\n[B]\r\ny=2\r\n"},
      {"new key after a trailing comment, before trailing blanks", "[A]\nx=1\n;note\n\n \n", write("A", "k", "v"),
       "[A]\nx=1\n;note\nk=v\r\n\n \n"},
      {"new key after an unterminated last line", "[A]\r\nx=1", write("A", "k", "v"), "[A]\r\nx=1\r\nk=v\r\n"},
      {"new key in an empty section", "[A]\r\n[B]\r\n", write("A", "k", "v"), "[A]\r\nk=v\r\n[B]\r\n"},
      {"new key under an unterminated section line", "[A]", write("A", "k", "v"), "[A]\r\nk=v\r\n"},
      {"comment is not replaced", "[A]\r\n;k=1\r\n", write("A", "k", "2"), "[A]\r\n;k=1\r\nk=2\r\n"},
      {"keys before the first section are left alone", "k=0\r\n[A]\r\n", write("A", "k", "1"), "k=0\r\n[A]\r\nk=1\r\n"},
      {"new section appended, LF file kept", ";top\n[A]\nx=1\n", write("New", "k", "v"),
       ";top\n[A]\nx=1\n[New]\r\nk=v\r\n"},
      {"new section after an unterminated last line", "[A]\nx=1", write("New", "k", "v"),
       "[A]\nx=1\r\n[New]\r\nk=v\r\n"},
      {"key deleted, the rest kept byte for byte", "[A]\n;c\nk=1\r\nm=2\n[B]\nk=3\n", remove("a", "K"),
       "[A]\n;c\nm=2\n[B]\nk=3\n"},
      {"first key of the first section deleted", "[A]\r\nk=1\r\nk=2\r\n[A]\r\nk=3\r\n", remove("A", "k"),
       "[A]\r\nk=2\r\n[A]\r\nk=3\r\n"},
      {"missing key deleted changes nothing", "[A]\nk=1", remove("A", "m"), "[A]\nk=1"},
      {"deleted key re-appended at the end of its section", "[A]\r\nk=1\r\nx=2\r\n\r\n[B]\r\n",
       [](TIniFile& ini) {
         // The old place of the key is not remembered. Once deleted, k is a new key like any other
         // and comes back after x=2, still ahead of the blank line.
         ini.DeleteKey("A", "k");
         ini.WriteValue("A", "k", "1");
       },
       "[A]\r\nx=2\r\nk=1\r\n\r\n[B]\r\n"},
  };
  ExpectEdits(cases);
}

TEST_F(IniFileEditTest, AReplacedKeyKeepsTheFilesSpellingAndANewKeyTakesTheCallers) {
  // A replaced line is rebuilt from the name, "=" and the value, so " \tKey \t= old " becomes
  // "Key=new": the name's letters survive, the blanks around it do not. A section line is left as
  // it is even when the caller spells it differently.
  const EditCase cases[] = {
      {"the key's spelling", "[DRIVER STATUS]\r\nversion=2.1.1.4\r\nERROR=0\r\n",
       Write("DRIVER STATUS", "VERSION", "2.1.1.5"), "[DRIVER STATUS]\r\nversion=2.1.1.5\r\nERROR=0\r\n"},
      {"the section line is not touched", "[Driver Status]\r\nVERSION=1\r\n", Write("DRIVER STATUS", "VERSION", "2"),
       "[Driver Status]\r\nVERSION=2\r\n"},
      {"the blanks around the name go", "[A]\r\n \tKey \t= old \r\n", Write("A", "KEY", "new"), "[A]\r\nKey=new\r\n"},
      {"Polish letters keep their case", "[A]\r\n" + kPolishLower + "=1\r\n", Write("a", kPolishUpper, "2"),
       "[A]\r\n" + kPolishLower + "=2\r\n"},
      {"a new key in a section of another spelling", "[Driver Status]\r\nversion=1\r\n",
       Write("DRIVER STATUS", "Code", "17"), "[Driver Status]\r\nversion=1\r\nCode=17\r\n"},
      {"a new section", "[A]\r\n", Write("New Section", "Key", "v"), "[A]\r\n[New Section]\r\nKey=v\r\n"},
  };
  ExpectEdits(cases);
}

TEST_F(IniFileEditTest, EditsKeepEveryByteAfterANul) {
  // A line runs to its line end for an edit, although it reads only up to the NUL. If just the
  // part before the NUL were replaced, "\0tail" would stay behind as a line of its own. In the
  // last row "CO\0DE=1" holds no key, so CO=2 is added below it and nothing is overwritten.
  const EditCase cases[] = {
      {"NULs of other lines", "[A]\0x]\r\nCO\0DE=1\r\nk=1\r\n;\0\r\n"s, Write("a", "k", "2"),
       "[A]\0x]\r\nCO\0DE=1\r\nk=2\r\n;\0\r\n"s},
      {"a replaced key's line goes whole", "[A]\r\nk=1\0tail\r\nm=2\r\n"s, Write("A", "k", "9"),
       "[A]\r\nk=9\r\nm=2\r\n"},
      {"a removed key's line goes whole", "[A]\r\nk=1\0tail\r\nm=2\r\n"s, Remove("A", "k"), "[A]\r\nm=2\r\n"},
      {"a section named up to its NUL takes new keys", "[POS\0X]\r\nk=1\r\n"s, Write("pos", "n", "2"),
       "[POS\0X]\r\nk=1\r\nn=2\r\n"s},
      {"a line that reads blank is passed like a blank line", "[A]\r\nk=1\r\n\0tail\r\n"s, Write("A", "n", "2"),
       "[A]\r\nk=1\r\nn=2\r\n\0tail\r\n"s},
      {"a key without = is no key to replace", "[A]\r\nCO\0DE=1\r\n"s, Write("A", "CO", "2"),
       "[A]\r\nCO\0DE=1\r\nCO=2\r\n"s},
  };
  ExpectEdits(cases);
}

// One call of the visitor. first is the index, among the visited keys of the section, of the first
// key with the same name; for a key that is not a repeat it is its own index.
struct KeyVisit {
  std::string name;
  std::string value;
  size_t first;
  // EXPECT_EQ on vectors of visits needs this comparison.
  bool operator==(const KeyVisit&) const = default;
};

std::vector<KeyVisit> VisitsOf(const IniReader& ini, const std::string& section) {
  std::vector<KeyVisit> visits;
  // The visitor receives views, so they are copied into strings that remain valid after the reader
  // is gone.
  ini.VisitKeys(section, [&](std::string_view name, std::string_view value, size_t first) {
    visits.push_back({std::string(name), std::string(value), first});
  });
  return visits;
}

// Sections of a few keys and sections of many are looked up differently; what a reader sees must not differ.
const std::string kRepeatedKeys =
    "b=1\r\nB=2\r\n a = \r\nA=3\r\n" + kPolishUpper + "=4\r\n" + kPolishLower + "=5\r\nc='q'\r\n";
// The second [s] holds a key the first lacks. A lookup that ran on into later sections, or merged
// those of one name, would find "only".
const std::string kOtherSections = "[T]\r\nb=7\r\n[s]\r\nonly=8\r\n";

// Forty keys with names of their own, none of which appears in kRepeatedKeys. They raise the
// number of keys without affecting the results for the others.
std::string Filler() {
  std::string filler;
  for (int i = 0; i < 40; ++i) filler += "FILLER" + std::to_string(i) + "=x\r\n";
  return filler;
}

TEST_P(IniReadingTest, ASectionOfManyKeysIsReadByTheRulesOfOneOfAFew) {
  for (const std::string& padding : {std::string(), Filler()}) {
    SCOPED_TRACE(padding.empty() ? "a few keys" : "many keys");
    // The padding comes first, so the keys under test stand at the end of a long section, where a
    // lookup has to get past the other forty.
    const auto ini = ReaderOf(std::string("[S]\r\n").append(padding).append(kRepeatedKeys).append(kOtherSections));
    std::vector<KeyVisit> visits = VisitsOf(*ini, "s");
    const size_t skipped = padding.empty() ? 0 : 40;
    // This has to be an ASSERT: with fewer visits than the padding has keys, the erase below would
    // run past the end of the vector.
    ASSERT_EQ(visits.size(), skipped + 7);
    visits.erase(visits.begin(), visits.begin() + static_cast<std::ptrdiff_t>(skipped));
    // Taking off the padding lets one expected list serve both runs: "B" reports 40 in the long
    // section and 0 in the short one. An index that wrongly pointed into the padding would wrap to
    // a huge number and fail the comparison.
    for (KeyVisit& visit : visits) visit.first -= skipped;
    // A repeated key is visited under its own spelling but with the value of the first: "B" brings
    // "1", not the 2 on its line, and an empty first value counts as a value, so "A" brings "".
    EXPECT_EQ(visits, (std::vector<KeyVisit>{{"b", "1", 0},
                                             {"B", "1", 0},
                                             {"a", "", 2},
                                             {"A", "", 2},
                                             {kPolishUpper, "4", 4},
                                             {kPolishLower, "4", 4},
                                             {"c", "q", 6}}));
    EXPECT_EQ(ini->ReadValue("s", "B", kDefault), "1");
    EXPECT_EQ(ini->ReadValue("S", "A", kDefault), "");
    EXPECT_EQ(ini->ReadValue("S", kPolishLower, kDefault), "4");
    // The key exists, but in the second [s], which a lookup does not reach.
    EXPECT_EQ(ini->ReadValue("S", "only", kDefault), kDefault);
    EXPECT_EQ(ini->ReadValue("T", "B", kDefault), "7");
  }
}

TEST_F(IniFileTest, ASectionOfManyKeysIsWrittenByTheRulesOfOneOfAFew) {
  for (const std::string& padding : {std::string(), Filler()}) {
    SCOPED_TRACE(padding.empty() ? "a few keys" : "many keys");
    Put(std::string("[S]\r\n").append(padding).append(kRepeatedKeys).append(kOtherSections));
    TIniFile ini(path_);
    // The first key of the name is " a = ", so that line becomes "a=9" and "A=3" below it stays.
    ini.WriteValue("S", "A", "9");
    // The caller's lower-case name matches the upper-case line first, so "=4" goes and the
    // lower-case line with 5 remains. From now on a read of this name would give 5.
    ini.DeleteKey("S", kPolishLower);
    EXPECT_EQ(Contents(), std::string("[S]\r\n")
                              .append(padding)
                              .append("b=1\r\nB=2\r\na=9\r\nA=3\r\n")
                              .append(kPolishLower)
                              .append("=5\r\nc='q'\r\n[T]\r\nb=7\r\n[s]\r\nonly=8\r\n"));
  }
}

TEST_F(IniFileTest, VisitingAMissingSectionOrFileVisitsNothing) {
  const TIniFile ini(path_);
  EXPECT_TRUE(VisitsOf(ini, "A").empty());
  // The same reader goes on to find the file that has appeared, so the second check is about a
  // missing section and no longer about a missing file.
  Put("[A]\r\nk=1\r\n");
  EXPECT_TRUE(VisitsOf(ini, "B").empty());
}

TEST_F(IniFileTest, DeletingFromAMissingFileCreatesNothing) {
  TIniFile ini(path_);
  // A missing file counts as empty and the key is not found in it, so the edit has nothing to
  // store. Writing the unchanged text back would leave an empty file.
  ini.DeleteKey("A", "k");
  EXPECT_FALSE(std::filesystem::exists("TEST.INI"));
}

TEST_F(IniFileTest, DeletingAMissingKeyDoesNotTouchTheFile) {
  RewriteInPlace("[A]\r\nk=1\r\n");  // an old modification time that a rewrite would replace
  const auto before = std::filesystem::last_write_time("TEST.INI");
  TIniFile ini(path_);
  // Both ways to miss are tried: a section without the key, then a section that is not there
  // although its key name exists elsewhere.
  ini.DeleteKey("A", "missing");
  ini.DeleteKey("B", "k");
  EXPECT_EQ(std::filesystem::last_write_time("TEST.INI"), before);
}

TEST_F(IniFileTest, WritingIntoADirectoryThrowsFileErrorNamingTheFile) {
  // A directory holds the name, so the file cannot be written whatever rights the test runs with.
  std::filesystem::create_directory("TEST.INI");
  TIniFile ini(path_);
  // A catch block is used in place of EXPECT_THROW because the test also looks into the exception;
  // FAIL covers the case that nothing is thrown.
  try {
    ini.WriteValue("A", "k", "1");
    FAIL() << "no FileError";
  } catch (const FileError& e) {
    EXPECT_EQ(e.FileName(), "TEST.INI");
  }
  // The same failure stays silent for a deletion, which gives up without telling its caller.
  EXPECT_NO_THROW(ini.DeleteKey("A", "k"));
}

TEST_F(IniFileTest, AnUpdateReachesTheFileOnceAtItsCommitOrNotAtAll) {
  Put("[A]\r\nk=1\r\ngone=x\r\n");
  TIniFile ini(path_);
  {
    // While the update is open, writes and deletions through ini go to its copy. The block ends
    // it, so that the next Update can begin.
    TIniFile::Update update(ini);
    ini.WriteValue("A", "k", "2");
    ini.DeleteKey("A", "gone");
    ini.WriteValue("B", "n", "3");
    // Three edits have been made by now, and the disk still holds the old bytes.
    EXPECT_EQ(Contents(), "[A]\r\nk=1\r\ngone=x\r\n");
    update.Commit();
  }
  EXPECT_EQ(Contents(), "[A]\r\nk=2\r\n[B]\r\nn=3\r\n");
  {
    // The destructor drops the copy when Commit was not called, so k=4 disappears with it and the
    // file keeps the 2 of the first update.
    TIniFile::Update abandoned(ini);
    ini.WriteValue("A", "k", "4");
  }
  EXPECT_EQ(Contents(), "[A]\r\nk=2\r\n[B]\r\nn=3\r\n");
}

TEST_F(IniFileTest, ChangesOnDiskBetweenReadsAreSeen) {
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // Both changes write as many bytes as were there before, so the size alone cannot give the
  // change away.
  const Change changes[] = {
      {"replaced under a new inode", [] { ReplaceByRename("[A]\r\nk=2\r\n"); }},
      {"rewritten in place, same size", [] { RewriteInPlace("[A]\r\nk=2\r\n"); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    Put("[A]\r\nk=1\r\n");
    const TIniFile ini(path_);
    // This read fills the cache with the old parse. Without it the next read would parse the file
    // for the first time and prove nothing.
    ASSERT_EQ(ini.ReadValue("A", "k", kDefault), "1");
    change.apply();
    EXPECT_EQ(ini.ReadValue("A", "k", kDefault), "2");
    // The second read may take the parse made by the first, which must by then be the new one.
    EXPECT_EQ(ini.ReadValue("A", "k", kDefault), "2");
  }
}

TEST_F(IniFileTest, FileCreatedOrDeletedBetweenReadsIsSeen) {
  // One reader goes through three states: missing, present and missing again. The last step shows
  // that a parse of a file since removed is not used further.
  const TIniFile ini(path_);
  EXPECT_EQ(ini.ReadValue("A", "k", kDefault), kDefault);
  Put("[A]\r\nk=1\r\n");
  EXPECT_EQ(ini.ReadValue("A", "k", kDefault), "1");
  std::filesystem::remove("TEST.INI");
  EXPECT_EQ(ini.ReadValue("A", "k", kDefault), kDefault);
  EXPECT_TRUE(ini.ReadSectionNames().empty());
}

TEST_F(IniFileTest, OwnWritesAreReadBackAndLaterOutsideChangesStillSeen) {
  Put("[A]\r\nk=1\r\n");
  TIniFile ini(path_);
  ASSERT_EQ(ini.ReadValue("A", "k", kDefault), "1");
  // A write leaves its own text as the new parse, so the reads below must agree with the disk
  // without the old parse coming back.
  ini.WriteValue("A", "k", "2");
  ini.WriteValue("B", "n", "3");
  EXPECT_EQ(ini.ReadValue("A", "k", kDefault), "2");
  EXPECT_EQ(ini.ReadKeyNames("B"), std::vector<std::string>{"n"});
  ini.DeleteKey("A", "k");
  EXPECT_EQ(ini.ReadValue("A", "k", kDefault), kDefault);
  // The parse that the object's own edits left must give way to an outside change just like one
  // that came from reading.
  ReplaceByRename("[A]\r\nk=4\r\n[B]\r\nn=3\r\n");
  EXPECT_EQ(ini.ReadValue("A", "k", kDefault), "4");
}

TEST_F(IniFileTest, PathResolvesAgainstTheWorkingDirectoryOfEachQuery) {
  Put("[A]\r\nk=here\r\n");
  std::filesystem::create_directory("other");
  Put("[A]\r\nk=there\r\n", "other/TEST.INI");
  const TIniFile ini(path_);
  ASSERT_EQ(ini.ReadValue("A", "k", kDefault), "here");
  // The object keeps the relative path and resolves it anew for each query. Had the constructor
  // made it absolute, the second read would still give "here", as it also would if the cached
  // parse were taken without a look at the file now meant.
  std::filesystem::current_path("other");
  EXPECT_EQ(ini.ReadValue("A", "k", kDefault), "there");
}

}  // namespace
