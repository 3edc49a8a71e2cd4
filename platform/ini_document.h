// INI text held as bytes (Windows-1250) and read by the platform's rules, those of the Windows private-profile
// functions, which TIniFile follows by reading its file through this class:
//
// Names match without regard to letter case (Windows-1250 letters folded); keys and values are trimmed of
// blanks; one pair of matching surrounding quotes is removed from a value of two or more characters; the first
// section of a name, and in it the first key of a name, win; values are cut to 2047 bytes. A line ends at LF,
// CR or CR LF. A line without "=" is no key; a line starting with ";" is a comment; a section line is "[" ...
// last "]", its name trimmed; a line "[B" without "]" opens no section; lines before the first section belong
// to none. A line is read up to its first NUL byte: the NUL ends the section name (as a "]" would), key name or
// value it stands in.
//
// The text is parsed once, at construction, and never changes. Besides the reader's queries the document tells
// what the reader made of each line, and where a writer of the text finds a key's line and a section's end.
#ifndef PLATFORM_INI_DOCUMENT_H
#define PLATFORM_INI_DOCUMENT_H

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_reader.h"

enum class IniLineKind {
  Blank,        // nothing but blanks before its end or its first NUL
  Outside,      // text before the first section line: no section owns it, and nothing reads it
  Section,      // opened a section
  Comment,      // ";" first: not read
  NoKey,        // no "=" before its end or its first NUL: not read
  Key,          // added a key, the first of its name in its section
  RepeatedKey,  // added a key whose name its section had already: no read gives its value
};

// What the reader made of one line of the text.
struct IniLine {
  IniLineKind Kind = IniLineKind::Blank;
  std::size_t Number = 0;  // from 1
  std::size_t Begin = 0;   // offsets into the text: the line's bytes are [Begin, End), its line end [End, Next)
  std::size_t End = 0;
  std::size_t Next = 0;
  std::size_t Cut = 0;              // where what is read of the line ends: at its first NUL byte, else at End
  std::string_view Section;         // the section the line opens or lies in, spelled as its section line has it
  bool FirstOfItsName = false;      // that section is the first of its name: the one that reads look in
  std::string_view Key;             // Key, RepeatedKey: the name as the line spells it
  std::string_view Value;           // Key, RepeatedKey: the line's own value as a read gives a first key's
  std::size_t UncutValueBytes = 0;  // Key, RepeatedKey: the length of that value before the cut at 2047 bytes

  bool CutByNul() const { return Cut < End; }
  bool ValueCut() const { return UncutValueBytes > kIniValueBytes; }
};

class IniDocument final : public IniReader {
 public:
  explicit IniDocument(std::string text);
  ~IniDocument() override;
  IniDocument(IniDocument&&) noexcept;
  IniDocument& operator=(IniDocument&&) noexcept;
  IniDocument(const IniDocument&) = delete;
  IniDocument& operator=(const IniDocument&) = delete;

  // The text as given.
  const std::string& Text() const;

  std::string ReadValue(const std::string& section, const std::string& key, const std::string& def) const override;
  std::vector<std::string> ReadSectionNames() const override;
  std::vector<std::string> ReadKeyNames(const std::string& section) const override;
  void VisitKeys(const std::string& section, const KeyVisitor& visit) const override;

  // The value ReadValue gives, as a view into the text; nothing when the section or key is missing.
  std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;

  // Calls visit for every line of the text, in order; the line's texts are views into the text.
  void VisitLines(const std::function<void(const IniLine&)>& visit) const;

  // The key that ReadValue reads, for a writer of the text: its name as spelled, and its line, line end
  // included, as offsets into the text [Begin, Next).
  struct KeyPlace {
    std::string_view Name;
    std::size_t Begin = 0;
    std::size_t Next = 0;
  };
  // Nothing when the section or the key is missing.
  std::optional<KeyPlace> KeyLine(std::string_view section, std::string_view key) const;

  // Where a writer of the text adds a key to the first section of a name: right after the last line of the
  // section that is not blank (its section line when it holds nothing else), which may lack a line end.
  struct SectionEnd {
    std::size_t At = 0;
    bool LineEnded = false;
  };
  // Nothing when the section is missing.
  std::optional<SectionEnd> EndOfSection(std::string_view section) const;

 private:
  class Parse;
  std::unique_ptr<Parse> parse_;
};

#endif  // PLATFORM_INI_DOCUMENT_H
