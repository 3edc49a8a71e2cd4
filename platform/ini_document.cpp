#include "platform/ini_document.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "platform/cp1250.h"

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimmedFront(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view TrimmedBack(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view Trimmed(std::string_view s) { return TrimmedBack(TrimmedFront(s)); }

// Names are folded byte by byte, so the upper case of each byte is looked up rather than worked out.
const std::array<char, 256>& UpperOfByte() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> upper{};
    for (size_t b = 0; b < upper.size(); ++b) upper[b] = static_cast<char>(Cp1250Upper(static_cast<unsigned char>(b)));
    return upper;
  }();
  return table;
}

std::string_view Unquoted(std::string_view value) {
  const bool quoted =
      value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  return quoted ? value.substr(1, value.size() - 2) : value;
}

// A line as offsets into the text: [begin, cut) is what is read of it (a NUL ends it there), [end, next) its line
// end.
struct Line {
  size_t begin = 0;
  size_t cut = 0;
  size_t end = 0;
  size_t next = 0;
  bool HasLineEnd() const { return next > end; }
  bool IsCut() const { return cut < end; }
};

// The line starting at begin. text is a std::string, so a NUL follows its last byte and ends every scan.
inline Line LineAt(const std::string& text, size_t begin) {
  const char* const first = text.data();
  const char* const last = first + text.size();
  const char* p = first + begin;
  const char* nul = nullptr;
  for (;; ++p) {
    while (static_cast<unsigned char>(*p) > '\r') ++p;  // NUL, LF and CR are all at or below CR
    if (p == last || *p == '\n' || *p == '\r') break;
    if (*p == '\0' && nul == nullptr) nul = p;
  }
  const size_t end = static_cast<size_t>(p - first);
  const size_t cut = nul != nullptr ? static_cast<size_t>(nul - first) : end;
  if (p == last) return {begin, cut, end, end};
  const bool crLf = *p == '\r' && p + 1 < last && p[1] == '\n';
  return {begin, cut, end, end + (crLf ? 2 : 1)};
}

// What a line says, before it is known whether a section owns it.
enum class Saying { Nothing, Section, Comment, NoKey, Key };

struct LineSaying {
  Saying saying = Saying::Nothing;
  std::string_view name;   // Section, Key
  std::string_view value;  // Key: trimmed, quotes still on
};

// A line is read up to its first NUL: there a section name ends as at its "]", and a key or value ends. Inlined into
// the parse, whose cost per line a receipt pays per key (it also serves VisitLines, so it would not be otherwise).
[[gnu::always_inline]] inline LineSaying SayingOf(std::string_view text, const Line& line) {
  const std::string_view content = Trimmed(text.substr(line.begin, line.cut - line.begin));
  if (content.empty()) return {};
  if (content.front() == '[') {
    const size_t close = content.rfind(']');
    if (close != std::string_view::npos) return {Saying::Section, Trimmed(content.substr(1, close - 1)), {}};
    if (line.IsCut()) return {Saying::Section, Trimmed(content.substr(1)), {}};
  }
  if (content.front() == ';') return {Saying::Comment, {}, {}};
  const size_t equals = content.find('=');
  if (equals == std::string_view::npos) return {Saying::NoKey, {}, {}};
  // content is trimmed already, so the name needs it only at its end and the value only at its start
  return {Saying::Key, TrimmedBack(content.substr(0, equals)), TrimmedFront(content.substr(equals + 1))};
}

struct Span {
  size_t pos = 0;
  size_t len = 0;
};

// Names are compared and hashed through their upper case, byte by byte.
class NameFolding {
 public:
  NameFolding() : upper_(UpperOfByte()) {}

  bool Same(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return true;
  }

  std::uint64_t Hash(std::string_view name) const {  // FNV-1a
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(Upper(c))) * 0x100000001B3ULL;
    return hash;
  }

  // Equal for names that are the same; cheaper than a hash, for telling a handful of names apart.
  std::uint32_t Signature(std::string_view name) const {
    if (name.empty()) return 0;
    const auto byte = [&](char c) { return static_cast<std::uint32_t>(static_cast<unsigned char>(Upper(c))); };
    return static_cast<std::uint32_t>(name.size()) << 16 | byte(name.front()) << 8 | byte(name.back());
  }

 private:
  char Upper(char c) const { return upper_[static_cast<unsigned char>(c)]; }
  const std::array<char, 256>& upper_;
};

