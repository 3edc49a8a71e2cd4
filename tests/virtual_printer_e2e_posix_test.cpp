// The virtual printer's state folder as something else may leave it on POSIX: a symbolic link or a FIFO among
// a port's files is never followed or waited on; the port then fails to open with -3 and the tool names the
// folder and the reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/remembering_printer.h"
#include "util/translation.h"

namespace {

using ::testing::HasSubstr;

TEST_F(RememberingPrinterTest, ALinkOrAFifoAmongThePortsFilesIsRefusedNeverFollowedOrWaitedOn) {
  ScratchDir elsewhere;
  const std::string target = elsewhere / "target.txt";
  struct Case {
    std::string file;
    bool fifo;
  };
  for (const Case& c :
       {Case{"printer-COM1.roll", false}, Case{"printer-COM1.state", false}, Case{"printer-COM1.lock", false},
        Case{"printer-COM1.roll", true}, Case{"printer-COM1.lines", true}}) {
    const std::string what = c.file + (c.fifo ? " as a FIFO" : " as a link");
    Tool({"reset"});
    WriteBytes(target, "not the printer's\n");
    const std::string planted = state / c.file;
    ::unlink(planted.c_str());
    ASSERT_EQ(c.fifo ? ::mkfifo(planted.c_str(), 0666) : ::symlink(target.c_str(), planted.c_str()), 0) << what;
    std::filesystem::remove(fixture.File("STATUS.INI"));

    const DriverRun run = fixture.Start({"1"})->Wait(std::chrono::seconds(10));
    EXPECT_FALSE(run.TimedOut) << what;
    EXPECT_EQ(fixture.Get("STATUS.INI"), Status(kNotPrinted, "PORT", W("Błąd CreateFile (plik)"), 255, "-3")) << what;
    EXPECT_THAT(run.Stderr, HasSubstr("cannot use the state folder " + state.Path() + ": " + c.file + ": ")) << what;
    EXPECT_EQ(ReadBytes(target), "not the printer's\n") << what;

    std::string errors;
    EXPECT_EQ(ToolRun({"open"}, nullptr, &errors), 1) << what;
    EXPECT_THAT(errors, HasSubstr("cannot use the state folder " + state.Path() + ": " + c.file + ": ")) << what;
    EXPECT_EQ(ReadBytes(target), "not the printer's\n") << what;
    // The same refusal, with the state files' reason, for a person who reads Polish.
    SetLanguage(Language::Polish);
    EXPECT_EQ(ToolRun({"open"}, nullptr, &errors), 1) << what;
    SetLanguage(Language::English);
    EXPECT_EQ(errors, "virtual-printer: nie można użyć katalogu stanu " + state.Path() + ": " + c.file + ": " +
                          (c.fifo ? "nie jest zwykłym plikiem" : "dowiązanie symboliczne") + "\n")
        << what;
    ::unlink(planted.c_str());
  }
}

}  // namespace
