#include "platform/ini_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/cp1250.h"
#include "platform/platform_error.h"

namespace {

constexpr size_t kMaxValueBytes = 2047;
constexpr const char* kLineEnd = "\r\n";

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Whole files are folded, so the upper case of each byte is looked up rather than worked out.
const std::array<char, 256>& UpperOfByte() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> upper{};
    for (size_t b = 0; b < upper.size(); ++b) upper[b] = static_cast<char>(Cp1250Upper(static_cast<unsigned char>(b)));
    return upper;
  }();
  return table;
}

std::string Folded(std::string_view name) {
  const std::array<char, 256>& upper = UpperOfByte();
  std::string folded(name.size(), '\0');
  std::transform(name.begin(), name.end(), folded.begin(),
                 [&](char c) { return upper[static_cast<unsigned char>(c)]; });
  return folded;
}

std::string_view Unquoted(std::string_view value) {
  const bool quoted =
      value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  return quoted ? value.substr(1, value.size() - 2) : value;
}

// Errors name the file as the run knows it, without the ".\" of the working directory.
std::string DisplayNameOf(const std::string& path) {
  const bool inWorkingDirectory = path.size() > 2 && path[0] == '.' && (path[1] == '\\' || path[1] == '/');
  return inWorkingDirectory ? path.substr(2) : path;
}

// A line as offsets into the file's text: [begin, end) is its content, [end, next) its line end.
struct Line {
  size_t begin = 0;
  size_t end = 0;
  size_t next = 0;
  bool HasLineEnd() const { return next > end; }
};

Line LineAt(std::string_view text, size_t begin) {
  const auto endsLine = [](char c) { return c == '\r' || c == '\n'; };
  const size_t end = static_cast<size_t>(std::find_if(text.begin() + begin, text.end(), endsLine) - text.begin());
  if (end == text.size()) return {begin, end, end};
  const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
  return {begin, end, end + (crLf ? 2 : 1)};
}

struct Span {
  size_t pos = 0;
  size_t len = 0;
};

struct Key {
  Span name;
  Span value;
  Line line;
};

struct Section {
  Span name;
  Line lastFilled;       // the last non-blank line; a new key goes right after it
  size_t keysBegin = 0;  // the section's keys are keys_[keysBegin, keysEnd)
  size_t keysEnd = 0;
};

// A key name within one section, as the index looks it up.
struct SectionKey {
  size_t section = 0;
  std::string_view foldedName;
  bool operator==(const SectionKey&) const = default;
};

