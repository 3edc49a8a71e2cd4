// What a person looks for on the printer's paper to settle a receipt whose end may have reached the printer: this
// receipt as the run sent it, told apart from the others on the paper by what the end printed with it and when,
// never simply the last receipt on the paper.
#ifndef PRINTERTOOL_PAPER_SEARCH_H
#define PRINTERTOOL_PAPER_SEARCH_H

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "jobfile/receipt_plan.h"
#include "platform/ini_reader.h"
#include "util/json_writer.h"

// Why the receipt's end went to the printer without an identifier (characters 8 to 22 of COMMENT 1).
enum class NoIdentifier {
  None,             // it has one
  OldCommandSet,    // the old command set sends none
  ByteOrderMark,    // PARAGON.INI begins with a byte-order mark, which hides its first section [HEADER]
  NoComment,        // [HEADER] has no COMMENT 1
  ShortComment,     // COMMENT 1 is shorter than 8 characters
  BlankCharacters,  // its characters 8 to 22 are blanks or control characters only
};

// The receipt of a working directory as far as its files still tell it.
struct ReceiptToFind {
  std::string Code;                    // STATUS.INI's CODE (Windows-1250)
  bool JobFileIsThisReceipts = false;  // PARAGON.INI carries the same CODE: what follows is this receipt's
  bool OldCommandSet = false;          // sent in the old command set, which prints no identifier
  std::string Identifier;              // characters 8 to 22 of COMMENT 1, as the end sends it
  NoIdentifier WhyNoIdentifier = NoIdentifier::None;
  std::string Total;                           // the total as the end sends it
  std::size_t Lines = 0;                       // the positions sent
  std::vector<PlannedLine> Items;              // each of them, as sent (the name in Mazovia)
  std::optional<std::string> JobWritten;       // when PARAGON.INI was last written, "YYYY-MM-DD HH:MM:SS"
  std::optional<std::string> LastStatusWrite;  // when STATUS.INI was last written: about when the end went out
  std::optional<std::string> WindowEnd;        // the minute after that, "YYYY-MM-DD HH:MM": the last a match shows

  // Whether the identifier is what tells the receipt apart on the paper.
  bool TellsByIdentifier() const { return JobFileIsThisReceipts && !Identifier.empty(); }
};

// Reads the receipt from the status file and the job file of the working directory.
ReceiptToFind DescribeReceiptToFind(const IniReader& status, const IniReader& job, bool oldCommandSet);

// Writes, for a person, what to look for on the paper, what makes a receipt there this receipt, and the commands
// that record each verdict: resolveCommand is the resolve command line that the verdict options are added to.
void WriteWhatToLookFor(const ReceiptToFind& receipt, const std::string& resolveCommand, std::ostream& out);

// The same for a program: one JSON object (as the value of the key just written).
void WriteReceiptToFind(const ReceiptToFind& receipt, JsonWriter& json);

#endif  // PRINTERTOOL_PAPER_SEARCH_H
