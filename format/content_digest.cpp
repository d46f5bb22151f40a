#include "format/content_digest.h"

#include <functional>

#include "format/file_read.h"

namespace velmora {

std::uint64_t contentDigest(std::string_view bytes) {
  // The digests are compared within one run only, so the library's hash of
  // the bytes does: no digest is stored.
  return static_cast<std::uint64_t>(std::hash<std::string_view>{}(bytes)) ^ bytes.size();
}

std::optional<std::uint64_t> fileDigest(const std::string& path, std::size_t limit) {
  const FileRead read = readWholeFile(path, limit);
  if (read.outcome != FileRead::Outcome::Read) return std::nullopt;
  return contentDigest(read.bytes);
}

}  // namespace velmora
