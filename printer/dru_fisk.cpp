#include "printer/dru_fisk.h"

#include "command/thermal_func.h"
#include "command/thermal_service_library.h"
#include "jobfile/job_file.h"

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
  LastResult = MyPortOpen(portName, baudRate);
  if (LastResult == 0) ErrorModeResult = MySetErrorMode(kErrorMode);
}

void TDruFisk::ClosePort() {
  LastResult = MyPortClose();
  if (LastResult != 0) ReportStatus();
}

bool TDruFisk::HasError() {
  if (TimeoutAbort) LastResult = kTimeoutErrorNumber;
  return LastResult != 0;
}

bool TDruFisk::CheckError() {
  const bool pending = HasError();
  if (pending) ReportStatus();
  return pending;
}

void TDruFisk::CheckDevice() {
  std::array<unsigned char, 3> printer{};
  LastResult = MyPrinterStatus(printer);
  if (LastResult == 0) {
    if (printer[0] == 0) {
      DeviceState = 999;
    } else if (printer[1] != 0) {
      DeviceState = 998;
    } else if (printer[2] != 0) {
      DeviceState = 997;
    }
  }
  if (LastResult == 0 && DeviceState == 0) {
    std::array<unsigned char, 4> cashRegister{};
    LastResult = MyCashRegisterStatus(cashRegister);
    if (LastResult == 0 && cashRegister[2] != 0) DeviceState = 996;
  }
  if (DeviceState != 0) LastResult = -1;
}

void TDruFisk::ReportStatus() {
  unsigned char errorNumber = 0;
  if (TimeoutAbort) {
    errorNumber = kTimeoutErrorNumber;
  } else {
    MyErrorNumber(errorNumber);
  }
  ErrorDescr = DescribeSituation(errorNumber, LastResult, DeviceState);
  WriteStatus();
  if (!TimeoutAbort) {
    MyStatusRequest();
    LastResult = 0;
  }
}

void TDruFisk::WriteStatus() { WriteReport(*StatusIni, *ParagonIni, ErrorDescr); }

void TDruFisk::WriteVersion() { WriteRunStart(*StatusIni); }

void TDruFisk::SetReceipt(TReceiptState state) {
  if (state == Receipt) return;
  Receipt = state;
  WriteReceiptState(*StatusIni, state);
}
