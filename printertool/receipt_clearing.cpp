/*
 * Finds out whether the printer holds a receipt open, and cancels it if so. ClearOpenReceipt
 * builds on AskForOpenReceipt and trusts only a second status query for the outcome; CancelOpen
 * runs it in a session of its own and maps the result to text and an exit code.
 */
#include "printertool/receipt_clearing.h"

#include <optional>

#include "platform/cp1250.h"
#include "printertool/printer_reading.h"
#include "printertool/printer_tool.h"
#include "status/error_messages.h"

// Opens the port itself, and Open does not check for one already open, so pass a session whose
// port is still closed; its turn may already be taken.
OpenReceipt AskForOpenReceipt(PrinterSession& session, std::ostream& errors) {
  CashRegisterStatusBytes bytes{};
  std::optional<LibraryFailure> failure = session.Open();
  if (!failure) failure = session.ReadCashRegisterStatus(bytes);
  if (failure) {
    errors << "fiscal-printer: cannot ask the printer: " << DescribeFailure(*failure) << '\n';
    return failure->Busy ? OpenReceipt::Busy : OpenReceipt::NoAnswer;
  }
  return HasOpenTransaction(bytes) ? OpenReceipt::Open : OpenReceipt::None;
}

Clearing ClearOpenReceipt(PrinterSession& session, std::ostream& errors) {
  switch (AskForOpenReceipt(session, errors)) {
    case OpenReceipt::None:
      return Clearing::NothingOpen;
    case OpenReceipt::NoAnswer:
      return Clearing::NoAnswer;
    case OpenReceipt::Open:
      break;
    case OpenReceipt::Busy:
      return Clearing::Busy;
  }
  // What the cancel itself answered is not final: the printer is asked again.
  const std::optional<LibraryFailure> cancel = session.CancelReceipt();
  CashRegisterStatusBytes after{};
  // This query clears the timeout flag, so a timeout during the cancel does not spoil its answer.
  // If it fails, the receipt may or may not be cancelled, hence NoAnswer.
  if (const std::optional<LibraryFailure> again = session.ReadCashRegisterStatus(after)) {
    errors << "fiscal-printer: a cancel was sent, but the printer did not tell whether it took it: "
           << DescribeFailure(*again) << '\n';
    return Clearing::NoAnswer;
  }
  if (!HasOpenTransaction(after)) return Clearing::Cancelled;
  const unsigned char number = session.ReadLastError();
  errors << "fiscal-printer: the printer refused to cancel the open receipt"
         << (cancel ? ": " + DescribeFailure(*cancel) : std::string()) << "; its last error: " << int{number} << " ("
         << Utf8FromCp1250(PrinterErrorText(number)) << ")\n";
  return Clearing::StillOpen;
}

int CancelOpen(const PrinterToolOptions& options, std::ostream& out, std::ostream& errors) {
  PrinterSession session(options.port, options.old);
  switch (ClearOpenReceipt(session, errors)) {
    case Clearing::NothingOpen:
      out << "no receipt was open\n";
      return kToolDone;
    case Clearing::Cancelled:
      out << "cancelled an open receipt: it is not registered\n";
      return kToolDone;
    // Nothing goes to out here, since ClearOpenReceipt has already explained the refusal on
    // errors.
    case Clearing::StillOpen:
      return kToolNotDone;
    case Clearing::Busy:
      return kToolPrinterBusy;
    case Clearing::NoAnswer:
      break;
  }
  return kToolNoPrinter;
}
