#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

#include "platform/person_output.h"
#include "platform/wide_text_win32.h"

namespace {

// Text kept until a line or the stream's end is complete; then, on a console, written as UTF-16 with WriteConsoleW
// (a console of code page 852 or 1250 shows UTF-8 bytes garbled), otherwise handed on as the UTF-8 bytes they are.
class ConsoleBuffer : public std::streambuf {
 public:
  ConsoleBuffer(DWORD standardHandle, std::FILE* stream) : handle_(::GetStdHandle(standardHandle)), stream_(stream) {
    DWORD mode = 0;
    console_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle_, &mode) != 0;
  }
  ~ConsoleBuffer() override { Flush(); }
  ConsoleBuffer(const ConsoleBuffer&) = delete;
  ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    if (c == '\n') Flush();
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<std::size_t>(count));
    if (pending_.find('\n') != std::string::npos) Flush();
    return count;
  }
  int sync() override {
    Flush();
    return 0;
  }

 private:
  void Flush() {
    if (pending_.empty()) return;
    if (console_) {
      WriteConsole();
    } else {
      std::fwrite(pending_.data(), 1, pending_.size(), stream_);
      std::fflush(stream_);
    }
    pending_.clear();
  }
  void WriteConsole() {
    const std::wstring text = WideFromUtf8(pending_);
    DWORD written = 0;
    ::WriteConsoleW(handle_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }

  HANDLE handle_;
  std::FILE* stream_;
  bool console_ = false;
  std::string pending_;
};

}  // namespace

std::ostream& PersonOut() {
  static ConsoleBuffer buffer(STD_OUTPUT_HANDLE, stdout);
  static std::ostream stream(&buffer);
  return stream;
}

std::ostream& PersonErr() {
  static ConsoleBuffer buffer(STD_ERROR_HANDLE, stderr);
  static std::ostream stream(&buffer);
  return stream;
}
