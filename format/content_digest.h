#pragma once
// Telling whether a file has changed since it was read or written, by a
// digest of its bytes: its time stamp may stay the same (a copy that keeps
// it, a coarse file system) and its identity changes at every replacing
// save. The same bytes give the same digest in every run and on every
// system; no protection against intent.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

std::uint64_t contentDigest(std::string_view bytes);

// The digest of the file at `path` as it is now; nothing when it cannot be
// read whole (gone, no permission, a folder, more than `limit` bytes).
std::optional<std::uint64_t> fileDigest(const std::string& path, std::size_t limit);

// Whether the file at `path` is now another than the one whose bytes gave
// `digest`: other bytes, or a file that cannot be read whole any more (grown
// past `limit`, its permission taken, a folder in its place), which the one
// read never was. A name that leads to nothing has nothing to lose.
bool fileDiffersFrom(const std::string& path, std::uint64_t digest, std::size_t limit);

}  // namespace velmora
