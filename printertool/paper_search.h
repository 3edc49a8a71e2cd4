// What a person looks for on the printer's paper to settle a receipt whose end may have reached the printer: this
// receipt as the run sent it, never simply the last receipt on the paper.
#ifndef PRINTERTOOL_PAPER_SEARCH_H
#define PRINTERTOOL_PAPER_SEARCH_H

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "platform/ini_reader.h"

// The receipt of a working directory as far as its files still tell it.
struct ReceiptToFind {
  std::string Code;                            // STATUS.INI's CODE (Windows-1250)
  bool JobFileIsThisReceipts = false;          // PARAGON.INI carries the same CODE: what follows is this receipt's
  std::string Identifier;                      // characters 8 to 22 of COMMENT 1, as the end sends it
  std::string Total;                           // the total as the end sends it
  std::size_t Lines = 0;                       // the positions sent
  std::optional<std::string> JobWritten;       // when PARAGON.INI was last written (local time)
  std::optional<std::string> LastStatusWrite;  // when STATUS.INI was last written: about when the end went out
};

// Reads the receipt from the status file and the job file of the working directory.
ReceiptToFind DescribeReceiptToFind(const IniReader& status, const IniReader& job);

// Writes, for a person, what to look for on the paper and the two commands that record the verdict; resolveCommand
// is the resolve command line that the verdict options are added to.
void WriteWhatToLookFor(const ReceiptToFind& receipt, bool oldCommandSet, const std::string& resolveCommand,
                        std::ostream& out);

#endif  // PRINTERTOOL_PAPER_SEARCH_H
