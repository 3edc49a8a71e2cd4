// Pieces of the virtual printer's paper roll, as the tool shows them.
#ifndef VIRTUAL_PRINTER_TOOL_ROLL_TEXT_H
#define VIRTUAL_PRINTER_TOOL_ROLL_TEXT_H

#include <string>

namespace virtual_printer {

// The last receipt on the roll, from its opening rule line to the end of the roll; "" when it holds none.
std::string LastReceipt(const std::string& roll);

}  // namespace virtual_printer

#endif  // VIRTUAL_PRINTER_TOOL_ROLL_TEXT_H
