/*
 * Cancels a receipt left open on the printer and reports how that ended, in words and as an exit
 * code. A first status query decides whether a cancel is sent at all, and a second one on the same
 * session decides whether it worked. Failures travel in the result beside the outcome, so
 * ClearingProblem can word them later without touching the printer.
 */
#include "printertool/receipt_clearing.h"

#include "platform/cp1250.h"
#include "printertool/printer_reading.h"
#include "printertool/printer_tool.h"
#include "status/error_messages.h"
#include "util/translation.h"

OpenReceiptAnswer AskForOpenReceipt(PrinterSession& session) {
  CashRegisterStatusBytes bytes{};
  std::optional<LibraryFailure> failure = session.Open();
  // The status is read only once the port is open, so the first failure is the one reported. The
  // bytes are judged only when both steps succeeded.
  if (!failure) failure = session.ReadCashRegisterStatus(bytes);
  if (failure) return {failure->Busy ? OpenReceipt::Busy : OpenReceipt::NoAnswer, failure};
  return {HasOpenTransaction(bytes) ? OpenReceipt::Open : OpenReceipt::None, std::nullopt};
}

ClearingResult ClearOpenReceipt(PrinterSession& session) {
  const OpenReceiptAnswer asked = AskForOpenReceipt(session);
  switch (asked.Outcome) {
    case OpenReceipt::None:
      return {.Outcome = Clearing::NothingOpen};
    case OpenReceipt::NoAnswer:
      return {.Outcome = Clearing::NoAnswer, .Failure = asked.Failure};
    case OpenReceipt::Busy:
      return {.Outcome = Clearing::Busy, .Failure = asked.Failure};
    case OpenReceipt::Open:
      break;
  }
  // What the cancel itself answered is not final: the printer is asked again.
  const std::optional<LibraryFailure> cancel = session.CancelReceipt();
  // The second reading outranks the cancel's own answer: a cancel that reported a failure still
  // counts as Cancelled when no transaction is open now. If this reading fails, CancelSent tells
  // the caller that the receipt may or may not be gone.
  CashRegisterStatusBytes after{};
  if (std::optional<LibraryFailure> again = session.ReadCashRegisterStatus(after)) {
    return {.Outcome = Clearing::NoAnswer, .Failure = std::move(again), .CancelSent = true};
  }
  if (!HasOpenTransaction(after)) return {.Outcome = Clearing::Cancelled};
  return {.Outcome = Clearing::StillOpen, .CancelFailure = cancel, .LastError = session.ReadLastError()};
}

std::string ClearingProblem(const ClearingResult& result) {
  switch (result.Outcome) {
    case Clearing::NoAnswer:
    case Clearing::Busy:
      if (!result.Failure) return {};
      // The two wordings keep apart a printer that was never changed and one that may have been:
      // after a sent cancel, "cannot ask" would hide that the receipt may be gone.
      if (result.CancelSent) {
        return Format(Tr("a cancel was sent, but the printer did not tell whether it took it: {0}"),
                      {DescribeFailure(*result.Failure)});
      }
      return Format(Tr("cannot ask the printer: {0}"), {DescribeFailure(*result.Failure)});
    case Clearing::StillOpen: {
      // LastError is an unsigned char, and to_string widens it to a number: 7 becomes "7", not the
      // character with that code.
      const std::string number = std::to_string(result.LastError);
      const std::string text = Utf8FromCp1250(PrinterErrorText(result.LastError));
      if (result.CancelFailure) {
        return Format(Tr("the printer refused to cancel the open receipt: {0}; its last error: {1} ({2})"),
                      {DescribeFailure(*result.CancelFailure), number, text});
      }
      return Format(Tr("the printer refused to cancel the open receipt; its last error: {0} ({1})"), {number, text});
    }
    case Clearing::NothingOpen:
    case Clearing::Cancelled:
      break;
  }
  return {};
}

int CancelOpen(const PrinterToolOptions& options, std::ostream& out, std::ostream& errors) {
  PrinterSession session(options.port, options.old);
  const ClearingResult result = ClearOpenReceipt(session);
  // An outcome with a problem writes only to errors, while the two successful ones write only to
  // out.
  if (const std::string problem = ClearingProblem(result); !problem.empty()) {
    errors << "fiscal-printer: " << problem << '\n';
  }
  switch (result.Outcome) {
    case Clearing::NothingOpen:
      out << Tr("no receipt was open") << '\n';
      return kToolDone;
    case Clearing::Cancelled:
      out << Tr("cancelled an open receipt: it is not registered") << '\n';
      return kToolDone;
    case Clearing::StillOpen:
      return kToolNotDone;
    case Clearing::Busy:
      return kToolPrinterBusy;
    case Clearing::NoAnswer:
      break;
  }
  return kToolNoPrinter;
}
