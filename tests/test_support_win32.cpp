#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdexcept>

#include "tests/test_support.h"

FileHeldOpen::FileHeldOpen(const std::string& path) {
  const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

FileHeldOpen::~FileHeldOpen() { ::CloseHandle(reinterpret_cast<HANDLE>(handle_)); }
