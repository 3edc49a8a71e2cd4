#include "platform/name_compare.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/cp1250.h"

namespace {

// Accents, in the order that breaks a tie between letters sharing one base letter.
enum Mark : std::uint8_t {
  kPlain,
  kAcute,
  kCircumflex,
  kBreve,
  kDiaeresis,
  kRing,
  kDoubleAcute,
  kCaron,
  kCedilla,
  kStroke,
  kSharp,
};

// Primary weights come in bands so that each class can be numbered independently of the others.
constexpr std::uint16_t kBlankWeight = 1;
constexpr std::uint16_t kFirstSymbolWeight = 0x100;
constexpr std::uint16_t kFirstDigitWeight = 0x200;
constexpr std::uint16_t kFirstLetterWeight = 0x300;

// Upper-case letters in Polish alphabet order, each with a primary weight of its own.
// The literal is split after every escape so that a following letter is not read as a hex digit.
constexpr std::string_view kAlphabet =
    "A\xA5"        // Ą
    "BC\xC6"       // Ć
    "DE\xCA"       // Ę
    "FGHIJKL\xA3"  // Ł
    "MN\xD1"       // Ń
    "O\xD3"        // Ó
    "PQRS\x8C"     // Ś
    "TUVWXYZ\x8F"  // Ź
    "\xAF";        // Ż

// Other accented upper-case letters: they share the primary weight of their base letter.
struct Accented {
  unsigned char letter;
  char base;
  Mark mark;
};

constexpr std::array<Accented, 31> kAccented = {{
    {0xC1, 'A', kAcute},        // Á
    {0xC2, 'A', kCircumflex},   // Â
    {0xC3, 'A', kBreve},        // Ă
    {0xC4, 'A', kDiaeresis},    // Ä
    {0xC7, 'C', kCedilla},      // Ç
    {0xC8, 'C', kCaron},        // Č
    {0xCF, 'D', kCaron},        // Ď
    {0xD0, 'D', kStroke},       // Đ
    {0xC9, 'E', kAcute},        // É
    {0xCB, 'E', kDiaeresis},    // Ë
    {0xCC, 'E', kCaron},        // Ě
    {0xCD, 'I', kAcute},        // Í
    {0xCE, 'I', kCircumflex},   // Î
    {0xC5, 'L', kAcute},        // Ĺ
    {0xBC, 'L', kCaron},        // Ľ
    {0xD2, 'N', kCaron},        // Ň
    {0xD4, 'O', kCircumflex},   // Ô
    {0xD5, 'O', kDoubleAcute},  // Ő
    {0xD6, 'O', kDiaeresis},    // Ö
    {0xC0, 'R', kAcute},        // Ŕ
    {0xD8, 'R', kCaron},        // Ř
    {0x8A, 'S', kCaron},        // Š
    {0xAA, 'S', kCedilla},      // Ş
    {0x8D, 'T', kCaron},        // Ť
    {0xDE, 'T', kCedilla},      // Ţ
    {0xDA, 'U', kAcute},        // Ú
    {0xD9, 'U', kRing},         // Ů
    {0xDB, 'U', kDoubleAcute},  // Ű
    {0xDC, 'U', kDiaeresis},    // Ü
    {0xDD, 'Y', kAcute},        // Ý
    {0x8E, 'Z', kCaron},        // Ž
}};

// ß has no capital in the code page; it sorts as "ss", told apart from it only by its accent weight.
constexpr unsigned char kSharpS = 0xDF;

// Printable ASCII symbols in the order they sort in, after the control bytes.
constexpr std::string_view kAsciiSymbols = "!\"#$%&()*,./:;?@[\\]^_`{|}~+<=>";

// How one byte sorts. width is how many characters it stands for: 0 for the hyphen and apostrophe,
// which only break ties, 2 for ß. rank is the primary weight's place among all primary weights, from 1,
// so that a sort key spends one byte on it.
struct Weight {
  std::uint16_t primary = 0;
  std::uint8_t mark = kPlain;
  std::uint8_t width = 0;
  std::uint8_t rank = 0;
};

using Table = std::array<Weight, 256>;

constexpr unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

constexpr bool IsControl(unsigned b) { return b < 0x20 || b == 0x7F; }

constexpr Weight Plain(unsigned weight) { return {static_cast<std::uint16_t>(weight), kPlain, 1}; }

// Weights of the upper-case letters; every other entry is left empty.
constexpr Table UpperCaseLetters() {
  Table upper{};
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    upper[Byte(kAlphabet[i])] = Plain(kFirstLetterWeight + static_cast<unsigned>(i));
  }
  for (const Accented& a : kAccented) upper[a.letter] = {upper[Byte(a.base)].primary, a.mark, 1};
  upper[kSharpS] = {upper['S'].primary, kSharp, 2};
  return upper;
}

