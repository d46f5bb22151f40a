#pragma once
// A program started with a standard stream closed (`2>&-`, or by a launcher
// or a service that closes them) would give that stream's number to the next
// file it opens: the window's connection to the X server, a document being
// written. Whatever the program or a library under it then writes to the
// stream lands in that file.

namespace velmora {

// Gives each of the descriptors 0, 1 and 2 that is closed to /dev/null,
// opened the wrong way round (output read-only, input write-only), so that
// the stream still fails as a closed one does and no file can take its
// number. Called first thing in main; nothing to do on Windows, whose
// handles are not numbered that way.
void keepStandardStreamsTaken();

}  // namespace velmora
