#include "util/message_catalog.h"

#include <string>

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
constexpr std::size_t kHeaderBytes = 28;  // magic, revision, count, originals, translations, hash size, hash

std::uint32_t Swapped(std::uint32_t word) {
  return (word >> 24) | ((word >> 8) & 0xff00) | ((word << 8) & 0xff0000) | (word << 24);
}

}  // namespace

MessageCatalog::MessageCatalog(std::string_view bytes) : bytes_(bytes) {
  if (bytes_.size() < kHeaderBytes) return;
  const std::uint32_t magic = Word(0);
  if (magic != kMagic && magic != kSwappedMagic) return;
  swapped_ = magic == kSwappedMagic;
  const std::uint32_t count = Word(8);
  const std::uint32_t originals = Word(12);
  const std::uint32_t translations = Word(16);
  const std::uint64_t tables = std::uint64_t{count} * 8;
  if (originals + tables > bytes_.size() || translations + tables > bytes_.size()) return;
  count_ = count;
  originals_ = originals;
  translations_ = translations;
}

std::uint32_t MessageCatalog::Word(std::uint32_t at) const {
  std::uint32_t value = 0;
  for (std::uint32_t i = 4; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes_[at + i]);
  return swapped_ ? Swapped(value) : value;
}

std::optional<std::string_view> MessageCatalog::Entry(std::uint32_t table, std::uint32_t index) const {
  const std::uint32_t at = table + index * 8;
  const std::uint32_t length = Word(at);
  const std::uint32_t offset = Word(at + 4);
  if (std::uint64_t{offset} + length >= bytes_.size()) return std::nullopt;  // each text ends with a NUL
  return bytes_.substr(offset, length);
}

// The originals are sorted as bytes, so the key is found by bisection.
std::optional<std::string_view> MessageCatalog::Lookup(std::string_view key) const {
  std::uint32_t low = 0;
  std::uint32_t high = count_;
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    const std::optional<std::string_view> original = Entry(originals_, middle);
    if (!original) return std::nullopt;
    const int order = original->compare(key);
    if (order == 0) return Entry(translations_, middle);
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> MessageCatalog::Find(std::string_view original) const {
  if (original.empty()) return std::nullopt;  // the entry of the empty original is the catalog's header
  const std::optional<std::string_view> translation = Lookup(original);
  if (!translation || translation->empty()) return std::nullopt;
  return translation->substr(0, translation->find('\0'));
}

std::optional<std::string_view> MessageCatalog::FindPlural(std::string_view singular, std::string_view plural,
                                                           unsigned form) const {
  std::string key(singular);
  key += '\0';
  key += plural;
  std::optional<std::string_view> forms = Lookup(key);
  if (!forms) return std::nullopt;
  for (unsigned i = 0; i < form; ++i) {
    const std::size_t end = forms->find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    forms = forms->substr(end + 1);
  }
  const std::string_view text = forms->substr(0, forms->find('\0'));
  if (text.empty()) return std::nullopt;
  return text;
}
