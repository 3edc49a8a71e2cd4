/*
 * Picks the armed fault for an entry point call by counting calls per name, then looking for that
 * number and after it for 0, the mark for every call.
 */
#include "virtual_printer/fault_plan.h"

#include <algorithm>

namespace virtual_printer {

bool IsEntryPoint(std::string_view name) {
  return std::find(kLibraryEntryPoints.begin(), kLibraryEntryPoints.end(), name) != kLibraryEntryPoints.end();
}

void FaultPlan::Add(Fault fault) { faults_.push_back(std::move(fault)); }

std::optional<Fault> FaultPlan::OnCall(std::string_view entry) {
  auto counter = calls_.find(entry);
  // The counter starts at 0 and is raised before use, so the first call is number 1 and never
  // matches the 0 of an every-call fault.
  if (counter == calls_.end()) counter = calls_.emplace(std::string(entry), 0).first;
  const unsigned call = ++counter->second;
  const auto naming = [&](unsigned number) {
    return std::find_if(faults_.begin(), faults_.end(),
                        [&](const Fault& fault) { return fault.entry == entry && fault.call == number; });
  };
  if (auto exact = naming(call); exact != faults_.end()) return *exact;
  if (auto every = naming(0); every != faults_.end()) return *every;
  return std::nullopt;
}

unsigned FaultPlan::Calls(std::string_view entry) const {
  const auto counter = calls_.find(entry);
  return counter == calls_.end() ? 0 : counter->second;
}

}  // namespace virtual_printer
