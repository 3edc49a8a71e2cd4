/*
 * Turns the numbers a run ends with into a report and a cause, and writes both to the status file.
 * DescribeSituation settles the error numbers and the text; CauseOf then reads that finished
 * report together with what the failed step knew. Both kinds of report go through PutReport and
 * then WriteReceipt, inside one TIniFile::Update that Commit ends. A key already in the file keeps
 * its place and a new one joins the end of its section, so the order of deletes and writes decides
 * how the file looks.
 */
#include "status/status_report.h"

#include "platform/cp1250.h"
#include "platform/version_info.h"
#include "status/error_messages.h"
#include "status/status_keys.h"

namespace {

constexpr int kDriverSideError = 255;

void Write(TIniFile& status, StatusKey key, const std::string& value) {
  status.WriteValue(key.Section, key.Name, value);
}
void Write(TIniFile& status, StatusKey key, int value) { status.WriteInteger(key.Section, key.Name, value); }
void Delete(TIniFile& status, StatusKey key) { status.DeleteKey(key.Section, key.Name); }

// Empty when the job file has no such key; the report then carries a bare "CODE=" line.
std::string JobCode(const TIniFile& paragon) { return paragon.ReadValue("DRIVER TEST", "CODE", ""); }

// INTERNAL ERROR is deleted before anything is written, so a code from an earlier report cannot
// outlive a success. Deleting a CODE that the run's start added lets the last write here append it
// again, after INTERNAL ERROR. A CODE that was there before the run stays where it is and only
// changes its value.
void PutReport(TIniFile& status, const TIniFile& paragon, const TErrorDescr& report, bool codeAddedByRunStart) {
  Delete(status, kInternalErrorKey);
  if (codeAddedByRunStart) Delete(status, kCodeKey);
  Write(status, kErrorDescriptionKey, report.ErrorText);
  Write(status, kErrorKey, report.PrinterError);
  if (report.InternalError != 0) Write(status, kInternalErrorKey, report.InternalError);
  Write(status, kCodeKey, JobCode(paragon));
}

std::optional<TReceiptCause> DeviceCause(int32_t deviceState) {
  switch (deviceState) {
    case 996:
      return TReceiptCause::ReceiptOpen;
    case 997:
      return TReceiptCause::Mechanism;
    case 998:
      return TReceiptCause::NoPaper;
    case 999:
      return TReceiptCause::OffLine;
    default:
      return std::nullopt;
  }
}

}  // namespace

// The library result counts only when the printer gave no number: 18 with result -25 stays ERROR
// 18 without an internal code, while 0 with -20 becomes ERROR 255 and INTERNAL ERROR -20. A device
// state is looked at only beside a result other than 0.
TErrorDescr DescribeSituation(unsigned char printerError, int32_t lastResult, int32_t deviceState) {
  TErrorDescr report;
  report.PrinterError = printerError;
  report.LibraryResult = lastResult;
  report.ErrorText = PrinterErrorText(printerError);
  if (printerError == 0 && lastResult != 0) {
    LibraryErrorText(report.ErrorText, deviceState, lastResult);
    report.InternalError = lastResult;
    report.PrinterError = kDriverSideError;
  }
  return report;
}

TReceiptCause CauseOf(const TErrorDescr& report, bool timeout, int32_t deviceState,
                      std::optional<TReceiptCause> stepCause, bool registered) {
  // A registered receipt is what the host must know: a number or a timeout met afterwards says nothing of it.
  if (registered) return stepCause == TReceiptCause::PortClose ? TReceiptCause::PortClose : TReceiptCause::None;
  // The order of the tests from here on is the rule. A timeout outranks even the step's cause: a
  // port step that timed out gives NO ANSWER, not PORT.
  if (timeout) return TReceiptCause::NoAnswer;
  if (report.PrinterError == 0) return TReceiptCause::None;
  if (stepCause) return *stepCause;
  // The device state outranks the printer's own number: error 5 with state 996 gives RECEIPT OPEN,
  // not REFUSED.
  if (const std::optional<TReceiptCause> device = DeviceCause(deviceState)) return *device;
  // ERROR 255 alone cannot tell the two apart, as the printer may send 255 itself; only a library
  // failure leaves InternalError other than 0.
  return report.InternalError != 0 ? TReceiptCause::Library : TReceiptCause::Refused;
}