// Gives every byte not yet weighted a symbol weight, in the fixed symbol order.
void AddSymbols(Table& table) {
  unsigned next = kFirstSymbolWeight;
  for (unsigned b = 0; b < 0x80; ++b) {
    if (IsControl(b)) table[b] = Plain(next++);
  }
  for (char c : kAsciiSymbols) table[Byte(c)] = Plain(next++);
  for (unsigned b = 0x80; b < table.size(); ++b) {
    if (table[b].width == 0) table[b] = Plain(next++);
  }
}

// Numbers the distinct primary weights in their order. The two cases of a letter share one weight, so there
// are fewer than 255 of them and each rank fits a byte.
void AddRanks(Table& table) {
  std::vector<std::uint16_t> primaries;
  for (const Weight& w : table) {
    if (w.width > 0) primaries.push_back(w.primary);
  }
  std::sort(primaries.begin(), primaries.end());
  primaries.erase(std::unique(primaries.begin(), primaries.end()), primaries.end());
  for (Weight& w : table) {
    const auto place = std::lower_bound(primaries.begin(), primaries.end(), w.primary) - primaries.begin();
    if (w.width > 0) w.rank = static_cast<std::uint8_t>(place + 1);
  }
}

// Case folding goes through Cp1250Upper, which lives in another unit, so the table is built once at
// first use rather than at compile time.
Table BuildTable() {
  constexpr Table kUpper = UpperCaseLetters();
  Table table{};
  for (unsigned b = 0; b < table.size(); ++b) table[b] = kUpper[Cp1250Upper(static_cast<unsigned char>(b))];
  table[' '] = Plain(kBlankWeight);
  for (unsigned d = 0; d < 10; ++d) table['0' + d] = Plain(kFirstDigitWeight + d);
  AddSymbols(table);
  AddRanks(table);
  return table;
}

const Table& Weights() {
  static const Table table = BuildTable();
  return table;
}

const std::array<unsigned char, 256>& UpperOfByte() {
  static const std::array<unsigned char, 256> upper = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned b = 0; b < table.size(); ++b) table[b] = Cp1250Upper(static_cast<unsigned char>(b));
    return table;
  }();
  return upper;
}

int Sign(bool less) { return less ? -1 : 1; }

// Walks the characters of a name that count at the primary level, yielding ß twice.
class Cursor {
 public:
  Cursor(std::string_view text, const Table& table) : text_(text), table_(table) {}

  // Moves to the next counted character; false once the name is used up.
  bool Next() {
    if (repeats_ > 0) {
      --repeats_;
      return true;
    }
    while (pos_ < text_.size()) {
      current_ = table_[Byte(text_[pos_++])];
      if (current_.width > 0) {
        repeats_ = current_.width - 1;
        return true;
      }
    }
    return false;
  }

  const Weight& Current() const { return current_; }

 private:
  std::string_view text_;
  const Table& table_;
  std::size_t pos_ = 0;
  int repeats_ = 0;
  Weight current_;
};

// One pass settles both levels: the first accent difference is held back until the primary
// weights have all been found equal.
int CompareWeights(std::string_view a, std::string_view b, const Table& table) {
  Cursor x(a, table);
  Cursor y(b, table);
  int accents = 0;
  for (;;) {
    const bool more_a = x.Next();
    const bool more_b = y.Next();
    if (!more_a || !more_b) return more_a == more_b ? accents : Sign(!more_a);
    const Weight& wa = x.Current();
    const Weight& wb = y.Current();
    if (wa.primary != wb.primary) return Sign(wa.primary < wb.primary);
    if (accents == 0 && wa.mark != wb.mark) accents = Sign(wa.mark < wb.mark);
  }
}

