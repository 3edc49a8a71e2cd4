// The programs in a shop's folder named with Polish letters and blanks, C:\...\Sklep Łódź\kasa 1, started as a host
// starts them: an ANSI host (its command line, working directory and environment in the ANSI code page, Windows-1250
// at a Polish till) or a Unicode one (a UTF-8 host's texts reach Windows as UTF-16). The tools take and tell every
// path whole; the driver prints there as it always did, and archives its run log under the name MoveFileA gave it.
// The ANSI cases need a code page that can write the folder's name; ctest runs them once more with Wine's ANSI code
// page 1250 (LC_ALL=pl_PL.UTF-8), where FISCAL_TEST_ANSI_CODE_PAGE demands it.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/utf8_path.h"
#include "tests/e2e_support.h"
#include "tests/expected_files.h"
#include "tests/json_reader.h"
#include "virtual_printer/tool/tool_commands.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string kPrinterTool = FISCAL_PRINTER_TOOL_NAME;
const std::string kVirtualPrinterTool = VIRTUAL_PRINTER_TOOL_NAME;
const std::string kJobChecker = JOB_CHECK_NAME;

enum class Host { Ansi, Unicode };

// One sale at 23 %, whose identifier (characters 8 to 22 of COMMENT 1) has Polish letters and a blank.
const std::string kJob =
    W("[HEADER]\r\nCOMMENT 1=Paragon Łódź 12\r\n"
      "[POSITION01]\r\nVAT=23\r\nDESCR=Chleb\r\nPRICE=4.00\r\nQUANT=1\r\nVALUE=4.00\r\n"
      "[FOOTER]\r\nTOTAL=4.00\r\n[DRIVER TEST]\r\nCODE=K1-7\r\n");
// Its run log's archive, as the driver has always named it: the identifier's Windows-1250 bytes, blanks as "$".
const std::string kArchiveName = W("Łódź$12.log");

// The names of a folder's files, in the ANSI code page, as MoveFileA and FindFirstFileA name them.
std::vector<std::string> AnsiNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(PathFromUtf8(folder), error)) {
    const std::wstring wide = entry.path().filename().wstring();
    const int length =
        ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string name(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), name.data(), length, nullptr, nullptr);
    names.push_back(name);
  }
  return names;
}

class PolishFolderTest : public ::testing::TestWithParam<Host> {
 protected:
  PolishFolderTest() : fixture("Sklep Łódź/kasa 1") {}

  void SetUp() override {
    fixture.StartAsUnicodeHost(GetParam() == Host::Unicode);
    fixture.RememberPrinterIn(stateFolder);
    std::filesystem::create_directories(PathFromUtf8(stateFolder));
    if (GetParam() == Host::Ansi && !AnsiFromUtf8(fixture.WorkDir() + "Żółć")) {
      const char* demanded = std::getenv("FISCAL_TEST_ANSI_CODE_PAGE");
      ASSERT_EQ(demanded, nullptr) << "the ANSI code page is " << ::GetACP() << ", not " << demanded;
      GTEST_SKIP() << "the ANSI code page " << ::GetACP() << " cannot write " << fixture.WorkDir()
                   << ": the run with LC_ALL=pl_PL.UTF-8 tests an ANSI host";
    }
  }

  // An argument as the host writes it: in the ANSI code page, or UTF-8 for the Unicode host (which the launcher
  // hands to Windows as UTF-16).
  std::string Argument(const std::string& utf8) const {
    return GetParam() == Host::Ansi ? AnsiFromUtf8(utf8).value_or("?") : utf8;
  }
  std::vector<std::string> Arguments(const std::vector<std::string>& utf8) const {
    std::vector<std::string> arguments;
    for (const std::string& each : utf8) arguments.push_back(Argument(each));
    return arguments;
  }

  // The working directory as a host names it, with Windows' separators.
  std::string Directory() const { return Utf8FromPath(PathFromUtf8(fixture.WorkDir()).make_preferred()); }

  DriverRun Program(const std::string& program, const std::vector<std::string>& arguments) const {
    DriverRun run = fixture.RunProgram(program, Arguments(arguments));
    for (std::string* text : {&run.Stdout, &run.Stderr}) {  // Windows writes its text with CR LF
      text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
    }
    return run;
  }

  ScratchDir state;
  // The virtual printer remembers its ports in a profile folder with Polish letters.
  const std::string stateFolder = state / "Użytkownicy/Łucja Żółć/AppData/Local/stan";
  DriverFixture fixture;
};

TEST_P(PolishFolderTest, TheDriverPrintsThereAndArchivesItsRunLogUnderTheNameItAlwaysHad) {
  fixture.Put("PARAGON.INI", kJob);
  std::filesystem::create_directory(PathFromUtf8(fixture.File("PARAGONY")));
  const DriverRun run = fixture.Run({"1"});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_EQ(fixture.Get("STATUS.INI"), Status(kPrinted, "NONE", "Operacja poprawna", 0, "", "K1-7"));
  EXPECT_THAT(AnsiNamesIn(fixture.File("PARAGONY/LOG")), ElementsAre(kArchiveName));
  EXPECT_EQ(fixture.Get("drv.log"), "<missing>");
  // The printer of that profile folder printed it.
  EXPECT_THAT(ReadBytes(stateFolder + "/printer-COM1.roll").value_or(""), HasSubstr("Chleb"));
}

