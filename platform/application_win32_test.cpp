/*
 * Checks the real windows behind forms through the Windows API: their bounds, font, captions and
 * lifetime. A probe form runs the test's handler while it is being constructed, and the handler
 * looks the window up by its title. Each form therefore has a title of its own, so that the search
 * cannot find another test's window. Tests that need a window are skipped where the system makes
 * none, but the creation handler is checked everywhere.
 */
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "platform/application.h"
#include "tests/test_support.h"

namespace {

// A form laid out like the driver's, with one static text control and a creation handler of the test's.
class ProbeForm : public TForm {
 public:
  ProbeForm(TApplication& owner, const std::string& caption, const std::function<void(ProbeForm&)>& onCreate)
      : TForm(owner), label(*this, "Wersja: ", 26, 18, 43, 17, 0) {
    // The settings must be in place before RunCreationHandler, which builds the window from them.
    Caption = caption;
    Left = 529;
    Top = 325;
    Width = 270;
    Height = 93;
    RunCreationHandler([&] { onCreate(*this); });
  }

  TStaticText label;
};

std::string TextOf(HWND window) {
  char text[256] = {};
  ::GetWindowTextA(window, text, sizeof text);
  return text;
}

// Finds the first static child; the probe form has just the one.
HWND ControlOf(HWND form) { return ::FindWindowExA(form, nullptr, "STATIC", nullptr); }

// The bounds of a control in its parent's client area.
RECT ClientBounds(HWND control) {
  // GetWindowRect answers in screen coordinates. The mapping treats the rectangle as two points,
  // its top left and bottom right corners, and moves both into the parent's client area.
  RECT bounds{};
  ::GetWindowRect(control, &bounds);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(control), reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

// An ASSERT that fails here leaves only this helper, and the calling test goes on.
void ExpectFormFont(HWND window) {
  const auto font = reinterpret_cast<HFONT>(::SendMessageA(window, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTA seen{};
  ASSERT_EQ(::GetObjectA(font, sizeof seen, &seen), static_cast<int>(sizeof seen));
  // A negative height is that of the characters, without the internal leading: 8 points at 96 dots
  // per inch are 8 * 96 / 72, about 11 pixels.
  EXPECT_EQ(seen.lfHeight, -11);
  EXPECT_STREQ(seen.lfFaceName, "MS Sans Serif");
}

// Whether this system makes windows at all: an emulator without a display driver makes none.
bool SystemMakesWindows() {
  const HWND probe = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (probe == nullptr) return false;
  ::DestroyWindow(probe);
  return true;
}

class FormWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test's body from running.
    if (!SystemMakesWindows()) GTEST_SKIP() << "this system makes no windows (no display driver)";
  }
};

void ExpectRect(const RECT& seen, const RECT& expected) {
  EXPECT_EQ(seen.left, expected.left);
  EXPECT_EQ(seen.top, expected.top);
  EXPECT_EQ(seen.right, expected.right);
  EXPECT_EQ(seen.bottom, expected.bottom);
}

// The receipt runs in the creation handler: it must run even where the system gives the form no window.
TEST(FormCreation, HandlerRunsWithOrWithoutAWindow) {
  TApplication application;
  bool ran = false;
  // This test stands outside the fixture and so is not skipped on a system without windows. The
  // caption is read from the control, which keeps it with or without a window.
  ProbeForm form(application, "Probe form: handler runs", [&](ProbeForm& created) {
    ran = true;
    created.label.SetCaption("set");
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(form.label.Caption(), "set");
}

TEST_F(FormWindowTest, ExistsHiddenAndWholeBeforeTheCreationHandlerRuns) {
  TApplication application;
  bool ran = false;
  ProbeForm form(application, "Probe form: whole before the handler", [&](ProbeForm&) {
    // Set before the first ASSERT, which would leave only the handler. The check after
    // construction thus tells a handler that never ran from one that failed.
    ran = true;
    const HWND window = ::FindWindowA(nullptr, "Probe form: whole before the handler");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(::IsWindowVisible(window));
    EXPECT_EQ(::GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE, 0);
    RECT bounds{};
    ASSERT_TRUE(::GetWindowRect(window, &bounds));
    // The form's settings are its outer bounds with the frame, so the right edge is 529 + 270 =
    // 799 and the bottom 325 + 93 = 418. The control's bounds below count from the client area
    // instead.
    ExpectRect(bounds, {529, 325, 529 + 270, 325 + 93});
    // Windows takes a system colour plus one in place of a brush handle for a class background.
    EXPECT_EQ(::GetClassLongPtrA(window, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    ExpectFormFont(window);

    const HWND control = ControlOf(window);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(TextOf(control), "Wersja: ");
    ExpectRect(ClientBounds(control), {26, 18, 26 + 43, 18 + 17});
    ExpectFormFont(control);
  });
  EXPECT_TRUE(ran);
}

TEST_F(FormWindowTest, ControlShowsTheCaptionSetInTheHandler) {
  TApplication application;
  HWND control = nullptr;
  ProbeForm form(application, "Probe form: caption set in the handler", [&](ProbeForm& created) {
    control = ControlOf(::FindWindowA(nullptr, "Probe form: caption set in the handler"));
    created.label.SetCaption(created.label.Caption() + kVersion);
    // Read inside the handler to show that the new caption reaches the window at once, and again
    // below to show that it stays after construction.
    EXPECT_EQ(TextOf(control), "Wersja: " + kVersion);
  });
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(form.label.Caption(), "Wersja: " + kVersion);
  EXPECT_EQ(TextOf(control), "Wersja: " + kVersion);
}

TEST_F(FormWindowTest, IsDestroyedWithTheForm) {
  TApplication application;
  HWND window = nullptr;
  HWND control = nullptr;
  {
    // The inner block ends the form's life while the handles stay known outside it. The handles
    // must be valid up to the closing brace and invalid after it.
    ProbeForm form(application, "Probe form: destroyed with the form", [&](ProbeForm&) {
      window = ::FindWindowA(nullptr, "Probe form: destroyed with the form");
      control = ControlOf(window);
    });
    ASSERT_TRUE(::IsWindow(window));
    ASSERT_TRUE(::IsWindow(control));
  }
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_FALSE(::IsWindow(control));
  EXPECT_EQ(::FindWindowA(nullptr, "Probe form: destroyed with the form"), nullptr);
}

TEST_F(FormWindowTest, FormsLivingAtOnceHaveWindowsOfTheirOwn) {
  TApplication application;
  HWND outer = nullptr;
  HWND inner = nullptr;
  ProbeForm first(application, "Probe form: first", [&](ProbeForm&) {
    // The second form lives only inside the first one's handler, so both windows exist while its
    // own handler looks them up. When the outer handler returns, the inner window is gone and the
    // first label still has its own caption.
    ProbeForm second(application, "Probe form: second", [&](ProbeForm& created) {
      created.label.SetCaption("second");
      outer = ::FindWindowA(nullptr, "Probe form: first");
      inner = ::FindWindowA(nullptr, "Probe form: second");
    });
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(TextOf(ControlOf(inner)), "second");
  });
  ASSERT_NE(outer, nullptr);
  EXPECT_NE(outer, inner);
  EXPECT_EQ(TextOf(ControlOf(outer)), "Wersja: ");
  EXPECT_FALSE(::IsWindow(inner));
}

}  // namespace
