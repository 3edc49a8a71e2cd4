/*
 * Checks the application object and the creation handler of a form where errors go to standard
 * error. Each test initializes an application of its own from a made-up argument list, and a small
 * probe form runs the test's handler from its constructor. The command line is shared by the whole
 * process, so the fixture saves and restores it around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/command_line.h"
#include "tests/test_support.h"

namespace {

// Initialize replaces the process's command line; the tests put back what the other tests see.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ParamCount leaves out the program's name, which is number 0, so the loop includes its upper
    // bound.
    for (int i = 0; i <= ParamCount(); ++i) saved_.push_back(ParamStr(i));
  }
  void TearDown() override { SetCommandLine(saved_); }

  // Initializes the application with these arguments as argv.
  static void Initialize(TApplication& application, std::vector<std::string> arguments) {
    std::vector<char*> argv;
    // The pointers lead into the strings of arguments, which stay in place until Initialize
    // returns. The closing null follows the convention for argv and is not counted.
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    application.Initialize(static_cast<int>(arguments.size()), argv.data());
  }

 private:
  std::vector<std::string> saved_;
};

class ProbeForm : public TForm {
 public:
  ProbeForm(TApplication& owner, const std::function<void(ProbeForm&)>& onCreate)
      : TForm(owner), label(*this, "Wersja: ", 26, 18, 43, 17, 0) {
    // Runs in the constructor's body, when the label is already constructed and registered, so the
    // handler may use it.
    RunCreationHandler([&] { onCreate(*this); });
  }

  TStaticText label;
};

TEST_F(ApplicationTest, TitleIsTheProgramFilesNameWithoutPathAndExe) {
  // Both kinds of slash end the path on this platform too, and only the .exe ending is dropped:
  // "fiscal-driver.sh" stays whole.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/opt/till/bin/fiscal-driver", "fiscal-driver"},
      {"C:\\Till\\FISCAL-DRIVER.EXE", "FISCAL-DRIVER"},
      {"fiscal-driver.exe", "fiscal-driver"},
      {"./fiscal-driver.sh", "fiscal-driver.sh"},
      {".exe", ".exe"},
  };
  for (const auto& [program, title] : cases) {
    SCOPED_TRACE(program);
    TApplication application;
    Initialize(application, {program});
    EXPECT_EQ(application.Title(), title);
  }
}

TEST_F(ApplicationTest, InitializeKeepsTheArgumentsForTheRun) {
  TApplication application;
  Initialize(application, {"fiscal-driver", "2", "a b", ""});
  // Four arguments with the program's name give a count of 3; the empty one counts as well.
  ASSERT_EQ(ParamCount(), 3);
  EXPECT_EQ(ParamStr(1), "2");
  EXPECT_EQ(ParamStr(2), "a b");
  EXPECT_EQ(ParamStr(3), "");
}

TEST_F(ApplicationTest, ErrorOfTheCreationHandlerIsShownOnStandardErrorNotPassedOn) {
  TApplication application;
  Initialize(application, {"/opt/till/fiscal-driver"});
  // The thrown 7 is no std::exception, so it has no message and takes the branch with the fixed
  // text.
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[] { throw std::runtime_error("Cannot write STATUS.INI"); }, "fiscal-driver: Cannot write STATUS.INI\n"},
      {[] { throw 7; }, "fiscal-driver: Unknown error\n"},
  };
  for (const auto& [raise, shown] : cases) {
    SCOPED_TRACE(shown);
    bool after = false;
    ::testing::internal::CaptureStderr();
    const std::function<void()>& raiseIt = raise;  // clang 14 cannot capture a structured binding
    EXPECT_NO_THROW(ProbeForm(application, [&](ProbeForm&) {
      raiseIt();
      after = true;
    }));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), shown);
    // The error leaves the handler at once, so the statement after it must not have run.
    EXPECT_FALSE(after);
  }
}

TEST_F(ApplicationTest, CaptionSetInTheHandlerStaysWithTheControl) {
  TApplication application;
  ProbeForm form(application, [](ProbeForm& created) { created.label.SetCaption(created.label.Caption() + kVersion); });
  EXPECT_EQ(form.label.Caption(), "Wersja: " + kVersion);
}

}  // namespace
