// The sixteen library entry points: each counts its call, applies its fault or asks the virtual printer,
// and journals the call.
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "command/thermal_service_library.h"
#include "virtual_printer/journal_format.h"
#include "virtual_printer/library_state.h"

namespace {

using virtual_printer::LibraryState;

// One library call taken apart, so that Run can treat every entry point alike. Run calls text and
// model without a check, so both must be set; output and storeByte may stay empty. The functions
// hold the caller's pointers, not copies of the records, and are used only while the call lasts.
struct Call {
  std::string_view entry;
  std::function<std::string()> text;                  // the call with its arguments, as written before it runs
  std::function<int(LibraryState&)> model;            // the printer's answer when no fault stands in
  std::function<std::string()> output = {};           // what the caller gets back, as written after the call
  std::function<void(unsigned char)> storeByte = {};  // where a fault's stored byte goes
};

// What the command would take on the wire at 9600 baud, 10 bits a byte: its frame (about half the
// journal's rendering of the call, plus framing) and the printer's answer.
std::chrono::microseconds WireTime(const std::string& text) {
  // "LBERNRQ()" has 9 characters, so 4 + 24 = 28 bytes, or 280 bits, which take 29166
  // microseconds.
  const auto bytes = static_cast<std::int64_t>(text.size() / 2 + 24);
  return std::chrono::microseconds(bytes * 10 * 1'000'000 / 9600);
}

int Answer(LibraryState& state, const Call& call, const std::optional<virtual_printer::Fault>& fault,
           std::optional<int>& callbackResult) {
  if (fault && fault->timeout && state.timeoutCallback != nullptr) callbackResult = state.timeoutCallback();
  if (fault && fault->result) return *fault->result;
  // A timeout with a lost answer: the printer carried the command out before the library gave up waiting.
  if (fault && fault->timeout && !fault->lostAnswer) return virtual_printer::kTimedOut;
  const int answer = call.model(state);
  return fault && fault->lostAnswer ? *fault->lostAnswer : answer;
}

// The path of each entry point, in an order that matters: look up the fault, render the arguments,
// perhaps end the process, wait, get the answer, set the error number, save the port, store the
// fault's byte, and journal the call last. The journal line thus shows the caller's memory as the
// caller will find it. Being noexcept, it must catch everything itself, or the process would
// terminate.
int Run(const Call& call) noexcept {
  try {
    LibraryState& state = virtual_printer::StateForCall();
    // Asked once for each call, before the printer is, so a fault can stand in for the whole
    // command.
    const std::optional<virtual_printer::Fault> fault = state.faults.OnCall(call.entry);
    // The call's rendering is made only when something reads it, and before the call, which may change
    // the records it shows.
    const std::string text = state.journal.Wanted() || state.printer.WireTime ? call.text() : std::string();
    if (fault && fault->kill) {
      // As a power cut or a host's kill at this instant: nothing after it runs, no buffer is written out.
      if (state.journal.Wanted()) state.journal.Record(text + " [process killed]");
      // Record flushes its file line itself, which is why the line above is not lost although
      // _Exit flushes no streams.
      std::_Exit(virtual_printer::kKilledExitCode);
    }
    // The delay also applies to calls that a fault answers, and it comes before the timeout
    // callback.
    if (state.printer.WireTime) std::this_thread::sleep_for(WireTime(text));
    std::optional<int> callbackResult;
    const int result = Answer(state, call, fault, callbackResult);
    // An error number named by the fault wins, whatever the result. Otherwise the general one is
    // used, but only for a fixed result other than 0: a fault that only times out or loses the
    // answer leaves the number as the printer has it.
    if (fault && fault->errorNumber) {
      state.printer.ErrorNumber = *fault->errorNumber;
    } else if (fault && fault->result && *fault->result != 0 && state.faults.ForcedFailureErrorNumber) {
      state.printer.ErrorNumber = *state.faults.ForcedFailureErrorNumber;
    }
    // Saved after the error number is set, so that the saved state includes it.
    if (state.port) state.port->Save(state.printer);
    // Comes after the model, whose own value it overwrites, and before the journal reads the
    // output.
    if (fault && fault->storedByte && call.storeByte) call.storeByte(*fault->storedByte);
    if (state.journal.Wanted()) {
      state.journal.Record(
          virtual_printer::JournalLine(text, result, call.output ? call.output() : "", callbackResult));
    }
    return result;
  } catch (...) {
    // Nothing may unwind into the C caller; out of memory is the only way here.
    return virtual_printer::kPrinterRejected;
  }
}

// A view of the caller's memory, not a copy: it shows later changes and must not outlive the
// record.
std::span<const unsigned char> BytesOf(const void* record, size_t size) {
  return {static_cast<const unsigned char*>(record), size};
}

// The null check comes first because a view of the full size over a null pointer must not be read.
std::string StateOf(const void* record, size_t size) {
  return record == nullptr ? "NULL" : virtual_printer::RecordState(BytesOf(record, size));
}

std::string ByteOrNull(const unsigned char* byte) { return byte == nullptr ? "NULL" : std::to_string(*byte); }

// N is the number of rate texts in the record type, 7 or 6 for the callers below, and must not
// exceed what RateText holds. The array holds pointers into the record, so the list is made while
// the record is still there.
template <size_t N, class Status>
std::string RateTextList(const Status* status) {
  if (status == nullptr) return "NULL";
  std::array<const char*, N> texts{};
  for (size_t slot = 0; slot < N; ++slot) texts[slot] = status->RateText[slot];
  return virtual_printer::TextList(texts);
}

// Takes the pointer now but reads the bytes only when Run asks for the output, after the model has
// had its turn. A null pointer gives an empty text, not "NULL".
std::function<std::string()> BytesAfter(const unsigned char* bytes, size_t size) {
  return [=] { return bytes == nullptr ? std::string{} : virtual_printer::ByteList(BytesOf(bytes, size)); };
}

}  // namespace

