#include "format/content_digest.h"

#include "format/file_identity.h"
#include "format/file_read.h"

namespace velmora {

std::uint64_t contentDigest(std::string_view bytes) {
  // FNV-1a: defined to the bit, so a digest kept with a recovery copy means
  // the same to the next run and to a later version of the program.
  std::uint64_t h = 0xcbf29ce484222325u;
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3u;
  }
  return h;
}

std::optional<std::uint64_t> fileDigest(const std::string& path, std::size_t limit) {
  const FileRead read = readWholeFile(path, limit);
  if (read.outcome != FileRead::Outcome::Read) return std::nullopt;
  return contentDigest(read.bytes);
}

bool fileDiffersFrom(const std::string& path, std::uint64_t digest, std::size_t limit) {
  const FileRead read = readWholeFile(path, limit);
  switch (read.outcome) {
    case FileRead::Outcome::Read: return contentDigest(read.bytes) != digest;
    case FileRead::Outcome::CannotOpen: return fileIdentity(path).has_value();
    case FileRead::Outcome::CannotRead:
    case FileRead::Outcome::TooLarge: return true;
  }
  return true;
}

}  // namespace velmora
