#include "virtual_printer/tool/roll_text.h"

namespace virtual_printer {
namespace {

// A receipt opens with a rule line and the fiscal header; a rule line alone also closes one, and an item
// name may itself be a rule, so the header is what tells where a receipt begins.
const std::string kReceiptStart = std::string(40, '-') + "\nPARAGON FISKALNY";

}  // namespace

std::string LastReceipt(const std::string& roll) {
  for (size_t end = roll.size(); end > 0;) {
    const size_t start = roll.rfind(kReceiptStart, end - 1);
    if (start == std::string::npos) return {};
    if (start == 0 || roll[start - 1] == '\n') return roll.substr(start);
    end = start;
  }
  return {};
}

}  // namespace virtual_printer
