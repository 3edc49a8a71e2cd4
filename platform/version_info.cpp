/*
 * Prefers the text version and falls back to the four numbers when it is null or empty.
 */
#include "platform/version_info.h"

std::string VersionString(const VersionResource& resource) {
  if (resource.FileVersion != nullptr && resource.FileVersion[0] != '\0') return resource.FileVersion;
  const auto& v = resource.FixedVersion;
  return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." + std::to_string(v[3]);
}
