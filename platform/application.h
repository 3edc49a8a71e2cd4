// A thin counterpart of the GUI framework: the application object, hidden forms with a creation handler,
// and static text controls. Nothing is ever shown: on Windows a form is a real window that stays hidden, on
// POSIX it has none. An error raised in a creation handler is shown by TApplication::ShowException: one
// line on standard error, prefixed with the title, and on Windows also a message box.
#ifndef PLATFORM_APPLICATION_H
#define PLATFORM_APPLICATION_H

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FormWindow;

class TApplication {
 public:
  // Remembers the program's arguments (ProgramArguments); the title is the program file's name.
  void Initialize(int argc, char** argv);

  // Returns at once: no main form is registered and no message loop runs.
  void Run() {}

  // The default title: the program file's name without its path and ".exe".
  const std::string& Title() const { return title_; }

  // Shows the error's message the way the framework shows errors of a creation handler: a file error in the
  // person's language.
  void ShowException(const std::exception& error) const;

  // The message of an error for the person who sees it.
  static std::string MessageOf(const std::exception& error);

 private:
  std::string title_;
};

extern TApplication Application;

class TForm;

// A static text control; a member of its parent form. Once the form has its window, the control shows its
// caption there.
class TStaticText {
 public:
  // Places the control on parent, which builds it into its window.
  TStaticText(TForm& parent, std::string caption, int left, int top, int width, int height, int tabOrder);
  TStaticText(const TStaticText&) = delete;
  TStaticText& operator=(const TStaticText&) = delete;

  const std::string& Caption() const { return caption_; }

  // Changes the caption, in the window too when there is one.
  void SetCaption(std::string caption);

  int Left = 0, Top = 0, Width = 0, Height = 0, TabOrder = 0;

 private:
  friend class TForm;
  TForm& parent_;
  std::string caption_;
  std::size_t windowControl_ = 0;  // its number in the form's window
};

class TForm {
 public:
  explicit TForm(TApplication& owner);
  // Destroys the form's window.
  virtual ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  std::string Caption;
  int Left = 0, Top = 0, Width = 0, Height = 0;  // the window's outer bounds
  bool Visible = false;                          // forms are never shown

 protected:
  // Builds the window with its controls from the settings above, then runs the creation handler; what it
  // raises is shown, not passed on.
  void RunCreationHandler(const std::function<void()>& handler);

 private:
  friend class TStaticText;
  void BuildWindow();
  void ShowCaption(const TStaticText& control);

  TApplication& owner_;
  std::vector<TStaticText*> controls_;
  std::unique_ptr<FormWindow> window_;
};

#endif  // PLATFORM_APPLICATION_H
