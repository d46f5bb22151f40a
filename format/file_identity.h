#pragma once
// Which file a name leads to: one file under two names (a link, a folder and
// back up, another spelling) is one file. Links are followed. Names of any
// length are taken, also on Windows.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace velmora {

// The device and inode on Linux; the volume's serial number and the file's
// index on Windows.
using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;

// Nothing when the file does not exist or cannot be reached. "/dev/stdin"
// is standard input, also on Windows, where it has no such name.
std::optional<FileIdentity> fileIdentity(const std::string& path);

// Whether the two names lead to one existing file now (or are the same
// name). Two names whose files are missing or cannot be reached are not.
inline bool sameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  const std::optional<FileIdentity> first = fileIdentity(a);
  return first && first == fileIdentity(b);
}

}  // namespace velmora
