// The job file's sections and keys that the driver reads, spelled once: the job file's rules read them by these
// names, and the job-file checker names every other key as one the driver never reads.
#ifndef JOBFILE_JOB_KEYS_H
#define JOBFILE_JOB_KEYS_H

#include <array>

// Every section whose name begins with it in upper case is a position: one line of the receipt.
inline constexpr const char* kPositionPrefix = "POSITION";

struct JobKey {
  const char* Section;  // kPositionPrefix for a key of every position
  const char* Name;
};

inline constexpr JobKey kReceiptIdKey{"HEADER", "COMMENT 1"};
inline constexpr JobKey kStandardKey{"HEADER", "STANDARD"};
inline constexpr JobKey kVatKey{kPositionPrefix, "VAT"};
inline constexpr JobKey kDescrKey{kPositionPrefix, "DESCR"};
inline constexpr JobKey kPriceKey{kPositionPrefix, "PRICE"};
inline constexpr JobKey kQuantKey{kPositionPrefix, "QUANT"};
inline constexpr JobKey kValueKey{kPositionPrefix, "VALUE"};
inline constexpr JobKey kTotalKey{"FOOTER", "TOTAL"};
inline constexpr JobKey kJobCodeKey{"DRIVER TEST", "CODE"};  // read by the status report, into STATUS.INI's CODE

// Every key the driver reads.
inline constexpr std::array<JobKey, 9> kJobKeys{kReceiptIdKey, kStandardKey, kVatKey,   kDescrKey,  kPriceKey,
                                                kQuantKey,     kValueKey,    kTotalKey, kJobCodeKey};

// The keys of a position that the host keeps there for itself; the driver does not read them.
inline constexpr std::array<const char*, 2> kHostPositionKeys{"PTU", "INDEX"};

#endif  // JOBFILE_JOB_KEYS_H
