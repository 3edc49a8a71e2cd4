// The receipt job file's own rules: the pairs of a position section, the receipt identifier, the total, the amount
// rule and the name of the run log's archive. Values are read through an INI reader, which gives the platform's
// reading rules, so that the driver (on the file) and the job-file checker (on its bytes) read alike.
#ifndef JOBFILE_JOB_FILE_H
#define JOBFILE_JOB_FILE_H

#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_reader.h"

// Replaces pairs by one line key=value per distinct key (by name comparison) of the section that has a
// non-empty value, in the order the names first appear; the value is the first key's, as the INI rules
// give it, and the name is spelled as by the last key of that name.
void ReadSectionPairs(const IniReader& ini, const std::string& section, std::vector<std::string>& pairs);

// The text after "key=" of the first line whose part before its first "=" compares equal to key;
// the empty text when there is none.
std::string ValueOf(const std::vector<std::string>& pairs, std::string_view key);

// The receipt identifier in a HEADER / COMMENT 1 value: its characters 8 to 22, without bytes 0..32 at either end.
std::string ReceiptIdOf(std::string_view comment);

// The job's receipt identifier: ReceiptIdOf its HEADER / COMMENT 1 (empty when that is missing).
std::string ReadReceiptId(const IniReader& job);

// The job's total as the receipt is ended with it: FOOTER / TOTAL ("0" when missing) after TrimAmount.
std::string ReadTotal(const IniReader& job);

// The archive file name of an identifier: / \ ? % * : | " < > . and blank become "$", bytes 0..32 go from both ends.
std::string ArchiveFileName(const std::string& identifier);

// Where the run log of a receipt is archived: directory\<ArchiveFileName of the identifier>.log.
std::string ArchivePath(const std::string& directory, const std::string& identifier);

// Drops a tail of zeros after the two characters that follow the first ".": "12.500" -> "12.50"; a text
// with at most two characters after its first ".", or with any other byte in that tail, is unchanged. The
// characters kept are not looked at ("1.0e00" -> "1.0e"), as the driver has always sent them.
std::string TrimAmount(const std::string& amount);

// Removes every byte from 0 to 32 from both ends.
std::string TrimControls(std::string_view text);

#endif  // JOBFILE_JOB_FILE_H
