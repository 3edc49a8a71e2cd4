#include "virtual_printer/call_journal.h"

namespace virtual_printer {

void CallJournal::Record(std::string line) {
  if (file_.is_open()) {
    // Flushed line by line so the journal survives a crash of the driver under test.
    file_ << line << '\n' << std::flush;
  }
  if (keepInMemory_) lines_.push_back(std::move(line));
}

bool CallJournal::AppendToFile(const std::filesystem::path& path) {
  std::ofstream file(path, std::ios::binary | std::ios::app);
  if (!file) return false;
  file_ = std::move(file);
  return true;
}

}  // namespace virtual_printer
