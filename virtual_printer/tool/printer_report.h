// The state of a port's virtual printer as a person reads it.
#ifndef VIRTUAL_PRINTER_TOOL_PRINTER_REPORT_H
#define VIRTUAL_PRINTER_TOOL_PRINTER_REPORT_H

#include <string>

#include "virtual_printer/virtual_printer.h"

namespace virtual_printer {

// The printer on the port: status bytes, open transaction, receipt counters, last error number, wire time, how a
// cancel with no receipt open is answered, the rate table with the fiscal sales per rate and their sum, and the armed
// faults (the faults file's text, one script directive a line).
std::string PrinterReport(const std::string& port, const VirtualPrinter& printer, const std::string& armedFaults);

}  // namespace virtual_printer

#endif  // VIRTUAL_PRINTER_TOOL_PRINTER_REPORT_H
