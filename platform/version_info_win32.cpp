#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/version_info.h"

namespace {

// The path of the running program's file; empty when it cannot be had.
std::string ProgramFile() {
  std::string path(MAX_PATH, '\0');
  while (path.size() <= 32768) {
    const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);  // cut short: the path is longer than the buffer
  }
  return {};
}

// The value at subBlock of a version block, or null; size receives its size.
template <typename T>
const T* Find(const std::vector<char>& block, const std::string& subBlock, UINT& size) {
  void* value = nullptr;
  size = 0;
  if (!::VerQueryValueA(block.data(), subBlock.c_str(), &value, &size)) return nullptr;
  return static_cast<const T*>(value);
}

// "FileVersion" of the string table of the first translation listed; empty when missing.
std::string StringFileVersion(const std::vector<char>& block) {
  UINT size = 0;
  const auto* translation = Find<WORD>(block, "\\VarFileInfo\\Translation", size);
  if (translation == nullptr || size < 2 * sizeof(WORD)) return {};
  char table[32];
  std::snprintf(table, sizeof table, "%04X%04X", translation[0], translation[1]);
  const auto* text = Find<char>(block, std::string("\\StringFileInfo\\") + table + "\\FileVersion", size);
  return text == nullptr ? std::string() : std::string(text, ::strnlen(text, size));
}

// The fixed file version as its four numbers; false when the block has none.
bool FixedFileVersion(const std::vector<char>& block, std::array<unsigned, 4>& numbers) {
  UINT size = 0;
  const auto* fixed = Find<VS_FIXEDFILEINFO>(block, "\\", size);
  if (fixed == nullptr || size < sizeof(VS_FIXEDFILEINFO)) return false;
  numbers = {HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
             LOWORD(fixed->dwFileVersionLS)};
  return true;
}

std::string ReadProgramVersion() {
  const std::string file = ProgramFile();
  DWORD unused = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(file.c_str(), &unused);
  if (size == 0) return {};  // no version resource
  std::vector<char> block(size);
  if (!::GetFileVersionInfoA(file.c_str(), 0, size, block.data())) return {};
  const std::string text = StringFileVersion(block);
  std::array<unsigned, 4> fixed{};
  if (text.empty() && !FixedFileVersion(block, fixed)) return {};
  return VersionString({text.c_str(), fixed});
}

}  // namespace

std::string ProgramVersion() {
  static const std::string version = ReadProgramVersion();
  return version;
}
