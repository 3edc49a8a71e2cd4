#include "platform/application.h"

#include <stdexcept>

#include "platform/command_line.h"

TApplication Application;

void TApplication::Initialize(int argc, char** argv) {
  SetCommandLine(std::vector<std::string>(argv, argv + argc));
  const std::string program = argc > 0 ? argv[0] : "";
  const auto slash = program.find_last_of("/\\");
  title_ = slash == std::string::npos ? program : program.substr(slash + 1);
  if (title_.size() > 4 && (title_.ends_with(".exe") || title_.ends_with(".EXE"))) title_.resize(title_.size() - 4);
}

void TForm::RunCreationHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    owner_.ShowException(error);
  } catch (...) {
    owner_.ShowException(std::runtime_error("Unknown error"));
  }
}
