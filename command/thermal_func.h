// The printer command layer: one thin wrapper per printer library command, and the run log.
//
// Each wrapper builds the record its library call expects, writes its run-log line (where it has
// one) before the call, calls the library and returns the library's status code unchanged
// (0 = success). No wrapper retries or interprets a status code, and none raises for the printer's sake;
// only the run log can raise: MyLog, MyArchiveLog and the wrappers that log (MyReadRates, MyTransLine,
// MyTransEnd, MyTransCancel, MyTransExit_A) throw FileError when drv.log cannot be written. A wrapper
// logs before it calls, so a command whose line could not be logged is not sent.
#ifndef COMMAND_THERMAL_FUNC_H
#define COMMAND_THERMAL_FUNC_H

#include <array>
#include <cstdint>
#include <string>

#include "command/run_state.h"
#include "command/thermal_service_library.h"
#include "platform/text_file.h"

// Appends the text and CR LF to the log when logging is on; throws FileError when the write fails.
void MyLog(TextFile& file, const std::string& text);

// Closes the log and moves it to directory\<cleaned identifier>.log, replacing an older archive of
// that name; when the older archive cannot be deleted the log stays as "drv.log". Throws FileError
// when the close fails.
void MyArchiveLog(TextFile& file, const std::string& identifier, const std::string& directory);

// Port_Open with the port name and baud rate.
int MyPortOpen(const std::string& portName, int32_t baudRate);
// Port_Close.
int MyPortClose();
// LBSERM; on failure also the library's error notice.
int MySetErrorMode(unsigned char mode);
// The library's error notice with a Polish prefix and the failing status code (unless ShowErrorNotices is off).
void MyErrorMessage(const std::string& text, int32_t code);
// LBERNRQ into the caller's byte: the printer's last error number.
int MyErrorNumber(unsigned char& errorNumber);
// GetStatus_Printer: on 0 the three printer status bytes (copied back in any case).
int MyPrinterStatus(std::array<unsigned char, 3>& status);
// GetStatus_CashRegister: on 0 the four cash-register status bytes (copied back in any case).
int MyCashRegisterStatus(std::array<unsigned char, 4>& status);

// The printer's VAT rate texts A..G into rates (only the first six, as many as reported, in the
// old command set), logged (twice in the new command set); on failure rates are left as they were and
// nothing is logged. Throws FileError when the log cannot be written.
int MyReadRates(std::array<std::string, 7>& rates);
// The printer's status request, its data discarded.
int MyStatusRequest();
// LBTRSHDR: opens the transaction.
int MyTransHeader(unsigned char header);
// The name as a line record carries it: its first 40 bytes.
std::string SentName(const std::string& name);
// The line record as the line commands take it, the zero amount "0.00"; its texts point into the arguments, which
// must outlive it.
TTransLine LineRecordOf(unsigned char lineNumber, const std::string& sentName, const std::string& quantity,
                        const std::string& price, const std::string& value, char vatLetter);
// One receipt line (LBTRSLN or O_LBTRSLN by the command set); the name goes cut as SentName, whole into the
// log. Throws FileError when the log cannot be written (the line is then not sent).
int MyTransLine(unsigned char lineNumber, const std::string& name, const std::string& quantity,
                const std::string& price, const std::string& value, char vatLetter);
// An amount as the end commands carry it to the printer: its first comma, if any, as a point.
std::string SentAmount(const std::string& amount);
// LBTRXEND1: ends the transaction (new command set). Throws FileError when the log cannot be written.
int MyTransEnd(const std::string& firstText, const std::string& secondText, const std::string& receiptId, double number,
               const std::string& amount, const std::string& secondAmount);
// LBTREXITCAN: cancels the transaction (new command set). Throws FileError when the log cannot be written.
int MyTransCancel(const std::string& firstText, const std::string& secondText);
// LBTREXIT_A: ends (mode 1) or cancels (mode 0) the transaction (old command set); on failure the error
// notice. Throws FileError when the log cannot be written.
int MyTransExit_A(unsigned char mode, const std::string& amount);

#endif  // COMMAND_THERMAL_FUNC_H
