// The script that configures the virtual printer and its faults from outside the process.
//
// One directive per line; blank lines and lines starting with # are ignored. The printer:
//   printer-status B0 B1 B2          (B0 0 = off-line; B1 non-zero = no paper; B2 non-zero = mechanism fault)
//   cash-status B0 B1 B2 B3          (B2 non-zero = a transaction is open)
//   rates A B C D E F G              (NULL = no rate, "" = empty text, **.** = not defined, 100.00 = tax-exempt)
//   old-rate-count N                 (how many rates the old command set reports, at most 6 are filled)
//   error-number N                   (the printer's error number; also the one a forced failure leaves)
//   last-error N                     (the printer's error number only)
//   receipt-open yes|no              (a receipt left open, without lines)
//   next-receipt N                   sales A B C D E F G (hundredths)      receipts COMPLETED CANCELLED
//   wire-time on|off                 (each command takes its frame's time at 9600 baud)
//   cancel-when-closed ok|refuse     (a cancel with no receipt open: answered 0, or refused with error 29)
// Faults, by entry point name and call number within the process (0 = every call):
//   fail ENTRY CALL RESULT [ERRNO]   (LBERNRQ: ERRNO is the byte it hands back)
//   timeout ENTRY CALL [RESULT]      (the timeout callback is called; RESULT defaults to -20)
//   kill ENTRY CALL                  (the process dies as the call comes in)
//   lose ENTRY CALL [RESULT]         (the printer carries the command out, but the answer is lost: the caller gets
//                                     RESULT, -21 by default)
#ifndef VIRTUAL_PRINTER_PRINTER_SCRIPT_H
#define VIRTUAL_PRINTER_PRINTER_SCRIPT_H

#include <ostream>
#include <string_view>

#include "virtual_printer/fault_plan.h"
#include "virtual_printer/virtual_printer.h"

namespace virtual_printer {

// Applies every well-formed line of script; each other line is reported to complaints as
// "source:line: problem: text" and ignored. Returns how many lines were ignored that way.
int ApplyScript(std::string_view script, std::string_view source, VirtualPrinter& printer, FaultPlan& faults,
                std::ostream& complaints);

}  // namespace virtual_printer

#endif  // VIRTUAL_PRINTER_PRINTER_SCRIPT_H
