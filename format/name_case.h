#pragma once
// Names that differ only in case: one file or two. Linux's own file systems
// keep "X.pdf" and "x.pdf" apart; FAT and exFAT sticks, Windows shares and
// Windows itself take them for one file, so that writing both leaves one.
#include <string>

namespace velmora {

// Whether names differing only in case lead to one file in `folder`, or,
// where it does not exist yet, in the nearest folder above it that does. On
// Linux found by trying: a temporary file is made there (named as a save's,
// so that one left by a killed run is swept away) and looked for under its
// name in capitals. False where nothing can be made. Always true on Windows.
bool namesFoldCase(const std::string& folder);

// The UTF-8 `name` with its letters in capitals, as such file systems
// compare names; bytes that are no UTF-8 stay as they are.
std::string inCapitals(const std::string& name);

}  // namespace velmora
