// What a reader of INI text offers, whether the text is a file read at each query (TIniFile) or bytes held in
// memory (IniDocument): both follow the platform's reading rules, which ini_document.h states.
#ifndef PLATFORM_INI_READER_H
#define PLATFORM_INI_READER_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What a value read is cut to, in bytes.
inline constexpr std::size_t kIniValueBytes = 2047;

class IniReader {
 public:
  virtual ~IniReader() = default;

  // The value of the key in the first section of that name, cut to 2047 bytes; def when the section or key is
  // missing (or the file, for a file).
  virtual std::string ReadValue(const std::string& section, const std::string& key, const std::string& def) const = 0;

  // Every section name, in file order (duplicates included, as spelled).
  virtual std::vector<std::string> ReadSectionNames() const = 0;

  // Every key name of the first section of that name, in file order (duplicates included).
  virtual std::vector<std::string> ReadKeyNames(const std::string& section) const = 0;

  // Called with a key's name as spelled on its line, the value ReadValue gives for that name (the first key's),
  // and the place among the section's keys of the first key of that name (its own when it is the first).
  using KeyVisitor = std::function<void(std::string_view name, std::string_view value, std::size_t first)>;

  // Calls visit for every key of the first section of that name, in file order (duplicates included), in one
  // query; the texts last for the call only.
  virtual void VisitKeys(const std::string& section, const KeyVisitor& visit) const = 0;

  // Whether the first section of that name has the key (a value read never holds a line end, so that default
  // tells a missing key from an empty one).
  bool HasKey(const std::string& section, const std::string& key) const {
    return ReadValue(section, key, "\n") != "\n";
  }

 protected:
  IniReader() = default;
  IniReader(const IniReader&) = default;
  IniReader& operator=(const IniReader&) = default;
  IniReader(IniReader&&) = default;
  IniReader& operator=(IniReader&&) = default;
};

#endif  // PLATFORM_INI_READER_H
