// A starting INI file and a sequence of writes, removals and batched updates decoded from the input. After each
// step a fresh reader sees every written key with its value, every removed key missing (or the next key of that
// name, when the section held two), every other key as it was, and a new section line only where a write needed
// one; inside an update the file on disk stays as it was until Commit, and an update dropped writes nothing.
//
// Input: the starting file's length (two bytes, little-endian, at most 4096), the file, then steps. A step is a
// byte whose value modulo 8 picks a write (0-2), a removal (3-4), opening or committing an update (5-6) or dropping
// it (7), and whose top bit takes the key from the file instead of making names up (then one byte picks the key).
// A made-up name or value is a length byte and one byte per character, an index into the alphabet below.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/cp1250.h"
#include "platform/ini_file.h"
#include "tests/test_support.h"

namespace {

using fuzz::ByteReader;
using fuzz::Check;

constexpr std::size_t kMaxStartBytes = 4096;
constexpr int kMaxSteps = 48;
constexpr std::size_t kMaxNameBytes = 4;
constexpr std::size_t kMaxValueBytes = 12;
const std::string kFile = "FUZZ.INI";
const std::string kPath = ".\\FUZZ.INI";
const std::string kMissing = "\nmissing";  // no value holds a line end

// What names and values are made of: the INI syntax, blanks, line ends, letters of both cases.
const std::vector<std::string> kAlphabet = [] {
  std::vector<std::string> pieces = {" ", "\t", "=", "[", "]", ";", "\"", "'", "\r", "\n",
                                     "a", "A",  "b", "B", "z", "Z", "0",  "-", "."};
  for (const char* letter : {"ą", "Ą", "ć", "Ć", "ę", "Ę", "ł", "Ł", "ń", "Ń", "ó", "Ó", "ś", "Ś", "ź", "Ź", "ż", "Ż"})
    pieces.push_back(Cp1250FromUtf8(letter));
  return pieces;
}();

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool HasAny(std::string_view text, std::string_view bytes) {
  return text.find_first_of(bytes) != std::string_view::npos;
}

// What a line can hold at all: no line end or NUL, nothing the reader trims away.
bool FitsOneLine(std::string_view text) {
  return !HasAny(text, std::string_view("\r\n\0", 3)) &&
         (text.empty() || (!IsBlank(text.front()) && !IsBlank(text.back())));
}

// "[name]" reads as the section name up to its last ']'.
bool HoldableSection(std::string_view name) { return !name.empty() && FitsOneLine(name) && !HasAny(name, "]"); }

// "key=value" would read as a comment, a section line or another key.
bool HoldableKey(std::string_view key) {
  return !key.empty() && FitsOneLine(key) && !HasAny(key, "=") && key.front() != ';' && key.front() != '[';
}

// A value in a pair of equal quotes reads without them.
bool HoldableValue(std::string_view value) {
  const bool quoted =
      value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  return FitsOneLine(value) && !quoted;
}

std::string TextFrom(ByteReader& input, std::size_t maxBytes) {
  const std::size_t length = input.Byte() % (maxBytes + 1);
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += kAlphabet[input.Byte() % kAlphabet.size()];
  return text;
}

// What a reader should see of one key, by the folded names of its section and itself.
struct KeyModel {
  std::string section;  // a spelling of the names to look them up with
  std::string key;
  std::optional<std::string> value;  // nothing: missing
  bool known = true;                 // false once a removal uncovered a second key of the name, whose value is unknown
  std::size_t lines = 0;             // key lines of that name in the section
};

struct FileModel {
  std::map<std::pair<std::string, std::string>, KeyModel> keys;
  std::map<std::string, std::string> sections;  // folded name -> a spelling; the first section of each name
  std::size_t sectionLines = 0;                 // every section line, duplicates included
};

std::pair<std::string, std::string> Id(const std::string& section, const std::string& key) {
  return {fuzz::Folded(section), fuzz::Folded(key)};
}

std::size_t CountKey(const std::vector<std::string>& keys, const std::string& key) {
  std::size_t count = 0;
  for (const std::string& name : keys) count += fuzz::Folded(name) == fuzz::Folded(key) ? 1 : 0;
  return count;
}

FileModel Snapshot() {
  const TIniFile ini(kPath);
  FileModel model;
  const std::vector<std::string> sections = ini.ReadSectionNames();
  model.sectionLines = sections.size();
  for (const std::string& section : sections) {
    if (!model.sections.emplace(fuzz::Folded(section), section).second) continue;
    const std::vector<std::string> keys = ini.ReadKeyNames(section);
    for (const std::string& key : keys) {
      KeyModel entry{section, key, ini.ReadValue(section, key, kMissing), true, CountKey(keys, key)};
      model.keys.emplace(Id(section, key), std::move(entry));
    }
  }
  return model;
}

void Verify(const FileModel& model) {
  const TIniFile ini(kPath);
  Check(ini.ReadSectionNames().size() == model.sectionLines, "a write adds a section line only for a new section");
  for (const auto& [id, entry] : model.keys) {
    const std::string value = ini.ReadValue(entry.section, entry.key, kMissing);
    if (entry.known) {
      Check(value == entry.value.value_or(kMissing), "every key reads as last written, removed or found");
    }
    Check(CountKey(ini.ReadKeyNames(entry.section), entry.key) == entry.lines,
          "a write replaces a key line or adds one, a removal takes one away");
  }
}

void ModelWrite(FileModel& model, const std::string& section, const std::string& key, const std::string& value) {
  if (model.sections.emplace(fuzz::Folded(section), section).second) ++model.sectionLines;
  KeyModel& entry = model.keys[Id(section, key)];
  if (entry.section.empty()) {
    entry.section = section;
    entry.key = key;
  }
  entry.value = value;
  entry.known = true;
  entry.lines = std::max<std::size_t>(entry.lines, 1);
}

void ModelRemoval(FileModel& model, const std::string& section, const std::string& key) {
  const auto found = model.keys.find(Id(section, key));
  if (found == model.keys.end() || found->second.lines == 0) return;
  KeyModel& entry = found->second;
  --entry.lines;
  entry.known = entry.lines == 0;
  entry.value.reset();
}

// The names of a key to work on: made up from the alphabet, or one the file already has.
std::pair<std::string, std::string> PickNames(ByteReader& input, const FileModel& model, bool existing) {
  if (existing && !model.keys.empty()) {
    auto it = model.keys.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(input.Byte() % model.keys.size()));
    return {it->second.section, it->second.key};
  }
  std::string section = TextFrom(input, kMaxNameBytes);
  return {std::move(section), TextFrom(input, kMaxNameBytes)};
}

