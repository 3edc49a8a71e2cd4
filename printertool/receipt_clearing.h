// Clearing a receipt the printer holds open: the command set's cancel, judged by asking the printer again.
#ifndef PRINTERTOOL_RECEIPT_CLEARING_H
#define PRINTERTOOL_RECEIPT_CLEARING_H

#include <ostream>

#include "printertool/printer_session.h"
#include "printertool/tool_options.h"

// What clearing found and did.
enum class Clearing {
  NothingOpen,  // the printer holds no open receipt; nothing was sent
  Cancelled,    // it held one, took the cancel, and holds none now
  StillOpen,    // it still holds one after the cancel
  NoAnswer,     // the port, the status query or the question after the cancel failed
  Busy          // a run is working on the printer: the port was not opened
};

// Whether the printer holds a receipt open, as far as it answered.
enum class OpenReceipt { None, Open, NoAnswer, Busy };  // Busy: a run works on the printer; not asked

// Opens the session and asks whether a receipt is open; what went wrong goes to errors.
OpenReceipt AskForOpenReceipt(PrinterSession& session, std::ostream& errors);

// Opens the session, asks whether a receipt is open and cancels it; what went wrong goes to errors.
Clearing ClearOpenReceipt(PrinterSession& session, std::ostream& errors);

// fiscal-printer cancel-open: clears the printer's open receipt and says what it found; returns the exit code.
int CancelOpen(const PrinterToolOptions& options, std::ostream& out, std::ostream& errors);

#endif  // PRINTERTOOL_RECEIPT_CLEARING_H
