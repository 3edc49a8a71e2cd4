// A list of texts kept in ascending order by CompareNames, without entries that compare equal. Each text is
// weighed once, when it is added.
#ifndef PLATFORM_SORTED_TEXT_LIST_H
#define PLATFORM_SORTED_TEXT_LIST_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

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

  // The entries that do not compare below key, in order.
  std::vector<std::string> From(const std::string& key) const;

  // Removes the entry equal (by the comparison) to text; nothing happens when there is none.
  void Remove(const std::string& text);

 private:
  std::map<std::string, std::string> entries_;  // by NameSortKey of the text
};

#endif  // PLATFORM_SORTED_TEXT_LIST_H
