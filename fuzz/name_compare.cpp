// CompareNames over the names of the input (one a line): a total order in which two names are equal exactly
// when they are the same text with letter case ignored, a name comes before every longer name it begins, and
// letter case never changes an outcome. SortedTextList keeps one entry per equal name and finds it again.
#include "platform/name_compare.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/sorted_text_list.h"

namespace {

using fuzz::Check;

// Each ordered triple of names is compared, so the work grows with the cube of this number: four
// names give 64 triples.
constexpr std::size_t kMaxNames = 4;
constexpr std::size_t kMaxInputBytes = 1024;

// Reduces a comparison result to -1, 0 or 1, so that two results can be compared by direction
// without relying on their size.
int Sign(int value) { return (value > 0) - (value < 0); }

std::vector<std::string> NamesOf(std::string_view input) {
  std::vector<std::string> names;
  // The <= lets an empty last line count as a name: "a\n" gives "a" and "", and an empty input
  // gives one empty name. Lines after the fourth are ignored.
  for (std::size_t start = 0; start <= input.size() && names.size() < kMaxNames;) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    names.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

void CheckPair(const std::string& a, const std::string& b) {
  const int ab = Sign(CompareNames(a, b));
  Check(ab == -Sign(CompareNames(b, a)), "the order is antisymmetric");
  Check((ab == 0) == (fuzz::Folded(a) == fuzz::Folded(b)), "equal exactly when equal with letter case ignored");
  Check(ab == Sign(CompareNames(fuzz::Folded(a), b)), "letter case never changes the outcome");
  // With b empty, a + b is a itself and would compare equal, so that case is skipped.
  if (!b.empty()) Check(CompareNames(a, a + b) < 0, "a name comes before the longer names it begins");
}

void CheckTriple(const std::string& a, const std::string& b, const std::string& c) {
  const int ab = Sign(CompareNames(a, b));
  const int bc = Sign(CompareNames(b, c));
  // Nothing follows for a and c when the two signs are opposite, as with a < b and b > c, so that
  // case goes unchecked.
  if (ab == bc || bc == 0) Check(Sign(CompareNames(a, c)) == ab, "the order is transitive");
  if (ab == 0) Check(Sign(CompareNames(a, c)) == bc, "the order is transitive");
}

// Counts by folded text and not through CompareNames, which gives CheckSortedList an expected
// count independent of the order under test.
std::size_t DistinctNames(const std::vector<std::string>& names) {
  std::vector<std::string> folded;
  for (const std::string& name : names) {
    const std::string f = fuzz::Folded(name);
    if (std::find(folded.begin(), folded.end(), f) == folded.end()) folded.push_back(f);
  }
  return folded.size();
}

void CheckSortedList(const std::vector<std::string>& names) {
  SortedTextList list;
  for (const std::string& name : names) {
    list.Add(name);
    // The folded spelling must not make a second entry: "a" and "A" lead to four calls of Add and
    // one entry.
    list.Add(fuzz::Folded(name));
  }
  Check(list.Count() == DistinctNames(names), "the list keeps one entry per name");
  for (const std::string& name : names) {
    // The entry found may be spelled in another letter case, hence SameName and not ==.
    const std::string* found = list.LowerBound(name);
    Check(found != nullptr && SameName(*found, name), "the list finds every name it holds");
  }
  for (const std::string& name : names) {
    const std::size_t before = list.Count();
    list.Remove(name);
    const std::string* next = list.LowerBound(name);
    Check(next == nullptr || CompareNames(*next, name) > 0, "a removed name is gone, the rest stay in order");
    // A name repeated in the input is already gone at its second turn, so the count may stay.
    // Adding 1 on the left avoids before - 1, which would wrap around at zero.
    Check(list.Count() + 1 >= before && list.Count() <= before, "a removal takes at most one entry");
  }
  Check(list.Count() == 0, "removing every name empties the list");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInputBytes) return 0;
  const std::vector<std::string> names = NamesOf(fuzz::TextOf(data, size));
  for (const std::string& a : names) {
    Check(CompareNames(a, a) == 0, "every name equals itself");
    for (const std::string& b : names) {
      CheckPair(a, b);
      for (const std::string& c : names) CheckTriple(a, b, c);
    }
  }
  CheckSortedList(names);
  return 0;
}
