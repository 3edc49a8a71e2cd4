// What the printer says about itself through one session: its status bytes, the cash register's, the rate table
// and its last error number, and why it cannot take a receipt now.
#ifndef PRINTERTOOL_PRINTER_READING_H
#define PRINTERTOOL_PRINTER_READING_H

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "printer/device_state.h"
#include "printertool/printer_session.h"
#include "util/translation.h"

struct PrinterReading {
  std::optional<LibraryFailure> failure;  // the port or a status query failed: nothing below is known
  PrinterStatusBytes printer{};
  CashRegisterStatusBytes cashRegister{};
  std::array<std::string, 7> rates{};
  std::optional<LibraryFailure> rateFailure;
  unsigned char lastError = 0;

  bool Reachable() const { return !failure; }
  bool Busy() const { return failure && failure->Busy; }
  bool ReceiptOpen() const { return HasOpenTransaction(cashRegister); }
  // Why the printer cannot take a receipt now, for the reader; empty when it can.
  std::vector<std::string> Problems(Reader reader = Reader::Person) const;
  // One line: ready, not ready and why, or what failed.
  std::string Message(Reader reader = Reader::Person) const;
};

// Opens the session's port and reads everything the printer tells; stops at the first failing status query.
PrinterReading ReadPrinter(PrinterSession& session);

// A library code with its Polish description (the library's own, as STATUS.INI carries it): "-4 (Błąd CreateFile
// (port))".
std::string LibraryCodeText(int32_t code);

// What a failed command got: no answer in time, or its code with the code's text; or why it was not sent.
std::string DescribeFailure(const LibraryFailure& failure, Reader reader = Reader::Person);

#endif  // PRINTERTOOL_PRINTER_READING_H
