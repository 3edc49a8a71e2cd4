/*
 * Turns a fixture's settings into started processes and gathers what each one leaves behind. Run,
 * Start and RunProgram all go through Launch, which fills a DriverLaunch and hands it to the
 * platform's RunningDriver. Wait reads the output files and the journal only after WaitForExit has
 * returned, so their texts are no longer growing.
 */
#include "tests/e2e_support.h"

#include <filesystem>
#include <sstream>

#include "platform/utf8_path.h"

namespace {

// A last line without a line end still counts, and an empty text gives no lines: "a\nb" gives two.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

DriverRun RunningDriver::Wait(std::optional<std::chrono::milliseconds> limit) {
  DriverRun run;
  run.ExitCode = WaitForExit(limit, run.TimedOut);
  // Output that cannot be read back counts as empty rather than failing the wait.
  run.Stdout = ReadBytes(outputPath_).value_or("");
  run.Stderr = ReadBytes(errorsPath_).value_or("");
  run.Calls = Lines(JournalSoFar());
  return run;
}

// root_ is declared before work_ and turnFolder_, so it exists when their paths are built from it.
DriverFixture::DriverFixture(const std::string& workFolder) : work_(root_ / workFolder), turnFolder_(root_ / "turns") {
  std::filesystem::create_directories(PathFromUtf8(work_));
  std::filesystem::create_directory(PathFromUtf8(turnFolder_));
  OpenToEveryUser(turnFolder_);  // as the machine's folder of turns is
}

void DriverFixture::Put(const std::string& name, const std::string& bytes) const { WriteBytes(File(name), bytes); }

std::string DriverFixture::Get(const std::string& name) const { return ReadBytes(File(name)).value_or("<missing>"); }

DriverRun DriverFixture::Run(const std::vector<std::string>& arguments, const std::string& printerScript) const {
  // The temporary RunningDriver lives until the end of this statement, so Wait finishes before its
  // destructor runs.
  return Start(arguments, printerScript)->Wait();
}

std::unique_ptr<RunningDriver> DriverFixture::Start(const std::vector<std::string>& arguments,
                                                    const std::string& printerScript) const {
  return Launch("", arguments, printerScript);
}

DriverRun DriverFixture::RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                                    const std::string& printerScript) const {
  return Launch(program, arguments, printerScript)->Wait();
}

std::unique_ptr<RunningDriver> DriverFixture::Launch(const std::string& program,
                                                     const std::vector<std::string>& arguments,
                                                     const std::string& printerScript) const {
  DriverLaunch launch;
  launch.Program = program;
  launch.Arguments = arguments;
  launch.WorkDir = work_;
  // The counter gives each launch its own folder (run-1, run-2), so runs of one fixture never
  // overwrite each other's journal or output.
  launch.ScratchPath = root_ / ("run-" + std::to_string(++started_));
  std::filesystem::create_directory(PathFromUtf8(launch.ScratchPath));
  launch.ScriptPath = launch.ScratchPath + "/printer.script";
  WriteBytes(launch.ScriptPath, printerScript);
  launch.StateFolder = stateFolder_;
  launch.TurnFolder = turnFolder_;
  launch.KeepJournal = keepJournal_;
  launch.FileSizeLimit = fileSizeLimit_;
  launch.Environment = environment_;
  launch.UnicodeHost = unicodeHost_;
  return std::make_unique<RunningDriver>(launch);
}
