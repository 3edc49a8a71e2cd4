// Failure switches laid over the virtual printer: per entry point and call number, a forced result,
// a printer error number and/or a timeout that calls the driver's timeout callback, an answer lost after the
// printer carried the command out, or the death of the calling process.
#ifndef VIRTUAL_PRINTER_FAULT_PLAN_H
#define VIRTUAL_PRINTER_FAULT_PLAN_H

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library_entry_points.h"  // made by the build from tools/library-entry-points.txt

namespace virtual_printer {

// True for one of the library's entry point names (kLibraryEntryPoints).
bool IsEntryPoint(std::string_view name);

struct Fault {
  std::string entry{};                         // entry point name, e.g. "LBTRSLN"
  unsigned call = 0;                           // 1 = its first call in this process; 0 = every call
  std::optional<int> result{};                 // forced result: the printer is not consulted
  std::optional<unsigned char> errorNumber{};  // the printer's error number after the call
  std::optional<unsigned char> storedByte{};   // LBERNRQ only: the byte it hands back
  bool timeout = false;                        // call the timeout callback; -20 unless result is set (with
                                               // lostAnswer: the printer carries the command out all the same)
  bool kill = false;                           // the process dies as the call comes in, as if killed
  std::optional<int> lostAnswer{};             // the printer carries the command out, but its answer is lost:
                                               // the caller gets this code (as if no answer came in time)
};

class FaultPlan {
 public:
  // Arms a fault; earlier faults win over later ones for the same call.
  void Add(Fault fault);
  // Counts a call of entry and returns the fault for it: one naming this call number, else an every-call one.
  std::optional<Fault> OnCall(std::string_view entry);
  // How many calls of entry OnCall has counted.
  unsigned Calls(std::string_view entry) const;
  // The armed faults, in the order they were added.
  const std::vector<Fault>& Faults() const { return faults_; }
  // The printer's error number after a forced failure that names none; nothing leaves it as it was.
  std::optional<unsigned char> ForcedFailureErrorNumber;

 private:
  std::vector<Fault> faults_;
  std::map<std::string, unsigned, std::less<>> calls_;
};

}  // namespace virtual_printer

#endif  // VIRTUAL_PRINTER_FAULT_PLAN_H
