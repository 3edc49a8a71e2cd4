// A planned receipt tried on an in-process virtual printer, so that what the printer refuses is decided by the
// printer's own rules: each line as the driver builds its record, then the end of the receipt with the total.
#ifndef JOBCHECK_PRINTER_TRIAL_H
#define JOBCHECK_PRINTER_TRIAL_H

#include <array>
#include <string>
#include <vector>

#include "command/thermal_service_library.h"
#include "jobcheck/job_report.h"

// The line record as the driver builds it for the library: number, name (cut to 40 bytes), quantity, rate letter,
// price, value and "0.00"; its texts point into line, which must outlive it.
TTransLine TransLineOf(const CheckedLine& line);

struct PrinterAnswers {
  std::vector<unsigned char> LineErrors;             // per line: 0 when the printer takes it, else its error number
  std::vector<std::vector<RefusedKey>> RefusedKeys;  // per line: what the printer refuses of it key by key
  unsigned char TotalError = 0;                      // for the end of the receipt with the total
  std::string SumOfValues;                           // of the values as sent, before the end
  bool EveryValueCounted = true;                     // false when a refused line's value is no amount and counts as 0
};

// Sends the lines and the end of the receipt with the total (as the driver passes it to the end command, which
// sends its first comma as a point) to a fresh printer on COM1 at 9600 baud whose rate table holds rateTexts.
// After a refused line the printer carries on as if it had taken it, so that every line and the total get an
// answer of their own; each key of a refused line is then tried on its own, with stand-ins the printer takes for
// the others.
PrinterAnswers TryOnPrinter(const std::vector<CheckedLine>& lines, const std::string& total,
                            const std::string& receiptId, const std::array<std::string, 7>& rateTexts,
                            bool oldCommandSet);

#endif  // JOBCHECK_PRINTER_TRIAL_H
