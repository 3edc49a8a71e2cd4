// The records the driver hands the printer library (a receipt line, a transaction's end and its exit), filled as
// the driver fills them, for the tests that call the library's entry points or the virtual printer directly. No
// text is copied: each one must outlive the record that points to it.
#ifndef TESTS_PRINTER_RECORDS_H
#define TESTS_PRINTER_RECORDS_H

#include "command/thermal_service_library.h"

// A receipt line; a null text stays null.
TTransLine LineRecord(unsigned char number, const char* name, const char* quantity, unsigned char vat,
                      const char* price, const char* value);

// A transaction end with the zero byte and the five value blocks it points to, which live as long as it does; a
// test may change any of them before the record is sent.
struct EndRecord {
  EndRecord(const char* receiptId, const char* amount);
  EndRecord(const EndRecord&) = delete;
  EndRecord& operator=(const EndRecord&) = delete;

  unsigned char zero = 0;
  TTransValue values[5] = {{0, "0"}, {0, "0"}, {0, "0"}, {0, "0"}, {0, "0"}};
  TTransEnd end{};
};

// A transaction exit: mode 1 closes the receipt with the amount, mode 0 cancels it.
TTransExit ExitRecord(unsigned char mode, const char* amount);

#endif  // TESTS_PRINTER_RECORDS_H
