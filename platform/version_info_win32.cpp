#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <array>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/version_info.h"

namespace {

// The path of the running program's file; empty when it cannot be had. Wide, so that a program in a folder of any
// name finds its own version.
std::wstring ProgramFile() {
  std::wstring path(MAX_PATH, L'\0');
  while (path.size() <= 32768) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);  // cut short: the path is longer than the buffer
  }
  return {};
}

// The value at subBlock of a version block, or null; size receives its size (in characters for a text).
template <typename T>
const T* Find(const std::vector<char>& block, const std::wstring& subBlock, UINT& size) {
  void* value = nullptr;
  size = 0;
  if (!::VerQueryValueW(block.data(), subBlock.c_str(), &value, &size)) return nullptr;
  return static_cast<const T*>(value);
}

// "FileVersion" of the string table of the first translation listed; empty when missing. The version is digits and
// points, so each character is taken as the byte it is.
std::string StringFileVersion(const std::vector<char>& block) {
  UINT size = 0;
  const auto* translation = Find<WORD>(block, L"\\VarFileInfo\\Translation", size);
  if (translation == nullptr || size < 2 * sizeof(WORD)) return {};
  wchar_t table[32];
  std::swprintf(table, sizeof table / sizeof table[0], L"%04X%04X", translation[0], translation[1]);
  const auto* text = Find<wchar_t>(block, std::wstring(L"\\StringFileInfo\\") + table + L"\\FileVersion", size);
  if (text == nullptr) return {};
  std::string version;
  for (UINT i = 0; i < size && text[i] != L'\0'; ++i) version += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  return version;
}

// The fixed file version as its four numbers; false when the block has none.
bool FixedFileVersion(const std::vector<char>& block, std::array<unsigned, 4>& numbers) {
  UINT size = 0;
  const auto* fixed = Find<VS_FIXEDFILEINFO>(block, L"\\", size);
  if (fixed == nullptr || size < sizeof(VS_FIXEDFILEINFO)) return false;
  numbers = {HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
             LOWORD(fixed->dwFileVersionLS)};
  return true;
}

std::string ReadProgramVersion() {
  const std::wstring file = ProgramFile();
  DWORD unused = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &unused);
  if (size == 0) return {};  // no version resource
  std::vector<char> block(size);
  if (!::GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return {};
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
