// The outcome report of a run and the status file [DRIVER STATUS] that the host reads.
#ifndef STATUS_STATUS_REPORT_H
#define STATUS_STATUS_REPORT_H

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ini_file.h"

// One report: what the status file says about the current situation.
struct TErrorDescr {
  int32_t PrinterError = 0;   // ERROR: 0, the printer's number, 100 (no answer) or 255 (driver side)
  int32_t LibraryResult = 0;  // the library result at report time; kept with the report only
  int32_t InternalError = 0;  // INTERNAL ERROR: the library code, -1 for a device state, 0 for none
  std::string ErrorText;      // ERROR DESCRIPTION
};

// Whether the printer has registered the run's receipt, as [RECEIPT] STATE tells the host: NOT PRINTED (safe
// to send again), UNKNOWN (the printer must be looked at first) or PRINTED (never send it again).
enum class TReceiptState { NotPrinted, Unknown, Printed };

// Why the last report says what it says, as [RECEIPT] CAUSE tells a program (no Polish text to match): every cause
// with its word, in the order the host guide lists them. The one list that the causes, their words in the status
// file, the printer tool's metrics and JSON, the fuzz target and the documents' check are all made from.
#define FISCAL_RECEIPT_CAUSES(CAUSE)                                                                   \
  CAUSE(None, "NONE")                /* the receipt is registered */                                   \
  CAUSE(Unfinished, "UNFINISHED")    /* the outcome of a run that has not finished (or died) */        \
  CAUSE(Port, "PORT")                /* the port did not open */                                       \
  CAUSE(OffLine, "OFF-LINE")         /* device state 999 */                                            \
  CAUSE(NoPaper, "NO PAPER")         /* device state 998 */                                            \
  CAUSE(Mechanism, "MECHANISM")      /* device state 997 */                                            \
  CAUSE(ReceiptOpen, "RECEIPT OPEN") /* device state 996: the printer holds an earlier open receipt */ \
  CAUSE(RateQuery, "RATE TABLE")     /* the rate query failed */                                       \
  CAUSE(Refused, "REFUSED")          /* the printer refused a command; ERROR is its number */          \
  CAUSE(Library, "LIBRARY")          /* a library failure; INTERNAL ERROR is its code */               \
  CAUSE(NoAnswer, "NO ANSWER")       /* ERROR 100: the printer did not answer in time */               \
  CAUSE(File, "FILE")                /* a file of the run could not be written */                      \
  CAUSE(PortClose, "PORT CLOSE")     /* the port, once open, could not be closed: the last report */

enum class TReceiptCause {
#define FISCAL_CAUSE_ENUMERATOR(name, word) name,
  FISCAL_RECEIPT_CAUSES(FISCAL_CAUSE_ENUMERATOR)
#undef FISCAL_CAUSE_ENUMERATOR
};

// A cause and its word in [RECEIPT] CAUSE.
struct TReceiptCauseWord {
  TReceiptCause Cause;
  const char* Word;
};

// Every cause, in the order of the enumeration.
inline constexpr TReceiptCauseWord kReceiptCauses[] = {
#define FISCAL_CAUSE_WORD(name, word) {TReceiptCause::name, word},
    FISCAL_RECEIPT_CAUSES(FISCAL_CAUSE_WORD)
#undef FISCAL_CAUSE_WORD
};

// STATE, CAUSE and END of [RECEIPT], written together. Only the receipt's end can register it, so a receipt whose
// end was never sent, and which the printer does not hold open, is not registered.
struct TReceiptStatus {
  TReceiptState State = TReceiptState::NotPrinted;
  TReceiptCause Cause = TReceiptCause::Unfinished;
  bool EndSent = false;        // END: SENT from just before the end command goes out, NOT SENT until then
  std::string Port;            // PORT, once the run is about to open the receipt: the printer that may hold it
  bool OldCommandSet = false;  // COMMAND SET, written with PORT: the commands the receipt was sent with
};