// The first item of each name within its owner (a section for keys, one owner for all sections), found in
// constant time. Names are spans of a text that the caller keeps and passes in.
class NameIndex {
 public:
  // Adds an item; returns the first item added with that name and owner (item itself when new).
  size_t Add(std::string_view text, Span name, size_t owner, size_t item, const NameFolding& folding) {
    if (2 * (entries_.size() + 1) > slots_.size()) Grow();
    const std::string_view spelled = text.substr(name.pos, name.len);
    const std::uint64_t hash = Mixed(folding.Hash(spelled), owner);
    size_t& slot = slots_[SlotOf(text, spelled, hash, owner, folding)];
    if (slot == kNone) {
      slot = entries_.size();
      entries_.push_back({hash, owner, name, item});
    }
    return entries_[slot].item;
  }

  std::optional<size_t> Find(std::string_view text, std::string_view name, size_t owner,
                             const NameFolding& folding) const {
    if (slots_.empty()) return std::nullopt;
    const size_t entry = slots_[SlotOf(text, name, Mixed(folding.Hash(name), owner), owner, folding)];
    return entry == kNone ? std::nullopt : std::optional<size_t>(entries_[entry].item);
  }

 private:
  static constexpr size_t kNone = SIZE_MAX;

  struct Entry {
    std::uint64_t hash = 0;
    size_t owner = 0;
    Span name;
    size_t item = 0;
  };

  // Spreads the owner into the low bits the table uses.
  static std::uint64_t Mixed(std::uint64_t hash, size_t owner) {
    std::uint64_t h = hash + owner * 0x9E3779B97F4A7C15ULL;
    h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ULL;
    return h ^ (h >> 29);
  }

  // The slot holding the name, or the empty slot where it would go; the table is never full.
  size_t SlotOf(std::string_view text, std::string_view name, std::uint64_t hash, size_t owner,
                const NameFolding& folding) const {
    const size_t mask = slots_.size() - 1;
    size_t slot = static_cast<size_t>(hash) & mask;
    for (; slots_[slot] != kNone; slot = (slot + 1) & mask) {
      const Entry& entry = entries_[slots_[slot]];
      if (entry.hash == hash && entry.owner == owner && folding.Same(text.substr(entry.name.pos, entry.name.len), name))
        break;
    }
    return slot;
  }

  // Doubles the table; the names it holds are distinct, so each goes to the first empty slot.
  void Grow() {
    std::vector<size_t> old(std::max<size_t>(16, 2 * slots_.size()), kNone);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const size_t entry : old) {
      if (entry == kNone) continue;
      size_t slot = static_cast<size_t>(entries_[entry].hash) & mask;
      while (slots_[slot] != kNone) slot = (slot + 1) & mask;
      slots_[slot] = entry;
    }
  }

  std::vector<Entry> entries_;  // one per name and owner
  std::vector<size_t> slots_;   // numbers of entries_, kNone when empty
};

struct Key {
  Span name;
  Span value;
  Line line;
  std::uint32_t signature = 0;  // of the name
  size_t first = 0;             // the first key of this name in its section (in keys_)
};

struct Section {
  Span name;
  Line lastFilled;       // the last non-blank line; a new key goes right after it
  size_t keysBegin = 0;  // the section's keys are keys_[keysBegin, keysEnd)
  size_t keysEnd = 0;
  bool indexed = false;  // its keys are in the key index; a section of few keys is searched instead
};

// Sections share one owner in the index; keys are owned by their section's number.
constexpr size_t kSectionOwner = SIZE_MAX;

// Up to this many keys a section's keys are compared with each other rather than indexed: cheaper for the
// handful of keys of a receipt line.
constexpr size_t kFewKeys = 16;

}  // namespace

