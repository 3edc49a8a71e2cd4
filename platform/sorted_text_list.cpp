#include "platform/sorted_text_list.h"

#include "platform/name_compare.h"

// Texts mostly come in order (sections as a host writes them), so the end is tried first.
void SortedTextList::Add(const std::string& text) { entries_.try_emplace(entries_.end(), NameSortKey(text), text); }

void SortedTextList::Clear() { entries_.clear(); }

std::size_t SortedTextList::Count() const { return entries_.size(); }

const std::string* SortedTextList::LowerBound(const std::string& key) const {
  const auto it = entries_.lower_bound(NameSortKey(key));
  return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> SortedTextList::From(const std::string& key) const {
  std::vector<std::string> texts;
  for (auto it = entries_.lower_bound(NameSortKey(key)); it != entries_.end(); ++it) texts.push_back(it->second);
  return texts;
}

void SortedTextList::Remove(const std::string& text) { entries_.erase(NameSortKey(text)); }