// What settled a receipt left UNKNOWN, as [RECEIPT] RESOLVED tells the host.
enum class TResolution {
  Cancelled,   // the printer held it open and took the cancel
  EndNotSent,  // the printer held nothing open and the run never sent the end
  Person,      // a person looked for it on the paper and recorded the verdict
};

// The report for the printer's error number (100 after a timeout), the last library result and the
// device state: a printer number wins; else a failed call or device state gives 255 with its text.
TErrorDescr DescribeSituation(unsigned char printerError, int32_t lastResult, int32_t deviceState);

// The cause of a report. Of a registered receipt: NONE, or PORT CLOSE for the report of a failed close, whatever the
// printer's error number or a timeout of the report itself. Otherwise NO ANSWER after a timeout; NONE for ERROR 0;
// else the failed step's own cause when it has one (the port, the rate table, closing the port); else the device
// state's; else LIBRARY for ERROR 255 with a library code, REFUSED for the printer's own number.
TReceiptCause CauseOf(const TErrorDescr& report, bool timeout, int32_t deviceState,
                      std::optional<TReceiptCause> stepCause, bool registered);

// The text of STATE, CAUSE, END and RESOLVED as the status file carries them ("NOT PRINTED", "NO PAPER", ...).
// ReceiptCauseFromText is the cause of a word of kReceiptCauses, nothing for any other text.
const char* ReceiptStateText(TReceiptState state);
const char* ReceiptCauseText(TReceiptCause cause);
const char* EndSentText(bool endSent);
const char* CommandSetText(bool oldCommandSet);
const char* ResolutionText(TResolution resolution);
std::optional<TReceiptCause> ReceiptCauseFromText(const std::string& word);

// Each of the writers below replaces the status file once, so that a run killed at any instant leaves the
// file as it was before the call or as it is after it; each throws FileError when the file cannot be written.

// Writes a report: removes INTERNAL ERROR, writes ERROR DESCRIPTION, ERROR, INTERNAL ERROR (when not 0) and CODE
// copied from the job file's [DRIVER TEST], then [RECEIPT] STATE, CAUSE and END. With codeAddedByRunStart (the first
// report of a run whose first write added CODE), that CODE line is taken out first, so that the report places
// CODE after INTERNAL ERROR exactly as in a file that had no CODE.
void WriteReport(TIniFile& status, const TIniFile& paragon, const TErrorDescr& report, const TReceiptStatus& receipt,
                 bool codeAddedByRunStart);

// Writes VERSION: the program version string.
void WriteVersionKey(TIniFile& status);

// Writes VERSION followed by the outcome of a run that has not finished, which stands until the run's first
// report: INTERNAL ERROR removed, ERROR DESCRIPTION "Sterownik nie zakończył pracy", ERROR 255, this run's CODE
// from the job file, and [RECEIPT] as WriteReceipt writes it: STATE NOT PRINTED, CAUSE UNFINISHED, END NOT SENT.
// True when it added CODE (the file had none).
bool WriteRunStart(TIniFile& status, const TIniFile& paragon);

// Writes [RECEIPT] STATE, CAUSE, END, PORT and COMMAND SET (both removed when receipt.Port is empty); removes
// RESOLVED, which belongs to an earlier receipt.
void WriteReceipt(TIniFile& status, const TReceiptStatus& receipt);

// Replaces the file once with [RECEIPT] STATE and RESOLVED written and every other key as it was: the settling of
// an UNKNOWN receipt (throws FileError).
void WriteResolution(TIniFile& status, TReceiptState state, TResolution resolution);

// The report of a run broken off because fileName could not be written: VERSION, ERROR 255 with a description
// naming the file, no INTERNAL ERROR, CODE (placed as WriteReport places it), the receipt's STATE and END, and CAUSE
// FILE (whatever receipt.Cause says).
void WriteFileFailureReport(TIniFile& status, const TIniFile& paragon, const std::string& fileName,
                            TReceiptStatus receipt, bool codeAddedByRunStart);

#endif  // STATUS_STATUS_REPORT_H
