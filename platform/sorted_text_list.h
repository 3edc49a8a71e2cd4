// A list of texts kept in ascending order by CompareNames, without entries that compare equal.
#ifndef PLATFORM_SORTED_TEXT_LIST_H
#define PLATFORM_SORTED_TEXT_LIST_H

#include <cstddef>
#include <set>
#include <string>

#include "platform/name_compare.h"

class SortedTextList {
 public:
  // Adds the text at its place; a text that compares equal to an entry already there is not added.
  void Add(const std::string& text);

  // Removes every entry.
  void Clear();

  // Number of entries.
  std::size_t Count() const;

  // The first entry that does not compare below key, or nullptr when every entry does.
  const std::string* LowerBound(const std::string& key) const;

  // Removes the entry equal (by the comparison) to text; nothing happens when there is none.
  void Remove(const std::string& text);

 private:
  struct Less {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareNames(a, b) < 0; }
  };
  std::set<std::string, Less> entries_;
};

#endif  // PLATFORM_SORTED_TEXT_LIST_H
