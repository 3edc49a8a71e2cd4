#include "virtual_printer/call_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace virtual_printer {
namespace {

std::string FileText(const std::string& path) { return ReadBytes(path).value_or(""); }

TEST(CallJournal, AppendsEachLineToTheFileAtOnce) {
  const ScratchDir folder;
  const std::string path = folder / "journal.log";
  WriteBytes(path, "earlier run\n");
  auto journal = std::make_unique<CallJournal>();  // closed before its file is removed, as Windows requires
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
}

TEST(CallJournal, ReportsAFileItCannotOpen) {
  CallJournal journal;
  EXPECT_FALSE(journal.AppendToFile(std::filesystem::temp_directory_path() / "no such folder" / "journal.log"));
}

}  // namespace
}  // namespace virtual_printer