struct NameHash {
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  size_t operator()(const SectionKey& key) const {
    std::uint64_t h = std::hash<std::string_view>()(key.foldedName) + key.section * 0x9E3779B97F4A7C15ULL;
    h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ULL;  // spread the section into the low bits the table uses
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// The first entry of each name, found in constant time. Entries are numbered in the order they are
// added and never change once sealed; open addressing keeps even a huge file's index in two blocks.
template <class Name>
class FirstOfName {
 public:
  void Add(Name name) { names_.push_back(name); }

  void Seal() {
    slots_.assign(std::bit_ceil(2 * names_.size() + 1), kNone);
    for (size_t entry = 0; entry < names_.size(); ++entry) {
      size_t& slot = slots_[SlotOf(names_[entry])];
      if (slot == kNone) slot = entry;
    }
  }

  std::optional<size_t> Find(const Name& name) const {
    const size_t entry = slots_[SlotOf(name)];
    return entry == kNone ? std::nullopt : std::optional<size_t>(entry);
  }

 private:
  static constexpr size_t kNone = SIZE_MAX;

  // The slot holding the name, or the empty slot where it would go; the table is never full.
  size_t SlotOf(const Name& name) const {
    const size_t mask = slots_.size() - 1;
    size_t slot = NameHash()(name) & mask;
    while (slots_[slot] != kNone && !(names_[slots_[slot]] == name)) slot = (slot + 1) & mask;
    return slot;
  }

  std::vector<Name> names_;  // folded, by entry
  std::vector<size_t> slots_;
};

// The text of an INI file with an index of its sections and keys; edits produce a new text.
// The index holds views into a folded copy of the text, so a document never moves once built.
class IniDocument {
 public:
  explicit IniDocument(std::string text) : text_(std::move(text)), folded_(Folded(text_)) {
    for (size_t pos = 0; pos < text_.size();) {
      const Line line = LineAt(text_, pos);
      Interpret(line);
      pos = line.next;
    }
    firstSection_.Seal();
    firstKey_.Seal();
  }
  IniDocument(const IniDocument&) = delete;
  IniDocument& operator=(const IniDocument&) = delete;

  const std::string& Text() const { return text_; }

  std::optional<std::string_view> Value(std::string_view section, std::string_view key) const {
    const Key* found = FindKey(section, key);
    if (found == nullptr) return std::nullopt;
    return Unquoted(View(found->value)).substr(0, kMaxValueBytes);
  }

  std::vector<std::string> SectionNames() const {
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const Section& section : sections_) names.emplace_back(View(section.name));
    return names;
  }

  std::vector<std::string> KeyNames(std::string_view sectionName) const {
    std::vector<std::string> names;
    if (const auto section = FindSection(sectionName)) {
      const Section& found = sections_[*section];
      names.reserve(found.keysEnd - found.keysBegin);
      for (size_t k = found.keysBegin; k < found.keysEnd; ++k) names.emplace_back(View(keys_[k].name));
    }
    return names;
  }

  std::string WithValue(const std::string& sectionName, const std::string& key, const std::string& value) const {
    const std::string keyLine = key + "=" + value + kLineEnd;
    const std::optional<size_t> section = FindSection(sectionName);
    if (!section)
      return Spliced(text_.size(), text_.size(), EndOfLastLine() + "[" + sectionName + "]" + kLineEnd + keyLine);
    if (const Key* existing = FindKeyIn(*section, key))
      return Spliced(existing->line.begin, existing->line.next, keyLine);
    const Line& after = sections_[*section].lastFilled;
    return Spliced(after.next, after.next, (after.HasLineEnd() ? "" : kLineEnd) + keyLine);
  }

  std::optional<std::string> WithoutKey(std::string_view section, std::string_view key) const {
    const Key* found = FindKey(section, key);
    if (found == nullptr) return std::nullopt;
    return Spliced(found->line.begin, found->line.next, "");
  }

 private:
  void Interpret(const Line& line) {
    const std::string_view content = Trimmed(std::string_view(text_).substr(line.begin, line.end - line.begin));
    if (content.empty()) return;
    if (content.front() == '[') {
      const size_t close = content.rfind(']');
      if (close != std::string_view::npos) return OpenSection(Trimmed(content.substr(1, close - 1)), line);
    }
    if (sections_.empty()) return;  // lines before the first section belong to none
    sections_.back().lastFilled = line;
    if (content.front() == ';') return;
    const size_t equals = content.find('=');
    if (equals == std::string_view::npos) return;
    AddKey(Trimmed(content.substr(0, equals)), Trimmed(content.substr(equals + 1)), line);
  }

  void OpenSection(std::string_view name, const Line& line) {
    sections_.push_back({SpanOf(name), line, keys_.size(), keys_.size()});
    firstSection_.Add(FoldedView(sections_.back().name));
  }

  void AddKey(std::string_view name, std::string_view value, const Line& line) {
    keys_.push_back({SpanOf(name), SpanOf(value), line});
    sections_.back().keysEnd = keys_.size();
    firstKey_.Add(SectionKey{sections_.size() - 1, FoldedView(keys_.back().name)});
  }

  std::optional<size_t> FindSection(std::string_view name) const { return firstSection_.Find(Folded(name)); }

  const Key* FindKeyIn(size_t section, std::string_view name) const {
    const std::optional<size_t> found = firstKey_.Find(SectionKey{section, Folded(name)});
    return found ? &keys_[*found] : nullptr;
  }

  const Key* FindKey(std::string_view section, std::string_view key) const {
    const std::optional<size_t> found = FindSection(section);
    return found ? FindKeyIn(*found, key) : nullptr;
  }

  Span SpanOf(std::string_view piece) const { return {static_cast<size_t>(piece.data() - text_.data()), piece.size()}; }
  std::string_view View(Span span) const { return std::string_view(text_).substr(span.pos, span.len); }
  std::string_view FoldedView(Span span) const { return std::string_view(folded_).substr(span.pos, span.len); }

  // What ends the file's unterminated last line before anything is appended.
  std::string EndOfLastLine() const {
    const bool terminated = text_.empty() || text_.back() == '\n' || text_.back() == '\r';
    return terminated ? "" : kLineEnd;
  }

  std::string Spliced(size_t from, size_t to, std::string_view insert) const {
    std::string result;
    result.reserve(text_.size() - (to - from) + insert.size());
    result.append(text_, 0, from).append(insert).append(text_, to, std::string::npos);
    return result;
  }

  std::string text_;
  std::string folded_;  // text_ with every letter upper-cased, for the index
  std::vector<Section> sections_;
  std::vector<Key> keys_;                       // in file order, so each section's keys lie together
  FirstOfName<std::string_view> firstSection_;  // entries are sections_
  FirstOfName<SectionKey> firstKey_;            // entries are keys_
};

}  // namespace