// The text with an index of its sections and keys.
class IniDocument::Parse {
 public:
  explicit Parse(std::string text) : text_(std::move(text)) {
    for (size_t pos = 0; pos < text_.size();) {
      const Line line = LineAt(text_, pos);
      Interpret(line, SayingOf(text_, line));
      pos = line.next;
    }
    if (!sections_.empty()) SettleKeys(sections_.size() - 1);
  }

  const std::string& Text() const { return text_; }

  std::optional<std::string_view> Value(std::string_view section, std::string_view key) const {
    const Key* found = FindKey(section, key);
    if (found == nullptr) return std::nullopt;
    return ValueOf(*found);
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

  void VisitKeys(std::string_view sectionName, const IniReader::KeyVisitor& visit) const {
    const std::optional<size_t> section = FindSection(sectionName);
    if (!section) return;
    const Section& found = sections_[*section];
    for (size_t k = found.keysBegin; k < found.keysEnd; ++k) {
      const size_t first = keys_[k].first;
      visit(View(keys_[k].name), ValueOf(keys_[first]), first - found.keysBegin);
    }
  }

  // The lines read again as the parse read them: its sections and keys come in the same order.
  void VisitLines(const std::function<void(const IniLine&)>& visit) const {
    IniLine visited;
    size_t nextSection = 0;
    size_t nextKey = 0;
    for (size_t pos = 0; pos < text_.size(); pos = visited.Next) {
      const Line line = LineAt(text_, pos);
      const LineSaying saying = SayingOf(text_, line);
      if (saying.saying == Saying::Section) {
        const size_t section = nextSection++;
        visited.Section = View(sections_[section].name);
        visited.FirstOfItsName = FindSection(visited.Section) == section;
      }
      visited.Kind = KindOf(saying.saying, nextSection > 0);
      visited.Key = {};
      visited.Value = {};
      visited.UncutValueBytes = 0;
      if (visited.Kind == IniLineKind::Key) {
        const size_t k = nextKey++;
        const Key& key = keys_[k];
        if (key.first != k) visited.Kind = IniLineKind::RepeatedKey;
        visited.Key = View(key.name);
        visited.Value = ValueOf(key);
        visited.UncutValueBytes = Unquoted(View(key.value)).size();
      }
      ++visited.Number;
      visited.Begin = line.begin;
      visited.End = line.end;
      visited.Next = line.next;
      visited.Cut = line.cut;
      visit(visited);
    }
  }

  std::optional<KeyPlace> KeyLine(std::string_view section, std::string_view key) const {
    const Key* found = FindKey(section, key);
    if (found == nullptr) return std::nullopt;
    return KeyPlace{View(found->name), found->line.begin, found->line.next};
  }

  std::optional<SectionEnd> EndOfSection(std::string_view sectionName) const {
    const std::optional<size_t> section = FindSection(sectionName);
    if (!section) return std::nullopt;
    const Line& last = sections_[*section].lastFilled;
    return SectionEnd{last.next, last.HasLineEnd()};
  }

 private:
  static IniLineKind KindOf(Saying saying, bool inSection) {
    switch (saying) {
      case Saying::Nothing:
        return IniLineKind::Blank;
      case Saying::Section:
        return IniLineKind::Section;
      default:
        break;
    }
    if (!inSection) return IniLineKind::Outside;
    if (saying == Saying::Comment) return IniLineKind::Comment;
    return saying == Saying::NoKey ? IniLineKind::NoKey : IniLineKind::Key;
  }

  void Interpret(const Line& line, const LineSaying& saying) {
    if (saying.saying == Saying::Nothing) return;
    if (saying.saying == Saying::Section) return OpenSection(saying.name, line);
    if (sections_.empty()) return;  // lines before the first section belong to none
    sections_.back().lastFilled = line;
    if (saying.saying != Saying::Key) return;
    keys_.push_back({SpanOf(saying.name), SpanOf(saying.value), line, folding_.Signature(saying.name), keys_.size()});
    sections_.back().keysEnd = keys_.size();
  }

  void OpenSection(std::string_view name, const Line& line) {
    if (!sections_.empty()) SettleKeys(sections_.size() - 1);
    sections_.push_back({SpanOf(name), line, keys_.size(), keys_.size()});
    sectionIndex_.Add(text_, sections_.back().name, kSectionOwner, sections_.size() - 1, folding_);
  }

  // Points each key of the finished section at the first key of its name.
  void SettleKeys(size_t section) {
    Section& s = sections_[section];
    s.indexed = s.keysEnd - s.keysBegin > kFewKeys;
    std::uint64_t seen = 0;  // a bit per signature seen, so that a name met for the first time is not searched for
    for (size_t k = s.keysBegin; k < s.keysEnd; ++k) {
      Key& key = keys_[k];
      const std::uint64_t bit = std::uint64_t{1} << ((key.signature * 0x9E3779B9U) >> 26);
      if (s.indexed) {
        key.first = keyIndex_.Add(text_, key.name, section, k, folding_);
      } else if ((seen & bit) != 0) {
        key.first = FirstAmongFew(s.keysBegin, k, View(key.name), key.signature);
      }
      seen |= bit;
    }
  }

  // The first of keys_[from, to) named name, or to.
  size_t FirstAmongFew(size_t from, size_t to, std::string_view name, std::uint32_t signature) const {
    for (; from < to; ++from) {
      if (keys_[from].signature == signature && folding_.Same(View(keys_[from].name), name)) break;
    }
    return from;
  }

  std::optional<size_t> FindSection(std::string_view name) const {
    return sectionIndex_.Find(text_, name, kSectionOwner, folding_);
  }

  const Key* FindKeyIn(size_t section, std::string_view name) const {
    const Section& s = sections_[section];
    if (!s.indexed) {
      const size_t found = FirstAmongFew(s.keysBegin, s.keysEnd, name, folding_.Signature(name));
      return found < s.keysEnd ? &keys_[found] : nullptr;
    }
    const std::optional<size_t> found = keyIndex_.Find(text_, name, section, folding_);
    return found ? &keys_[*found] : nullptr;
  }

  const Key* FindKey(std::string_view section, std::string_view key) const {
    const std::optional<size_t> found = FindSection(section);
    return found ? FindKeyIn(*found, key) : nullptr;
  }

  std::string_view ValueOf(const Key& key) const { return Unquoted(View(key.value)).substr(0, kIniValueBytes); }

  Span SpanOf(std::string_view piece) const { return {static_cast<size_t>(piece.data() - text_.data()), piece.size()}; }
  std::string_view View(Span span) const { return std::string_view(text_).substr(span.pos, span.len); }

  std::string text_;
  NameFolding folding_;
  std::vector<Section> sections_;
  std::vector<Key> keys_;   // in file order, so each section's keys lie together
  NameIndex sectionIndex_;  // items are sections_
  NameIndex keyIndex_;      // items are keys_ of the indexed sections
};

IniDocument::IniDocument(std::string text) : parse_(std::make_unique<Parse>(std::move(text))) {}

IniDocument::~IniDocument() = default;
IniDocument::IniDocument(IniDocument&&) noexcept = default;
IniDocument& IniDocument::operator=(IniDocument&&) noexcept = default;

const std::string& IniDocument::Text() const { return parse_->Text(); }

std::string IniDocument::ReadValue(const std::string& section, const std::string& key, const std::string& def) const {
  const std::optional<std::string_view> value = parse_->Value(section, key);
  return value ? std::string(*value) : def;
}

std::vector<std::string> IniDocument::ReadSectionNames() const { return parse_->SectionNames(); }

std::vector<std::string> IniDocument::ReadKeyNames(const std::string& section) const {
  return parse_->KeyNames(section);
}

void IniDocument::VisitKeys(const std::string& section, const KeyVisitor& visit) const {
  parse_->VisitKeys(section, visit);
}

std::optional<std::string_view> IniDocument::Value(std::string_view section, std::string_view key) const {
  return parse_->Value(section, key);
}

void IniDocument::VisitLines(const std::function<void(const IniLine&)>& visit) const { parse_->VisitLines(visit); }

std::optional<IniDocument::KeyPlace> IniDocument::KeyLine(std::string_view section, std::string_view key) const {
  return parse_->KeyLine(section, key);
}

std::optional<IniDocument::SectionEnd> IniDocument::EndOfSection(std::string_view section) const {
  return parse_->EndOfSection(section);
}
