// Clearing a receipt the printer holds open: the command set's cancel, judged by asking the printer again.
#ifndef PRINTERTOOL_RECEIPT_CLEARING_H
#define PRINTERTOOL_RECEIPT_CLEARING_H

#include <optional>
#include <ostream>
#include <string>

#include "printertool/printer_session.h"
#include "printertool/tool_options.h"

// Whether the printer holds a receipt open, as far as it answered.
enum class OpenReceipt { None, Open, NoAnswer, Busy };  // Busy: a run works on the printer; not asked

// What clearing found and did.
enum class Clearing {
  NothingOpen,  // the printer holds no open receipt; nothing was sent
  Cancelled,    // it held one, took the cancel, and holds none now
  StillOpen,    // it still holds one after the cancel
  NoAnswer,     // the port, the status query or the question after the cancel failed
  Busy          // a run is working on the printer: the port was not opened
};

// The question and what went wrong with it.
struct OpenReceiptAnswer {
  OpenReceipt Outcome = OpenReceipt::NoAnswer;
  std::optional<LibraryFailure> Failure{};  // with NoAnswer and Busy
};

// Clearing and what went wrong with it.
struct ClearingResult {
  Clearing Outcome = Clearing::NoAnswer;
  std::optional<LibraryFailure> Failure{};        // with NoAnswer and Busy
  bool CancelSent = false;                        // with NoAnswer: the cancel went out, its effect is not known
  std::optional<LibraryFailure> CancelFailure{};  // with StillOpen: what the cancel itself answered
  unsigned char LastError = 0;                    // with StillOpen: the printer's last error number
};

// Opens the session and asks whether a receipt is open.
OpenReceiptAnswer AskForOpenReceipt(PrinterSession& session);

// Opens the session, asks whether a receipt is open and cancels it.
ClearingResult ClearOpenReceipt(PrinterSession& session);

// What went wrong, for a person: why the printer could not be asked, that the cancel's effect is not known, or that
// the printer refused it; empty when nothing went wrong.
std::string ClearingProblem(const ClearingResult& result);

// fiscal-printer cancel-open: clears the printer's open receipt and says what it found; returns the exit code.
int CancelOpen(const PrinterToolOptions& options, std::ostream& out, std::ostream& errors);

#endif  // PRINTERTOOL_RECEIPT_CLEARING_H
