#include "status/status_report.h"

#include "platform/cp1250.h"
#include "platform/version_info.h"
#include "status/error_messages.h"

namespace {

const std::string kSection = "DRIVER STATUS";
const std::string kReceiptSection = "RECEIPT";
constexpr int kDriverSideError = 255;

void PutReport(TIniFile& status, const TIniFile& paragon, const TErrorDescr& report) {
  status.DeleteKey(kSection, "INTERNAL ERROR");
  status.WriteValue(kSection, "ERROR DESCRIPTION", report.ErrorText);
  status.WriteInteger(kSection, "ERROR", report.PrinterError);
  if (report.InternalError != 0) status.WriteInteger(kSection, "INTERNAL ERROR", report.InternalError);
  status.WriteValue(kSection, "CODE", paragon.ReadValue("DRIVER TEST", "CODE", ""));
}

}  // namespace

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

void WriteReport(TIniFile& status, const TIniFile& paragon, const TErrorDescr& report) {
  TIniFile::Update update(status);
  PutReport(status, paragon, report);
  update.Commit();
}

void WriteVersionKey(TIniFile& status) { status.WriteValue(kSection, "VERSION", ProgramVersion()); }

void WriteRunStart(TIniFile& status) {
  static const std::string kUnfinished = Cp1250FromUtf8("Sterownik nie zakończył pracy");
  TIniFile::Update update(status);
  WriteVersionKey(status);
  status.DeleteKey(kSection, "INTERNAL ERROR");
  status.WriteValue(kSection, "ERROR DESCRIPTION", kUnfinished);
  status.WriteInteger(kSection, "ERROR", kDriverSideError);
  WriteReceiptState(status, TReceiptState::NotPrinted);
  update.Commit();
}

void WriteReceiptState(TIniFile& status, TReceiptState state) {
  static const char* const kTexts[] = {"NOT PRINTED", "UNKNOWN", "PRINTED"};
  status.WriteValue(kReceiptSection, "STATE", kTexts[static_cast<int>(state)]);
}

void WriteFileFailureReport(TIniFile& status, const TIniFile& paragon, const std::string& fileName,
                            TReceiptState receipt) {
  TErrorDescr report;
  report.PrinterError = kDriverSideError;
  report.ErrorText = Cp1250FromUtf8("Błąd zapisu pliku ") + fileName;
  TIniFile::Update update(status);
  WriteVersionKey(status);
  PutReport(status, paragon, report);
  WriteReceiptState(status, receipt);
  update.Commit();
}
