// The state of a port's virtual printer as a person reads it.
#ifndef SUBSTITUTE_TOOL_PRINTER_REPORT_H
#define SUBSTITUTE_TOOL_PRINTER_REPORT_H

#include <string>

#include "substitute/virtual_printer.h"

namespace sim {

// The printer on the port: status bytes, open transaction, receipt counters, last error number, wire time,
// the rate table with the fiscal sales per rate and their sum, and the armed faults (the faults file's text,
// one script directive a line).
std::string PrinterReport(const std::string& port, const VirtualPrinter& printer, const std::string& armedFaults);

}  // namespace sim

#endif  // SUBSTITUTE_TOOL_PRINTER_REPORT_H
