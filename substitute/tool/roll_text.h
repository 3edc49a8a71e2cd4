// Pieces of the virtual printer's paper roll, as the tool shows them.
#ifndef SUBSTITUTE_TOOL_ROLL_TEXT_H
#define SUBSTITUTE_TOOL_ROLL_TEXT_H

#include <string>

namespace sim {

// The last receipt on the roll, from its opening rule line to the end of the roll; "" when it holds none.
std::string LastReceipt(const std::string& roll);

}  // namespace sim

#endif  // SUBSTITUTE_TOOL_ROLL_TEXT_H
