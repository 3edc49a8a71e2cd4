#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "platform/form_window.h"

namespace {

constexpr char kFormClass[] = "FiscalDriverForm";

struct WindowDestroyer {
  void operator()(HWND window) const { ::DestroyWindow(window); }
};
using WindowHandle = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

struct FontDeleter {
  void operator()(HFONT font) const { ::DeleteObject(font); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// The form keeps its font as a framework form does; everything else is the system's default handling.
LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
      ::SetWindowLongPtrA(window, 0, static_cast<LONG_PTR>(wParam));
      return 0;
    case WM_GETFONT:
      return ::GetWindowLongPtrA(window, 0);
    default:
      return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

// Registers the forms' window class on first use: the button-face colour as background, room for the font.
// False when the system refuses it.
bool RegisterFormClass() {
  static const ATOM registered = [] {
    WNDCLASSEXA form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = FormProcedure;
    form.cbWndExtra = sizeof(LONG_PTR);
    form.hInstance = ::GetModuleHandleA(nullptr);
    form.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    form.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    form.lpszClassName = kFormClass;
    return ::RegisterClassExA(&form);
  }();
  return registered != 0;
}

// The forms' font: "MS Sans Serif", 11 pixels high.
FontHandle FormFont() {
  return FontHandle(::CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif"));
}

void UseFont(HWND window, HFONT font) {
  if (window != nullptr && font != nullptr) {
    ::SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
}

}  // namespace

struct FormWindow::Native {
  FontHandle font;             // declared first: it outlives the window that uses it
  WindowHandle window;         // never shown: created without WS_VISIBLE and no ShowWindow; null without one
  std::vector<HWND> controls;  // children, destroyed with the window; null for one the system refused
};

FormWindow::FormWindow(const std::string& caption, const WindowPlace& place) : native_(std::make_unique<Native>()) {
  if (!RegisterFormClass()) return;
  native_->font = FormFont();
  native_->window.reset(::CreateWindowExA(0, kFormClass, caption.c_str(), WS_OVERLAPPEDWINDOW, place.Left, place.Top,
                                          place.Width, place.Height, nullptr, nullptr, ::GetModuleHandleA(nullptr),
                                          nullptr));
  UseFont(native_->window.get(), native_->font.get());
}

FormWindow::~FormWindow() = default;

std::size_t FormWindow::AddStaticText(const std::string& caption, const WindowPlace& place) {
  const std::size_t number = native_->controls.size();
  HWND control = nullptr;
  if (native_->window) {
    control = ::CreateWindowExA(0, "STATIC", caption.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, place.Left, place.Top,
                                place.Width, place.Height, native_->window.get(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(number + 1)), ::GetModuleHandleA(nullptr),
                                nullptr);
  }
  UseFont(control, native_->font.get());
  native_->controls.push_back(control);
  return number;
}

void FormWindow::SetText(std::size_t control, const std::string& text) {
  if (control < native_->controls.size() && native_->controls[control] != nullptr) {
    ::SetWindowTextA(native_->controls[control], text.c_str());
  }
}
