#include "platform/sorted_text_list.h"

void SortedTextList::Add(const std::string& text) { entries_.insert(text); }

void SortedTextList::Clear() { entries_.clear(); }

std::size_t SortedTextList::Count() const { return entries_.size(); }

const std::string* SortedTextList::LowerBound(const std::string& key) const {
  const auto it = entries_.lower_bound(key);
  return it == entries_.end() ? nullptr : &*it;
}

void SortedTextList::Remove(const std::string& text) {
  const auto it = entries_.find(text);
  if (it != entries_.end()) entries_.erase(it);
}
