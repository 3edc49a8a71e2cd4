// The journal of every library call: one line per call, in call order, in memory and optionally in a file.
#ifndef VIRTUAL_PRINTER_CALL_JOURNAL_H
#define VIRTUAL_PRINTER_CALL_JOURNAL_H

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace virtual_printer {

class CallJournal {
 public:
  // Keeps the line (when lines are kept in memory) and, when a file is set, appends it there and flushes at once.
  void Record(std::string line);
  // Whether recorded lines go anywhere: kept in memory or written to a file.
  bool Wanted() const { return keepInMemory_ || file_.is_open(); }
  // Whether lines are kept in memory (so by default, for in-process tests); a process set up from the
  // environment keeps them only in its file.
  void KeepInMemory(bool keep) { keepInMemory_ = keep; }
  // Every line recorded since the last Clear, in call order.
  const std::vector<std::string>& Lines() const { return lines_; }
  // Forgets the lines kept in memory; the file keeps what it has.
  void Clear() { lines_.clear(); }
  // Appends later lines to path too; false when it cannot be opened.
  bool AppendToFile(const std::filesystem::path& path);

 private:
  std::vector<std::string> lines_;
  std::ofstream file_;
  bool keepInMemory_ = true;
};

}  // namespace virtual_printer

#endif  // VIRTUAL_PRINTER_CALL_JOURNAL_H
