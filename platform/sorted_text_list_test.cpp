/*
 * Checks the list against the name comparison it is built on. Small hand-made lists show which
 * spelling survives and where a lookup lands, and a large shuffled one is compared with a plain
 * linear model.
 */
#include "platform/sorted_text_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/name_compare.h"

TEST(SortedTextList, KeepsOneEntryPerNameInOrderSpelledAsFirstAdded) {
  SortedTextList list;
  for (const char* name : {"POSITION2", "HEADER", "POSITION10", "position2", "POSITION1", "FOOTER"}) list.Add(name);
  // Six names go in, but position2 compares equal to POSITION2 and is dropped.
  EXPECT_EQ(list.Count(), 5u);
  std::vector<std::string> taken;
  // Taking the first entry and removing it until nothing is left visits the entries in order.
  while (const std::string* entry = list.LowerBound("")) {
    taken.push_back(*entry);
    list.Remove(*entry);
  }
  // The order goes by characters, not by number, so POSITION10 stands before POSITION2.
  EXPECT_EQ(taken, (std::vector<std::string>{"FOOTER", "HEADER", "POSITION1", "POSITION10", "POSITION2"}));
}

TEST(SortedTextList, LowerBoundFindsWherePositionsStart) {
  SortedTextList list;
  for (const char* name : {"DRIVER TEST", "POSITION01", "FOOTER", "Position", "PARAGON"}) list.Add(name);
  ASSERT_NE(list.LowerBound("POSITION"), nullptr);
  // Case does not count, so Position is an exact match and comes before the longer POSITION01.
  EXPECT_EQ(*list.LowerBound("POSITION"), "Position");
  list.Remove("POSITION");
  EXPECT_EQ(*list.LowerBound("POSITION"), "POSITION01");
  list.Remove("position01");
  EXPECT_EQ(list.LowerBound("POSITION"), nullptr);
}

// Sections come in any order; the list must give them back as the comparison sorts them, one per name, spelled
// as first added.
TEST(SortedTextList, EntriesFromAKeyFollowTheComparisonWhateverTheOrderOfAdding) {
  std::vector<std::string> names = {"HEADER", "FOOTER", "DRIVER TEST", "Position5", "POSITION", "P", "Q"};
  for (int i = 1; i <= 300; ++i) {
    const std::string number = std::to_string(i);
    // Padded to three digits: 7 gives POSITION007, which differs from the unpadded position7
    // below. From 105 on the two forms have the same digits, so position105 and POSITION105 are
    // one name, and the shuffle decides which spelling is added first.
    names.push_back("POSITION" + std::string(3 - number.size(), '0') + number);
    if (i % 7 == 0) names.push_back("position" + number);
    if (i % 11 == 0) names.push_back("POSITION-" + number);
  }
  std::shuffle(names.begin(), names.end(),
               std::mt19937(7));  // NOLINT(cert-msc32-c,cert-msc51-cpp): same order each run
  SortedTextList list;
  for (const std::string& name : names) list.Add(name);

  std::vector<std::string> expected;
  for (const std::string& name : names) {
    const bool seen =
        std::any_of(expected.begin(), expected.end(), [&](const std::string& e) { return SameName(e, name); });
    // Names are taken in the order they were added, so the model keeps the first spelling too.
    if (!seen && CompareNames(name, "POSITION") >= 0) expected.push_back(name);
  }
  std::stable_sort(expected.begin(), expected.end(),
                   [](const std::string& a, const std::string& b) { return CompareNames(a, b) < 0; });
  EXPECT_EQ(list.From("position"), expected);
  ASSERT_NE(list.LowerBound("POSITION"), nullptr);
  EXPECT_EQ(*list.LowerBound("POSITION"), expected.front());
  EXPECT_TRUE(list.From("zzz").empty());
}
