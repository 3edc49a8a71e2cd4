/*
 * Carries out the port, device check and reporting steps of a run and records the receipt's state
 * in the status file. A step leaves its code in LastResult; CheckError tests it through HasError
 * and has ReportStatus turn it, with DeviceState and StepCause, into ErrorDescr and Cause for
 * WriteStatus. A timeout arrives through the shared flag TimeoutAbort, which TimeoutDialog sets
 * and HasError turns into code 100.
 */
#include "printer/dru_fisk.h"

#include "command/thermal_func.h"
#include "command/thermal_service_library.h"
#include "jobfile/job_file.h"
#include "printer/device_state.h"

namespace {
constexpr int32_t kTimeoutErrorNumber = 100;
constexpr unsigned char kErrorMode = 3;
}  // namespace

int TimeoutDialog() {
  TimeoutAbort = true;
  return 2;
}

void SetTimeoutHandler() { SetTimeoutDialogFunc(&TimeoutDialog); }

TDruFisk::TDruFisk() : ParagonIni(std::make_unique<TParagonIni>()), StatusIni(std::make_unique<TStatusIni>()) {
  ReceiptId = ReadReceiptId(*ParagonIni);
  WriteVersion();
}

TDruFisk::~TDruFisk() = default;

void TDruFisk::OpenPort(const std::string& portName, int32_t baudRate) {
  StepCause = TReceiptCause::Port;
  PortName = portName;
  LastResult = MyPortOpen(portName, baudRate);
  PortIsOpen = LastResult == 0;
  // Kept apart from LastResult, so a failure here does not make the open count as failed.
  if (LastResult == 0) ErrorModeResult = MySetErrorMode(kErrorMode);
}

void TDruFisk::ClosePort() {
  // A port that never opened keeps its cause: the close's failure only says so again.
  StepCause = PortIsOpen ? TReceiptCause::PortClose : TReceiptCause::Port;
  PortIsOpen = false;
  LastResult = MyPortClose();
  if (LastResult != 0) ReportStatus();
}

bool TDruFisk::HasError() {
  // Overrides even a step that returned 0, and the flag stays set, so later checks find an error
  // too.
  if (TimeoutAbort) LastResult = kTimeoutErrorNumber;
  return LastResult != 0;
}

bool TDruFisk::CheckError() {
  const bool pending = HasError();
  if (pending) ReportStatus();
  return pending;
}

void TDruFisk::CheckDevice() {
  StepCause.reset();
  PrinterStatusBytes printer{};
  LastResult = MyPrinterStatus(printer);
  if (LastResult == 0) DeviceState = PrinterDeviceState(printer);
  if (LastResult == 0 && DeviceState == 0) {
    CashRegisterStatusBytes cashRegister{};
    LastResult = MyCashRegisterStatus(cashRegister);
    if (LastResult == 0 && HasOpenTransaction(cashRegister)) DeviceState = kTransactionOpen;
  }
  // Both queries may have returned 0, so a bad state needs its own failure code: with no paper,
  // DeviceState is 998 and LastResult becomes -1.
  if (DeviceState != 0) LastResult = -1;
}

void TDruFisk::ReportStatus() {
  unsigned char errorNumber = 0;
  if (TimeoutAbort) {
    errorNumber = kTimeoutErrorNumber;
  } else {
    const int32_t asked = MyErrorNumber(errorNumber);
    // The end's report is where the printer says why it refused the end; an answer given in vain says nothing.
    if (EndResult && !EndErrorNumber && asked == 0 && !TimeoutAbort) EndErrorNumber = errorNumber;
  }
  const bool registered = Receipt == TReceiptState::Printed;
  // CauseOf needs the new ErrorDescr, and WriteStatus takes Cause through ReceiptStatus, so this
  // order matters.
  ErrorDescr = DescribeSituation(errorNumber, LastResult, DeviceState);
  Cause = CauseOf(ErrorDescr, TimeoutAbort, DeviceState, StepCause, registered);
  ReportedSinceRegistered = registered;
  WriteStatus();
  if (!TimeoutAbort) {
    MyStatusRequest();
    // Keeps the next CheckError from reporting the same failure again; after a timeout the code
    // stays.
    LastResult = 0;
  }
}

void TDruFisk::WriteStatus() {
  WriteReport(*StatusIni, *ParagonIni, ErrorDescr, ReceiptStatus(), RunStartAddedCode);
  RunStartAddedCode = false;
}

void TDruFisk::ReportFileFailure(const std::string& fileName) {
  WriteFileFailureReport(*StatusIni, *ParagonIni, fileName, ReceiptStatus(), RunStartAddedCode);
  RunStartAddedCode = false;
  Cause = TReceiptCause::File;
}

void TDruFisk::ReportRegisteredReceipt() {
  if (!ReportedSinceRegistered) {
    ErrorDescr = DescribeSituation(0, 0, 0);
    Cause = TReceiptCause::None;
    ReportedSinceRegistered = true;
  }
  WriteStatus();
}

void TDruFisk::WriteVersion() { RunStartAddedCode = WriteRunStart(*StatusIni, *ParagonIni); }

void TDruFisk::MarkEndSent() {
  TIniFile::Update update(*StatusIni);
  TReceiptStatus receipt = ReceiptStatus();
  // Set in the copy because the member EndSent turns true only after the commit.
  receipt.EndSent = true;
  WriteReceipt(*StatusIni, receipt);
  update.Commit();
  EndSent = true;
}

void TDruFisk::SetReceipt(TReceiptState state) {
  if (state == Receipt) return;
  if (state != TReceiptState::Unknown) Receipt = state;
  TIniFile::Update update(*StatusIni);
  TReceiptStatus receipt = ReceiptStatus();
  // For Unknown, Receipt still holds the old state here, so the copy must be given the new one.
  receipt.State = state;
  WriteReceipt(*StatusIni, receipt);
  update.Commit();
  Receipt = state;
}
