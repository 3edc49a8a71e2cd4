#include "platform/sorted_text_list.h"

#include <gtest/gtest.h>

TEST(SortedTextList, KeepsOneEntryPerNameInOrderSpelledAsFirstAdded) {
  SortedTextList list;
  for (const char* name : {"POSITION2", "HEADER", "POSITION10", "position2", "POSITION1", "FOOTER"}) list.Add(name);
  EXPECT_EQ(list.Count(), 5u);
  std::vector<std::string> taken;
  while (const std::string* entry = list.LowerBound("")) {
    taken.push_back(*entry);
    list.Remove(*entry);
  }
  EXPECT_EQ(taken, (std::vector<std::string>{"FOOTER", "HEADER", "POSITION1", "POSITION10", "POSITION2"}));
}

TEST(SortedTextList, LowerBoundFindsWherePositionsStart) {
  SortedTextList list;
  for (const char* name : {"DRIVER TEST", "POSITION01", "FOOTER", "Position", "PARAGON"}) list.Add(name);
  ASSERT_NE(list.LowerBound("POSITION"), nullptr);
  EXPECT_EQ(*list.LowerBound("POSITION"), "Position");
  list.Remove("POSITION");
  EXPECT_EQ(*list.LowerBound("POSITION"), "POSITION01");
  list.Remove("position01");
  EXPECT_EQ(list.LowerBound("POSITION"), nullptr);
}