const char* ReceiptStateText(TReceiptState state) {
  switch (state) {
    case TReceiptState::NotPrinted:
      return "NOT PRINTED";
    case TReceiptState::Unknown:
      return "UNKNOWN";
    case TReceiptState::Printed:
      return "PRINTED";
  }
  // Reached only by a value outside the enumeration; UNKNOWN makes no promise either way about the
  // receipt.
  return "UNKNOWN";
}

// The enumerators and the table come from one list, so a cause's value is its index. There is no
// range check: the argument must be one of the enumerators.
const char* ReceiptCauseText(TReceiptCause cause) { return kReceiptCauses[static_cast<std::size_t>(cause)].Word; }

std::optional<TReceiptCause> ReceiptCauseFromText(const std::string& word) {
  for (const TReceiptCauseWord& cause : kReceiptCauses) {
    if (word == cause.Word) return cause.Cause;
  }
  return std::nullopt;
}

const char* EndSentText(bool endSent) { return endSent ? "SENT" : "NOT SENT"; }

const char* CommandSetText(bool oldCommandSet) { return oldCommandSet ? "OLD" : "NEW"; }

const char* ResolutionText(TResolution resolution) {
  switch (resolution) {
    case TResolution::Cancelled:
      return "CANCELLED";
    case TResolution::EndNotSent:
      return "END NOT SENT";
    case TResolution::Person:
      return "PERSON";
  }
  return "PERSON";
}

void WriteReport(TIniFile& status, const TIniFile& paragon, const TErrorDescr& report, const TReceiptStatus& receipt,
                 bool codeAddedByRunStart) {
  TIniFile::Update update(status);
  PutReport(status, paragon, report, codeAddedByRunStart);
  WriteReceipt(status, receipt);
  update.Commit();
}

void WriteVersionKey(TIniFile& status) { Write(status, kVersionKey, ProgramVersion()); }

bool WriteRunStart(TIniFile& status, const TIniFile& paragon) {
  static const std::string kUnfinished = Cp1250FromUtf8("Sterownik nie zakończył pracy");
  TIniFile::Update update(status);
  // Has to be asked before CODE is written below, or the answer would be true every time. The
  // caller hands it on to the run's first report.
  const bool codeAdded = !status.HasKey(kCodeKey.Section, kCodeKey.Name);
  WriteVersionKey(status);
  Delete(status, kInternalErrorKey);
  Write(status, kErrorDescriptionKey, kUnfinished);
  Write(status, kErrorKey, kDriverSideError);
  Write(status, kCodeKey, JobCode(paragon));
  WriteReceipt(status, TReceiptStatus{});  // NOT PRINTED, UNFINISHED, END NOT SENT
  update.Commit();
  return codeAdded;
}

void WriteReceipt(TIniFile& status, const TReceiptStatus& receipt) {
  Write(status, kStateKey, ReceiptStateText(receipt.State));
  Write(status, kCauseKey, ReceiptCauseText(receipt.Cause));
  Write(status, kEndKey, EndSentText(receipt.EndSent));
  // An earlier receipt's printer and settling say nothing of this one.
  if (receipt.Port.empty()) {
    Delete(status, kPortKey);
    Delete(status, kCommandSetKey);
  } else {
    Write(status, kPortKey, receipt.Port);
    Write(status, kCommandSetKey, CommandSetText(receipt.OldCommandSet));
  }
  Delete(status, kResolvedKey);
}

void WriteResolution(TIniFile& status, TReceiptState state, TResolution resolution) {
  TIniFile::Update update(status);
  Write(status, kStateKey, ReceiptStateText(state));
  Write(status, kResolvedKey, ResolutionText(resolution));
  update.Commit();
}

// The receipt is taken by value, so setting its cause here leaves the caller's copy alone.
// InternalError stays 0, so PutReport removes an old INTERNAL ERROR and writes none.
void WriteFileFailureReport(TIniFile& status, const TIniFile& paragon, const std::string& fileName,
                            TReceiptStatus receipt, bool codeAddedByRunStart) {
  TErrorDescr report;
  report.PrinterError = kDriverSideError;
  // Only the fixed text is converted; the file name is appended byte for byte.
  report.ErrorText = Cp1250FromUtf8("Błąd zapisu pliku ") + fileName;
  TIniFile::Update update(status);
  WriteVersionKey(status);
  PutReport(status, paragon, report, codeAddedByRunStart);
  receipt.Cause = TReceiptCause::File;
  WriteReceipt(status, receipt);
  update.Commit();
}
