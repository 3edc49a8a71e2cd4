// The journal of every library call: one line per call, in call order, in memory and optionally in a file.
#ifndef SUBSTITUTE_CALL_JOURNAL_H
#define SUBSTITUTE_CALL_JOURNAL_H

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sim {

class CallJournal {
 public:
  // Keeps the line and, when a file is set, appends it there and flushes at once.
  void Record(std::string line);
  // Every line recorded since the last Clear, in call order.
  const std::vector<std::string>& Lines() const { return lines_; }
  // Forgets the lines kept in memory; the file keeps what it has.
  void Clear() { lines_.clear(); }
  // Appends later lines to path too; false when it cannot be opened.
  bool AppendToFile(const std::filesystem::path& path);

 private:
  std::vector<std::string> lines_;
  std::ofstream file_;
};

}  // namespace sim

#endif  // SUBSTITUTE_CALL_JOURNAL_H
