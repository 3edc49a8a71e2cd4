/*
 * Checks that recorded lines are kept in memory and, once a file is set, reach it without waiting
 * for the journal to close. The log is read through a second stream while the journal still has it
 * open.
 */
#include "substitute/call_journal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace sim {
namespace {

// Binary mode keeps line ends as written; a file that cannot be opened reads as empty text.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(CallJournal, AppendsEachLineToTheFileAtOnce) {
  const std::filesystem::path path =
      std::filesystem::path(::testing::TempDir()) /
      ("call_journal_test_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".log");
  {
    // The block closes this stream before the journal opens the path. The old text must survive,
    // which proves appending.
    std::ofstream earlier(path, std::ios::binary | std::ios::trunc);
    earlier << "earlier run\n";
  }
  auto journal = std::make_unique<CallJournal>();  // closed before its file is removed, as Windows requires
  // Recorded before a file is set, so it shows up in Lines but not in the file.
  journal->Record("before the file");
  ASSERT_TRUE(journal->AppendToFile(path));
  journal->Record("Port_Close() = 0");
  // Readable while the journal is still open: a crash right now would lose nothing.
  EXPECT_EQ(FileText(path), "earlier run\nPort_Close() = 0\n");
  journal->Record("LBSERM(3) = 0");
  EXPECT_EQ(FileText(path), "earlier run\nPort_Close() = 0\nLBSERM(3) = 0\n");
  EXPECT_EQ(journal->Lines(), (std::vector<std::string>{"before the file", "Port_Close() = 0", "LBSERM(3) = 0"}));

  journal->Clear();
  EXPECT_TRUE(journal->Lines().empty());
  EXPECT_EQ(FileText(path), "earlier run\nPort_Close() = 0\nLBSERM(3) = 0\n");
  journal.reset();
  std::filesystem::remove(path);
}

TEST(CallJournal, ReportsAFileItCannotOpen) {
  CallJournal journal;
  // Opening a stream can create a file but not its missing parent folder.
  EXPECT_FALSE(journal.AppendToFile(std::filesystem::temp_directory_path() / "no such folder" / "journal.log"));
}

}  // namespace
}  // namespace sim
