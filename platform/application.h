// A thin counterpart of the GUI framework: the application object, hidden forms with a creation
// handler, and a static text control. Nothing is ever shown; an error raised in a creation handler
// is shown as one line on standard error, prefixed with the program file's name.
#ifndef PLATFORM_APPLICATION_H
#define PLATFORM_APPLICATION_H

#include <exception>
#include <functional>
#include <string>

class TApplication {
 public:
  // Remembers the command line; the title is the program file's name.
  void Initialize(int argc, char** argv);

  // Returns at once: no main form is registered and no message loop runs.
  void Run() {}

  // The default title, derived from the program file's name.
  const std::string& Title() const { return title_; }

  // Shows the error's message the way the framework shows errors of a creation handler.
  void ShowException(const std::exception& error) const;

 private:
  std::string title_;
};

extern TApplication Application;

struct TStaticText {
  std::string Caption;
  int Left = 0, Top = 0, Width = 0, Height = 0, TabOrder = 0;
};

class TForm {
 public:
  explicit TForm(TApplication& owner) : owner_(owner) {}
  virtual ~TForm() = default;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  std::string Caption;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = false;

 protected:
  // Runs a creation handler once the form is constructed; what it raises is shown, not passed on.
  void RunCreationHandler(const std::function<void()>& handler);

 private:
  TApplication& owner_;
};

#endif  // PLATFORM_APPLICATION_H