struct TIniFile::Parsed {
  Parsed(std::optional<FileStamp> stampOnDisk, std::string text) : stamp(stampOnDisk), document(std::move(text)) {}
  std::optional<FileStamp> stamp;  // nothing when the file is missing
  IniDocument document;
};

TIniFile::TIniFile(std::string path) : path_(std::move(path)), localPath_(LocalPath(path_)) {}

TIniFile::~TIniFile() = default;

const TIniFile::Parsed& TIniFile::Current() const {
  const std::optional<FileStamp> stamp = StampOf(localPath_);
  if (!cache_ || cache_->stamp != stamp) {
    std::string text = stamp ? ReadWholeFile(localPath_).value_or("") : "";
    cache_ = std::make_unique<Parsed>(stamp, std::move(text));
  }
  return *cache_;
}

const TIniFile::Parsed& TIniFile::ReadForEdit() {
  const std::optional<FileStamp> stamp = StampOf(localPath_);
  std::string text = stamp ? ReadWholeFile(localPath_).value_or("") : "";
  if (!cache_ || cache_->stamp != stamp || cache_->document.Text() != text) {
    cache_ = std::make_unique<Parsed>(stamp, std::move(text));
  }
  return *cache_;
}

void TIniFile::Store(std::string contents) {
  cache_.reset();  // whatever happens below, the old parse no longer describes the file
  WriteWholeFile(localPath_, contents, DisplayNameOf(path_));
  cache_ = std::make_unique<Parsed>(StampOf(localPath_), std::move(contents));
}

std::string TIniFile::ReadValue(const std::string& section, const std::string& key, const std::string& def) const {
  const std::optional<std::string_view> value = Current().document.Value(section, key);
  return value ? std::string(*value) : def;
}

std::vector<std::string> TIniFile::ReadSectionNames() const { return Current().document.SectionNames(); }

std::vector<std::string> TIniFile::ReadKeyNames(const std::string& section) const {
  return Current().document.KeyNames(section);
}

template <class EditFn>
void TIniFile::Edit(EditFn edit) {
  if (pending_) {
    if (std::optional<std::string> text = edit(pending_->document)) {
      pending_ = std::make_unique<Parsed>(pending_->stamp, std::move(*text));
    }
    return;
  }
  if (std::optional<std::string> text = edit(ReadForEdit().document)) Store(std::move(*text));
}

void TIniFile::WriteValue(const std::string& section, const std::string& key, const std::string& value) {
  Edit([&](const IniDocument& document) { return std::optional(document.WithValue(section, key, value)); });
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteValue(section, key, std::to_string(value));
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
  try {
    Edit([&](const IniDocument& document) { return document.WithoutKey(section, key); });
  } catch (const FileError&) {
    // A key that cannot be removed is left for the next run; callers do not act on it.
  }
}

TIniFile::Update::Update(TIniFile& file) : file_(file) {
  const Parsed& current = file_.ReadForEdit();
  file_.pending_ = std::make_unique<Parsed>(current.stamp, current.document.Text());
}

TIniFile::Update::~Update() { file_.pending_.reset(); }

void TIniFile::Update::Commit() {
  if (!file_.pending_) return;
  std::unique_ptr<Parsed> edited = std::move(file_.pending_);
  file_.Store(edited->document.Text());
}