extern "C" {

int THERMAL_CALL Port_Open(const char* portName, int32_t baudRate) {
  return Run({.entry = "Port_Open",
              .text =
                  [=] {
                    return std::string("Port_Open(" + virtual_printer::QuotedText(portName) + ", " +
                                       std::to_string(baudRate) + ")");
                  },
              .model =
                  [=](LibraryState& s) {
                    // With a memory folder the port is opened through the remembered state;
                    // without one the printer is opened directly.
                    return s.memoryFolder ? virtual_printer::OpenRememberedPort(s, portName, baudRate)
                                          : s.printer.OpenPort(portName, baudRate);
                  }});
}

// Unlike Port_Open, this takes the same route with or without a memory folder.
int THERMAL_CALL Port_Close(void) {
  return Run({.entry = "Port_Close",
              .text = [=] { return std::string("Port_Close()"); },
              .model = [](LibraryState& s) { return virtual_printer::CloseRememberedPort(s); }});
}

int THERMAL_CALL LBSERM(unsigned char errorMode) {
  return Run({.entry = "LBSERM",
              .text = [=] { return std::string("LBSERM(" + std::to_string(errorMode) + ")"); },
              .model = [=](LibraryState& s) { return s.printer.SetErrorMode(errorMode); }});
}

int THERMAL_CALL ErrorMessage(const char* prefix, int32_t status) {
  // The real library shows a message; the virtual printer only journals that it was asked to.
  return Run({.entry = "ErrorMessage",
              .text =
                  [=] {
                    return std::string("ErrorMessage(" + virtual_printer::QuotedText(prefix) + ", " +
                                       std::to_string(status) + ")");
                  },
              .model = [](LibraryState&) { return virtual_printer::kOk; }});
}

int THERMAL_CALL SetTimeoutDialogFunc(TTimeoutFunc callback) {
  return Run(
      {.entry = "SetTimeoutDialogFunc",
       .text =
           [=] { return std::string(std::string("SetTimeoutDialogFunc(") + (callback ? "callback" : "NULL") + ")"); },
       .model =
           [=](LibraryState& s) {
             // Kept for later calls: Answer runs it when a timeout fault strikes, and NULL turns
             // it off. A fault that fixes the result or times out this very call leaves the
             // earlier callback in place.
             s.timeoutCallback = callback;
             return virtual_printer::kOk;
           }});
}

// The journal shows three bytes from status3 even when a fault stood in for the printer; then they
// are what the buffer already held.
int THERMAL_CALL GetStatus_Printer(unsigned char* status3) {
  return Run({.entry = "GetStatus_Printer",
              .text = [=] { return std::string("GetStatus_Printer()"); },
              .model = [=](LibraryState& s) { return s.printer.ReadPrinterStatus(status3); },
              .output = BytesAfter(status3, 3)});
}

int THERMAL_CALL GetStatus_CashRegister(unsigned char* status4) {
  return Run({.entry = "GetStatus_CashRegister",
              .text = [=] { return std::string("GetStatus_CashRegister()"); },
              .model = [=](LibraryState& s) { return s.printer.ReadCashRegisterStatus(status4); },
              .output = BytesAfter(status4, 4)});
}

// The one entry point here that takes a fault's stored byte. The caller can thus read a number
// that differs from the ErrorNumber the printer keeps.
int THERMAL_CALL LBERNRQ(unsigned char* errorNumber) {
  return Run({.entry = "LBERNRQ",
              .text = [=] { return std::string("LBERNRQ()"); },
              .model = [=](LibraryState& s) { return s.printer.ReadErrorNumber(errorNumber); },
              .output = [=] { return errorNumber == nullptr ? std::string{} : std::to_string(*errorNumber); },
              .storeByte =
                  [=](unsigned char byte) {
                    if (errorNumber != nullptr) *errorNumber = byte;
                  }});
}

int THERMAL_CALL LBFSTRQ(TFiscalStatus* status) {
  return Run({.entry = "LBFSTRQ",
              .text = [=] { return std::string("LBFSTRQ(" + StateOf(status, sizeof(TFiscalStatus)) + ")"); },
              .model = [=](LibraryState& s) { return s.printer.QueryRates(status); },
              .output = [=] { return status == nullptr ? std::string{} : RateTextList<7>(status); }});
}

// The older form of the rate query, with six rate texts where LBFSTRQ has seven. Count is
// journaled before the call as passed in and again afterwards.
int THERMAL_CALL O_LBFSTRQ(unsigned char* count, TOldFiscalStatus* status) {
  // One pointer is enough for an output; the other is then written as "NULL".
  const bool anyOutput = count != nullptr || status != nullptr;
  return Run(
      {.entry = "O_LBFSTRQ",
       .text =
           [=] {
             return std::string("O_LBFSTRQ(" + ByteOrNull(count) + ", " + StateOf(status, sizeof(TOldFiscalStatus)) +
                                ")");
           },
       .model = [=](LibraryState& s) { return s.printer.QueryOldRates(count, status); },
       .output = [=] { return anyOutput ? ByteOrNull(count) + ", " + RateTextList<6>(status) : std::string{}; }});
}

int THERMAL_CALL LBTRSHDR(unsigned char header) {
  return Run({.entry = "LBTRSHDR",
              .text = [=] { return std::string("LBTRSHDR(" + std::to_string(header) + ")"); },
              .model = [=](LibraryState& s) { return s.printer.BeginReceipt(header); }});
}

int THERMAL_CALL LBTRSLN(TTransLine* line) {
  return Run({.entry = "LBTRSLN",
              .text = [=] { return std::string("LBTRSLN(" + virtual_printer::TransLineRecord(line) + ")"); },
              .model = [=](LibraryState& s) { return s.printer.AddLine(line); }});
}

// Does the same as LBTRSLN in the printer; only the entry name differs, for the faults and the
// journal.
int THERMAL_CALL O_LBTRSLN(TTransLine* line) {
  return Run({.entry = "O_LBTRSLN",
              .text = [=] { return std::string("O_LBTRSLN(" + virtual_printer::TransLineRecord(line) + ")"); },
              .model = [=](LibraryState& s) { return s.printer.AddLine(line); }});
}

int THERMAL_CALL LBTRXEND1(TTransEnd* end) {
  return Run({.entry = "LBTRXEND1",
              .text = [=] { return std::string("LBTRXEND1(" + virtual_printer::TransEndRecord(end) + ")"); },
              .model = [=](LibraryState& s) { return s.printer.EndReceipt(end); }});
}

int THERMAL_CALL LBTREXIT_A(TTransExit* transExit) {
  return Run({.entry = "LBTREXIT_A",
              .text = [=] { return std::string("LBTREXIT_A(" + virtual_printer::TransExitRecord(transExit) + ")"); },
              .model = [=](LibraryState& s) { return s.printer.ExitReceipt(transExit); }});
}

// The two texts reach only the journal; the cancelling itself does not use them.
int THERMAL_CALL LBTREXITCAN(const char* firstText, const char* secondText) {
  return Run({.entry = "LBTREXITCAN",
              .text =
                  [=] {
                    return std::string("LBTREXITCAN(" + virtual_printer::QuotedText(firstText) + ", " +
                                       virtual_printer::QuotedText(secondText) + ")");
                  },
              .model = [](LibraryState& s) { return s.printer.CancelReceipt(); }});
}

}  // extern "C"