class Session {
 public:
  explicit Session(FileModel start) : onDisk_(std::move(start)) {}

  void Step(ByteReader& input) {
    const std::uint8_t kind = input.Byte();
    switch (kind % 8) {
      case 0:
      case 1:
      case 2:
        return Write(input, kind & 0x80);
      case 3:
      case 4:
        return Remove(input, kind & 0x80);
      case 5:
      case 6:
        return update_ ? Commit() : Begin();
      default:
        return Abandon();
    }
  }

  void Finish() {
    if (update_) Commit();
  }

 private:
  FileModel& Edited() { return update_ ? pending_ : onDisk_; }

  void Write(ByteReader& input, bool existing) {
    const auto [section, key] = PickNames(input, Edited(), existing);
    const std::string value = TextFrom(input, kMaxValueBytes);
    if (!HoldableSection(section) || !HoldableKey(key) || !HoldableValue(value)) return;
    file_.WriteValue(section, key, value);
    ModelWrite(Edited(), section, key, value);
    Verify(onDisk_);
  }

  void Remove(ByteReader& input, bool existing) {
    const auto [section, key] = PickNames(input, Edited(), existing);
    const std::optional<std::string> before = ReadBytes(kFile);
    file_.DeleteKey(section, key);
    const auto found = Edited().keys.find(Id(section, key));
    if (!update_ && (found == Edited().keys.end() || found->second.lines == 0)) {
      Check(ReadBytes(kFile) == before, "removing a missing key leaves the file as it was");
    }
    ModelRemoval(Edited(), section, key);
    Verify(onDisk_);
  }

  void Begin() {
    update_ = std::make_unique<TIniFile::Update>(file_);
    pending_ = onDisk_;
  }

  void Commit() {
    update_->Commit();
    update_.reset();
    onDisk_ = std::move(pending_);
    Verify(onDisk_);
  }

  // An update dropped without Commit writes nothing.
  void Abandon() {
    update_.reset();
    Verify(onDisk_);
  }

  TIniFile file_{kPath};
  FileModel onDisk_;
  FileModel pending_;
  std::unique_ptr<TIniFile::Update> update_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::ScratchWorkingDirectory scratch;
  ByteReader input(fuzz::TextOf(data, size));
  const std::size_t startBytes = (input.Byte() | std::size_t{input.Byte()} << 8) % (kMaxStartBytes + 1);
  WriteBytes(kFile, input.Take(startBytes));

  Session session(Snapshot());
  for (int step = 0; step < kMaxSteps && !input.Empty(); ++step) session.Step(input);
  session.Finish();
  return 0;
}
