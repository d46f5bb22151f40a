#pragma once
// What velmora-cli asks of a file by its name, on every system it runs on:
// which file it is (one file under two names is one file), whether it is a
// regular file, what it is when found in a folder, and how it begins.
// Links are followed throughout. Names of any length are taken, also on
// Windows.
#include <cstddef>
#include <optional>
#include <string>
#include <system_error>

#include "format/file_identity.h"

namespace velmora::cli {

// Which file it is: shared with the window's save (format/file_identity.h).
using velmora::FileIdentity;
using velmora::fileIdentity;

// An existing regular file: no folder, FIFO or device.
bool isRegularFile(const std::string& path);

// The first bytes of a regular file, at most `size`, read at once; nothing
// when it cannot be opened or read, or is no regular file (a pipe or a
// device has been read already, and is no document file anyway). The open
// never waits for a FIFO's writer.
std::optional<std::string> regularFileHead(const std::string& path, std::size_t size);

// What a name in a folder leads to.
enum class EntryKind {
  kFolder,
  kFile,         // a regular file
  kOther,        // a FIFO, a device, a socket
  kMissing,      // nothing: a link to no file, or it vanished meanwhile
  kUnreachable,  // it cannot be asked (permission): opening it tells why
};
EntryKind entryKind(const std::string& path);

// The errno value of an error std::filesystem reported: on Windows it gives
// the system's own error codes, which strerror would misread.
int systemErrno(const std::error_code& ec);

}  // namespace velmora::cli
