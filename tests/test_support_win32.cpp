#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "tests/test_support.h"

FileHeldOpen::FileHeldOpen(const std::string& path) {
  const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

FileHeldOpen::~FileHeldOpen() { ::CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

// The C runtime's own copy of the environment is what getenv reads; _putenv_s keeps it and the process's in step.
EnvironmentVariable::EnvironmentVariable(std::string name, const std::string& value) : name_(std::move(name)) {
  if (const char* previous = std::getenv(name_.c_str())) previous_ = previous;
  ::_putenv_s(name_.c_str(), value.c_str());
}

EnvironmentVariable::~EnvironmentVariable() { ::_putenv_s(name_.c_str(), previous_ ? previous_->c_str() : ""); }
