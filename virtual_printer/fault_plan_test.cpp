/*
 * Checks the counting and the choice of faults on a FaultPlan alone, with no printer or journal
 * involved.
 */
#include "virtual_printer/fault_plan.h"

#include <gtest/gtest.h>

namespace virtual_printer {
namespace {

// The forced result OnCall hands back for each of n calls of entry, 0 where no fault applies.
std::vector<int> ResultsOfCalls(FaultPlan& plan, std::string_view entry, int n) {
  std::vector<int> results;
  for (int i = 0; i < n; ++i) {
    const std::optional<Fault> fault = plan.OnCall(entry);
    // An optional result is read only if both the fault and its result are there.
    results.push_back(fault && fault->result ? *fault->result : 0);
  }
  return results;
}

TEST(FaultPlan, CallNumbersCountPerEntryPoint) {
  FaultPlan plan;
  plan.Add({.entry = "LBTRSLN", .call = 2, .result = -25});
  // Three calls of another name must not use up the count for LBTRSLN.
  EXPECT_EQ(ResultsOfCalls(plan, "LBTRSHDR", 3), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(ResultsOfCalls(plan, "LBTRSLN", 3), (std::vector<int>{0, -25, 0}));
  // The name is compared as a whole, so the fault for LBTRSLN does not catch O_LBTRSLN.
  EXPECT_EQ(ResultsOfCalls(plan, "O_LBTRSLN", 2), (std::vector<int>{0, 0}));
  EXPECT_EQ(plan.Calls("LBTRSHDR"), 3u);
  EXPECT_EQ(plan.Calls("LBTRSLN"), 3u);
  EXPECT_EQ(plan.Calls("LBERNRQ"), 0u);
}

TEST(FaultPlan, EveryCallFaultYieldsToOneNamingTheCall) {
  FaultPlan plan;
  plan.Add({.entry = "GetStatus_Printer", .call = 0, .result = -20});
  plan.Add({.entry = "GetStatus_Printer", .call = 3, .result = -10});
  // A second fault for call 3, which must lose to the -10 added before it.
  plan.Add({.entry = "GetStatus_Printer", .call = 3, .result = -1});
  EXPECT_EQ(ResultsOfCalls(plan, "GetStatus_Printer", 4), (std::vector<int>{-20, -20, -10, -20}));
}

TEST(FaultPlan, KnowsTheLibrarysEntryPoints) {
  for (std::string_view name : kLibraryEntryPoints) EXPECT_TRUE(IsEntryPoint(name)) << name;
  // Near misses in case, a trailing space and a shortened name must all fail.
  for (std::string_view name : {"", "lbtrsln", "LBTRSLN ", "Port_open", "LBTREXIT"}) {
    EXPECT_FALSE(IsEntryPoint(name)) << name;
  }
}

}  // namespace
}  // namespace virtual_printer
