#include "platform/application.h"

#include <stdexcept>

#include "platform/command_line.h"
#include "platform/form_window.h"
#include "platform/platform_error.h"

TApplication Application;

namespace {
// The program file's name without its path and ".exe".
std::string TitleOf(const std::string& program) {
  const auto slash = program.find_last_of("/\\");
  std::string title = slash == std::string::npos ? program : program.substr(slash + 1);
  // The length test keeps a file named just ".exe" from getting an empty title.
  if (title.size() > 4 && (title.ends_with(".exe") || title.ends_with(".EXE"))) title.resize(title.size() - 4);
  return title;
}
}  // namespace

std::string TApplication::MessageOf(const std::exception& error) {
  const auto* fileError = dynamic_cast<const FileError*>(&error);
  return fileError != nullptr ? FileErrorText(*fileError) : error.what();
}

void TApplication::Initialize(int argc, char** argv) {
  std::vector<std::string> arguments = ProgramArguments(argc, argv);
  // The title must be taken before the arguments are moved away.
  title_ = TitleOf(arguments.empty() ? std::string() : arguments[0]);
  SetCommandLine(std::move(arguments));
}

TStaticText::TStaticText(TForm& parent, std::string caption, int left, int top, int width, int height, int tabOrder)
    : Left(left),
      Top(top),
      Width(width),
      Height(height),
      TabOrder(tabOrder),
      parent_(parent),
      caption_(std::move(caption)) {
  parent_.controls_.push_back(this);
}

void TStaticText::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  parent_.ShowCaption(*this);
}

TForm::TForm(TApplication& owner) : owner_(owner) {}

// Defined here because the unique_ptr needs the complete FormWindow to delete it.
TForm::~TForm() = default;

void TForm::BuildWindow() {
  auto window = std::make_unique<FormWindow>(Caption, WindowPlace{Left, Top, Width, Height});
  for (TStaticText* control : controls_) {
    control->windowControl_ =
        window->AddStaticText(control->caption_, {control->Left, control->Top, control->Width, control->Height});
  }
  // Stored only once every control is in it, so an error on the way leaves the form without a
  // window.
  window_ = std::move(window);
}

void TForm::ShowCaption(const TStaticText& control) {
  // Without a window the caption is kept in the control alone, and BuildWindow picks it up from
  // there.
  if (window_) window_->SetText(control.windowControl_, control.caption_);
}

void TForm::RunCreationHandler(const std::function<void()>& handler) {
  try {
    BuildWindow();
    handler();
  } catch (const std::exception& error) {
    owner_.ShowException(error);
  } catch (...) {
    owner_.ShowException(std::runtime_error("Unknown error"));
  }
}
