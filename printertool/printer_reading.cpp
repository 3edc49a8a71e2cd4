/*
 * Reads the printer's state through one session and puts it into words. ReadPrinter fills a
 * PrinterReading; Message then tells the failure if there was one, and otherwise what Problems
 * finds. A failed port or status query makes the whole reading unusable, while a failed rate table
 * is only one more problem beside the others.
 */
#include "printertool/printer_reading.h"

#include "platform/cp1250.h"
#include "status/error_messages.h"

std::string LibraryCodeText(int32_t code) {
  // LibraryErrorText works on a text that already holds the one for printer error 0. The result is
  // in Windows-1250 and is converted last.
  std::string text = PrinterErrorText(0);
  LibraryErrorText(text, 0, code);
  return std::to_string(code) + " (" + Utf8FromCp1250(text) + ")";
}

std::string DescribeFailure(const LibraryFailure& failure, Reader reader) {
  // Commands that were never sent return from within the switch; only Sent goes on to the
  // judgement of an answer.
  switch (failure.NotSent) {
    case NotSentBecause::Sent:
      break;
    case NotSentBecause::RunWorking:
      return Format(Say(reader, "a receipt is being printed on {0}: the printer was not asked"), {failure.Port});
    case NotSentBecause::ProbeHeld:
      return Format(Say(reader,
                        "another fiscal-printer has held the printer on {0} for {1} s: the printer was not "
                        "asked"),
                    {failure.Port, std::to_string(kRunWaitLimit.count())});
    case NotSentBecause::TurnsUnusable:
      return Format(Say(reader, "{0}: the port was not opened, so that no receipt being printed is disturbed"),
                    {TurnProblemText(failure.Turn, reader)});
    case NotSentBecause::HoldLimit:
      return Format(Say(reader, "no answer within {0} s"), {std::to_string(kProbeHoldLimit.count())});
  }
  // Tested before the code, which cannot be relied on after a timeout and may even be 0.
  if (failure.NoAnswer) return Format(Say(reader, "{0}: the printer did not answer in time"), {failure.Command});
  return Format(Say(reader, "{0} failed with {1}"), {failure.Command, LibraryCodeText(failure.Code)});
}

// Means something only while failure is empty: otherwise the status bytes may still be the zeros
// they started with. Message checks that first.
std::vector<std::string> PrinterReading::Problems(Reader reader) const {
  std::vector<std::string> problems;
  if (!IsOnLine(printer)) problems.push_back(Say(reader, "off-line"));
  if (HasNoPaper(printer)) problems.push_back(Say(reader, "no paper (or the battery is discharged)"));
  if (HasMechanismFault(printer)) problems.push_back(Say(reader, "mechanism or controller fault"));
  if (ReceiptOpen()) problems.push_back(Say(reader, "a receipt is open"));
  if (rateFailure) {
    problems.push_back(
        Format(Say(reader, "the rate table cannot be read: {0}"), {DescribeFailure(*rateFailure, reader)}));
  }
  return problems;
}

std::string PrinterReading::Message(Reader reader) const {
  if (failure) return DescribeFailure(*failure, reader);
  const std::vector<std::string> problems = Problems(reader);
  if (problems.empty()) return Say(reader, "ready for a receipt");
  std::string list;
  // Two problems read as "off-line; a receipt is open", with no separator before the first.
  for (size_t i = 0; i < problems.size(); ++i) list += (i > 0 ? "; " : "") + problems[i];
  return Format(Say(reader, "not ready: {0}"), {list});
}

PrinterReading ReadPrinter(PrinterSession& session) {
  PrinterReading reading;
  // The assignment inside the condition is meant: it keeps the failure and stops at it.
  if ((reading.failure = session.Open())) return reading;
  if ((reading.failure = session.ReadPrinterStatus(reading.printer))) return reading;
  if ((reading.failure = session.ReadCashRegisterStatus(reading.cashRegister))) return reading;
  // Does not return on failure, so the status bytes already read can still be told.
  reading.rateFailure = session.ReadRates(reading.rates);
  // Drops rates that may have been read in part before the failure.
  if (reading.rateFailure) reading.rates = {};
  reading.lastError = session.ReadLastError();
  return reading;
}
