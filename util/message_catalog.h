// A compiled gettext catalog (the .mo format that msgfmt writes), read in place: the translation of a message, or of
// one of its plural forms, looked up by its original text.
#ifndef UTIL_MESSAGE_CATALOG_H
#define UTIL_MESSAGE_CATALOG_H

#include <cstdint>
#include <optional>
#include <string_view>

class MessageCatalog {
 public:
  // The catalog in these bytes, which must outlive it; a catalog of no messages when they are not a whole .mo file.
  explicit MessageCatalog(std::string_view bytes);

  // The translation of original; nothing when the catalog has none (or only an empty one), and for the empty text.
  std::optional<std::string_view> Find(std::string_view original) const;
  // Plural form `form` (0, 1, ...) of the message whose singular and plural originals are given; nothing when the
  // catalog has no such form.
  std::optional<std::string_view> FindPlural(std::string_view singular, std::string_view plural, unsigned form) const;

  // How many messages the catalog holds (its header, the entry of the empty original, counts too).
  std::uint32_t Size() const { return count_; }

 private:
  std::uint32_t Word(std::uint32_t at) const;  // the 32-bit word at a byte offset, in the file's byte order
  std::optional<std::string_view> Entry(std::uint32_t table, std::uint32_t index) const;
  std::optional<std::string_view> Lookup(std::string_view key) const;  // the whole translation, forms included

  std::string_view bytes_;
  bool swapped_ = false;  // written on a machine of the other byte order
  std::uint32_t count_ = 0;
  std::uint32_t originals_ = 0;
  std::uint32_t translations_ = 0;
};

#endif  // UTIL_MESSAGE_CATALOG_H