TEST_P(PolishFolderTest, StatusReadsTheFoldersLastReceiptAndWritesItsTextfileThere) {
  fixture.Put("STATUS.INI", Status(kPrinted, "NONE", "Operacja poprawna", 0));
  const DriverRun asked = Program(kPrinterTool, {"status", "--json", "--directory", Directory()});
  EXPECT_EQ(asked.ExitCode, 0) << asked.Stderr;
  const Json json = ReadJson(asked.Stdout);
  EXPECT_TRUE(json["lastReceipt"]["statusFileOk"].boolean);
  EXPECT_EQ(json["lastReceipt"]["state"].text, "PRINTED");

  const DriverRun told = Program(kPrinterTool, {"status", "--directory", Directory()});
  EXPECT_THAT(told.Stdout, HasSubstr("Last receipt: STATE=PRINTED, CAUSE=NONE"));
  const DriverRun missing = Program(kPrinterTool, {"status", "--directory", Directory() + "\\Żabka"});
  EXPECT_THAT(missing.Stdout, HasSubstr("no readable STATUS.INI with a [RECEIPT] STATE in " + Directory() + "\\Żabka"));

  const std::string textfile = Directory() + "\\fiscal-printer-COM1.prom";
  const DriverRun written =
      Program(kPrinterTool, {"status", "--textfile", textfile, "--till", "K1", "--directory", Directory()});
  EXPECT_EQ(written.ExitCode, 0) << written.Stderr;
  const std::string metrics = ReadBytes(textfile).value_or("<missing>");
  EXPECT_THAT(metrics, HasSubstr("fiscal_printer_status_file_ok{port=\"COM1\",till=\"K1\"} 1\n"));
  EXPECT_THAT(metrics, HasSubstr("fiscal_printer_receipt_state{port=\"COM1\",till=\"K1\",state=\"PRINTED\"} 1\n"));
}

TEST_P(PolishFolderTest, ResolveWorksInTheFolderAndTellsItWhole) {
  fixture.Put("STATUS.INI", UnfinishedStatus(kUnknown));  // the run died before it sent the end
  const DriverRun run = Program(kPrinterTool, {"resolve", Directory(), "--json"});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  const Json json = ReadJson(run.Stdout);
  EXPECT_EQ(json["outcome"].text, "end not sent");
  EXPECT_EQ(json["directory"].text, Directory());
  EXPECT_EQ(json["commands"]["resolveAgain"].text, "fiscal-printer --port 1 resolve \"" + Directory() + "\"");
  EXPECT_EQ(fixture.Get("STATUS.INI"), UnfinishedStatus(kNotPrinted.AfterHeader()) + "RESOLVED=END NOT SENT\r\n");

  const DriverRun missing = Program(kPrinterTool, {"resolve", Directory() + "\\Żabka"});
  EXPECT_EQ(missing.ExitCode, 3);
  EXPECT_THAT(missing.Stderr, HasSubstr("cannot work in " + Directory() + "\\Żabka: "));
}

TEST_P(PolishFolderTest, TheCheckerReadsAJobFileThere) {
  fixture.Put("PARAGON.INI", kJob);
  const std::string job = Directory() + "\\PARAGON.INI";
  const DriverRun run = Program(kJobChecker, {job, "--json"});
  EXPECT_NE(run.ExitCode, 3) << run.Stderr;
  const Json json = ReadJson(run.Stdout);
  EXPECT_EQ(json["file"].text, job);
  EXPECT_EQ(json["receiptId"].text, "Łódź 12");
  EXPECT_THAT(Program(kJobChecker, {job}).Stdout, HasSubstr("Job file: " + job));
}

TEST_P(PolishFolderTest, TheVirtualPrinterKeepsItsStateInAProfileFolderWithPolishLetters) {
  fixture.RememberPrinterIn("");  // no THERMAL_SIM_STATE: the user's own folder
  const std::string local = state / "Użytkownicy/Łucja Żółć/AppData/Local";
  fixture.SetEnvironment("LOCALAPPDATA=" + Utf8FromPath(PathFromUtf8(local).make_preferred()));
  fixture.SetEnvironment("XDG_STATE_HOME=");
  const std::string folder = Utf8FromPath(PathFromUtf8(local + "/fiscal-driver/virtual-printer").make_preferred());
  EXPECT_THAT(Program(kVirtualPrinterTool, {"--help"}).Stdout, HasSubstr("State folder: " + folder));
  const DriverRun changed = Program(kVirtualPrinterTool, {"paper", "off"});
  EXPECT_EQ(changed.ExitCode, 0) << changed.Stderr;
  EXPECT_THAT(ReadBytes(folder + "\\printer-COM1.state").value_or("<missing>"), HasSubstr("printer-status"));
  std::ostringstream out, errors;
  EXPECT_EQ(RunTool({"status"}, PathFromUtf8(folder), out, errors), 0) << errors.str();
  EXPECT_THAT(out.str(), HasSubstr("paper"));
}

INSTANTIATE_TEST_SUITE_P(BothHosts, PolishFolderTest, ::testing::Values(Host::Ansi, Host::Unicode),
                         [](const ::testing::TestParamInfo<Host>& host) {
                           return host.param == Host::Ansi ? "AnsiHost" : "UnicodeHost";
                         });

}  // namespace
