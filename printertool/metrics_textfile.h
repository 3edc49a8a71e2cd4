// The printer's state in the Prometheus text exposition format, for the textfile collectors of node_exporter (Linux)
// and windows_exporter (Windows): one gauge per fact, each labelled with the port, and with the till when named.
#ifndef PRINTERTOOL_METRICS_TEXTFILE_H
#define PRINTERTOOL_METRICS_TEXTFILE_H

#include <cstdint>
#include <optional>
#include <string>

#include "printertool/printer_reading.h"

// The labels of every metric.
struct MetricsLabels {
  std::string Port;  // the port's name, e.g. "COM1"
  std::string Till;  // the till's name; empty: no till label
};

// What a working directory's STATUS.INI says of the last receipt.
struct LastReceipt {
  std::string State;                           // [RECEIPT] STATE as written ("UNKNOWN"); empty when missing, and when
                                               // the directory or its STATUS.INI is missing or unreadable
  std::string Cause;                           // [RECEIPT] CAUSE as written; empty when missing
  std::optional<std::int64_t> StatusFileTime;  // when STATUS.INI was last written (Unix seconds); none without it
};

// Reads the STATUS.INI of the directory.
LastReceipt ReadLastReceipt(const std::string& directory);
// The [RECEIPT] COMMAND SET of the directory's STATUS.INI ("NEW", "OLD"); empty when there is none.
std::string ReadCommandSet(const std::string& directory);

// The whole file, probed at probeTime (Unix seconds). Always fiscal_printer_busy and the probe's time. While busy
// nothing else: the printer was not asked, and the run is rewriting STATUS.INI. Otherwise whether the printer
// answered, with the failed command's code; when it answered, what it said; and the last receipt, when given: whether
// STATUS.INI could be read with a STATE, and if so one series per STATE and per CAUSE (1 for the one STATUS.INI says)
// and the time of STATUS.INI.
std::string MetricsText(const MetricsLabels& labels, const PrinterReading& reading,
                        const std::optional<LastReceipt>& receipt, std::int64_t probeTime);

// A label value as the format carries it: backslash, double quote and line feed escaped; text that is not UTF-8 is
// taken as Windows-1250 (a Windows command line) and converted.
std::string LabelValue(const std::string& text);

#endif  // PRINTERTOOL_METRICS_TEXTFILE_H
