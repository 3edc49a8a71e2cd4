// The operating system's window behind a form: on Windows a top-level window that is never shown, in the
// framework's font and colour, with static text controls; on POSIX, which has no desktop for it, nothing.
// Nothing of the run depends on the window, so a system that makes no windows (no desktop, as under a
// headless emulator) leaves the form without one rather than stopping the run.
#ifndef PLATFORM_FORM_WINDOW_H
#define PLATFORM_FORM_WINDOW_H

#include <cstddef>
#include <memory>
#include <string>

struct WindowPlace {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

class FormWindow {
 public:
  // Creates the hidden window with the caption at place (outer size), when the system makes windows.
  FormWindow(const std::string& caption, const WindowPlace& place);
  // Destroys the window together with its controls.
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  // Adds a static text control at place in the window's client area; returns its number for SetText.
  std::size_t AddStaticText(const std::string& caption, const WindowPlace& place);

  // Shows the text in the control of that number.
  void SetText(std::size_t control, const std::string& text);

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

#endif  // PLATFORM_FORM_WINDOW_H