std::size_t NextIgnored(std::string_view s, std::size_t from, const Table& table) {
  while (from < s.size() && table[Byte(s[from])].width > 0) ++from;
  return from;
}

// Compares the (position, byte) lists of the ignored characters, so a name without them comes first
// and the outcome is still a lexicographic order on a key of each name.
int CompareIgnored(std::string_view a, std::string_view b, const Table& table) {
  std::size_t i = 0;
  std::size_t j = 0;
  for (;; ++i, ++j) {
    i = NextIgnored(a, i, table);
    j = NextIgnored(b, j, table);
    const bool more_a = i < a.size();
    const bool more_b = j < b.size();
    if (!more_a || !more_b) return more_a == more_b ? 0 : Sign(!more_a);
    if (i != j) return Sign(i < j);
    if (a[i] != b[j]) return Sign(Byte(a[i]) < Byte(b[j]));
  }
}

// Sort keys hold the three levels of the comparison one after the other, each level ended by this byte,
// which sorts below every byte a level is made of.
constexpr char kLevelEnd = '\0';

// The accent level: one byte per counted character (its mark + 1, above kLevelEnd). Only ties between equal
// primary levels reach it, so both sides have the same length there and the plain marks at its end can go.
void AppendMarks(std::string& key, std::string_view name, const Table& table) {
  for (char c : name) {
    const Weight& w = table[Byte(c)];
    key.append(w.width, static_cast<char>(w.mark + 1));
  }
  while (key.back() == static_cast<char>(kPlain + 1)) key.pop_back();
}

// A position as a byte count (at least 1, above kLevelEnd) and its bytes, most significant first, so that
// a larger position gives a larger key.
void AppendPosition(std::string& key, std::size_t position) {
  int bytes = 1;
  while (bytes < static_cast<int>(sizeof position) && (position >> (8 * bytes)) != 0) ++bytes;
  key += static_cast<char>(bytes);
  for (int i = bytes - 1; i >= 0; --i) key += static_cast<char>((position >> (8 * i)) & 0xFF);
}

// The tie-break level: each ignored character's position and byte, as CompareIgnored orders them.
void AppendIgnored(std::string& key, std::string_view name, const Table& table) {
  key += kLevelEnd;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (table[Byte(name[i])].width > 0) continue;
    AppendPosition(key, i);
    key += name[i];
  }
}

// The key of a name with accents or ignored characters (see NameSortKey).
std::string WeighedKey(std::string_view name, const Table& table) {
  std::size_t primaries = 0;
  bool marked = false;
  bool ignored = false;
  for (char c : name) {
    const Weight& w = table[Byte(c)];
    primaries += w.width;
    marked = marked || w.mark != kPlain;
    ignored = ignored || w.width == 0;
  }
  std::string key(primaries + 1, kLevelEnd);
  char* out = key.data();
  for (char c : name) {
    const Weight& w = table[Byte(c)];
    for (int i = 0; i < w.width; ++i) *out++ = static_cast<char>(w.rank);
  }
  if (marked) AppendMarks(key, name, table);
  if (ignored) AppendIgnored(key, name, table);
  return key;
}

}  // namespace

int CompareNames(std::string_view a, std::string_view b) {
  const Table& table = Weights();
  const int by_weights = CompareWeights(a, b, table);
  return by_weights != 0 ? by_weights : CompareIgnored(a, b, table);
}

// Two names compare equal only when they are byte for byte the same but for letter case (every byte counts at
// some level, and only the cases of one letter weigh the same), so no weighing is needed.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const std::array<unsigned char, 256>& upper = UpperOfByte();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && upper[Byte(a[i])] != upper[Byte(b[i])]) return false;
  }
  return true;
}

// The primary level is ended by kLevelEnd; the accent and tie-break levels follow only when a name has
// accents or ignored characters: a name without them is the beginning of any name that differs only by them,
// and so sorts first, as the comparison puts it. Most names are plain, one rank byte per byte.
std::string NameSortKey(std::string_view name) {
  const Table& table = Weights();
  std::string key(name.size() + 1, kLevelEnd);
  for (std::size_t i = 0; i < name.size(); ++i) {
    const Weight& w = table[Byte(name[i])];
    if (w.width != 1 || w.mark != kPlain) return WeighedKey(name, table);
    key[i] = static_cast<char>(w.rank);
  }
  return key;
}
