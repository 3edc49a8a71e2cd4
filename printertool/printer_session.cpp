#include "printertool/printer_session.h"

#include <utility>

#include "command/run_state.h"
#include "command/thermal_func.h"
#include "printer/dru_fisk.h"

namespace {
constexpr int32_t kBaudRate = 9600;
constexpr unsigned char kErrorMode = 3;
}  // namespace

PrinterSession::PrinterSession(std::string portText, bool oldCommandSet) : portName_("COM" + std::move(portText)) {
  ResetRunState();
  NewHomologation = !oldCommandSet;
  ShowErrorNotices = false;  // nothing may wait for a click
}

PrinterSession::~PrinterSession() {
  if (open_) MyPortClose();
}

std::optional<LibraryFailure> PrinterSession::FailureOf(const char* command, int32_t code) {
  // An answer given while the library was waiting in vain is not relied on, whatever it was.
  if (TimeoutAbort) return LibraryFailure{command, code, true};
  if (code != 0) return LibraryFailure{command, code, false};
  return std::nullopt;
}

std::optional<LibraryFailure> PrinterSession::Open() {
  SetTimeoutHandler();
  TimeoutAbort = false;
  const int32_t code = MyPortOpen(portName_, kBaudRate);
  open_ = code == 0;
  if (open_) MySetErrorMode(kErrorMode);
  return FailureOf("Port_Open", code);
}

std::optional<LibraryFailure> PrinterSession::ReadPrinterStatus(PrinterStatusBytes& bytes) {
  TimeoutAbort = false;
  return FailureOf("GetStatus_Printer", MyPrinterStatus(bytes));
}

std::optional<LibraryFailure> PrinterSession::ReadCashRegisterStatus(CashRegisterStatusBytes& bytes) {
  TimeoutAbort = false;
  return FailureOf("GetStatus_CashRegister", MyCashRegisterStatus(bytes));
}

std::optional<LibraryFailure> PrinterSession::ReadRates(std::array<std::string, 7>& rates) {
  TimeoutAbort = false;
  return FailureOf(NewHomologation ? "LBFSTRQ" : "O_LBFSTRQ", MyReadRates(rates));
}

unsigned char PrinterSession::ReadLastError() {
  unsigned char number = 0;
  MyErrorNumber(number);
  return number;
}

std::optional<LibraryFailure> PrinterSession::CancelReceipt() {
  TimeoutAbort = false;
  if (NewHomologation) return FailureOf("LBTREXITCAN", MyTransCancel("", ""));
  return FailureOf("LBTREXIT_A", MyTransExit_A(0, "0"));
}
