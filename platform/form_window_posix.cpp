#include "platform/form_window.h"

// No desktop: a form has no window, and its controls only hold their captions.
struct FormWindow::Native {};

FormWindow::FormWindow(const std::string& /*caption*/, const WindowPlace& /*place*/) {}

FormWindow::~FormWindow() = default;

std::size_t FormWindow::AddStaticText(const std::string& /*caption*/, const WindowPlace& /*place*/) { return 0; }

void FormWindow::SetText(std::size_t /*control*/, const std::string& /*text*/) {}
