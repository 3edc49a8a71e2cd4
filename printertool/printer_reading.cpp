/*
 * Asks the printer for its state through a session and words the result for people. ReadPrinter
 * fills a PrinterReading in a fixed order; Problems and Message then work on the stored values
 * alone, without asking the printer again.
 */
#include "printertool/printer_reading.h"

#include "platform/cp1250.h"
#include "status/error_messages.h"

std::string LibraryCodeText(int32_t code) {
  // The text starts as that of printer error 0 and goes to LibraryErrorText with the code; it is
  // Windows-1250 until the last step converts it.
  std::string text = PrinterErrorText(0);
  LibraryErrorText(text, 0, code);
  return std::to_string(code) + " (" + Utf8FromCp1250(text) + ")";
}

std::string DescribeFailure(const LibraryFailure& failure) {
  // The order matters: a command that was not sent has code 0, and one without an answer may carry
  // any code, so neither code may be reported as the cause.
  if (!failure.NotSent.empty()) return failure.NotSent;
  if (failure.NoAnswer) return failure.Command + ": the printer did not answer in time";
  return failure.Command + " failed with " + LibraryCodeText(failure.Code);
}

std::vector<std::string> PrinterReading::Problems() const {
  std::vector<std::string> problems;
  if (!IsOnLine(printer)) problems.emplace_back("off-line");
  if (HasNoPaper(printer)) problems.emplace_back("no paper (or the battery is discharged)");
  if (HasMechanismFault(printer)) problems.emplace_back("mechanism or controller fault");
  if (ReceiptOpen()) problems.emplace_back("a receipt is open");
  if (rateFailure) problems.push_back("the rate table cannot be read: " + DescribeFailure(*rateFailure));
  return problems;
}

std::string PrinterReading::Message() const {
  // Must come before Problems(), which would judge the untouched zero bytes of a failed reading
  // and call the printer off-line.
  if (failure) return DescribeFailure(*failure);
  const std::vector<std::string> problems = Problems();
  if (problems.empty()) return "ready for a receipt";
  std::string message = "not ready: ";
  for (size_t i = 0; i < problems.size(); ++i) message += (i > 0 ? "; " : "") + problems[i];
  return message;
}

PrinterReading ReadPrinter(PrinterSession& session) {
  PrinterReading reading;
  if ((reading.failure = session.Open())) return reading;
  if ((reading.failure = session.ReadPrinterStatus(reading.printer))) return reading;
  if ((reading.failure = session.ReadCashRegisterStatus(reading.cashRegister))) return reading;
  reading.rateFailure = session.ReadRates(reading.rates);
  // A failed query may have filled some of the texts; the failure does not end the reading, so the
  // last error number is still fetched.
  if (reading.rateFailure) reading.rates = {};
  reading.lastError = session.ReadLastError();
  return reading;
}
