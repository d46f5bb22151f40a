#pragma once
// The part of rewriting a PDF's fonts that reads and writes the file's
// objects (libqpdf). Plain C++17 without Qt: clang cannot compile qpdf's
// headers as C++20 against GCC 12's library, so this file alone is built
// as C++17 by clang (the sanitizer build).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::report {

// Takes the character map of each Type0 font in `pdf` (decoded, whatever
// filter it was written with) to `fixMap`, which returns the map to put in
// its place or nothing to keep it; gives each subset font and the Type0
// font above it the subset name of its descriptor ("ABCDEF+Name"). The
// rewritten file, the same bytes for the same input, with `changes` the
// maps and names it changed; nothing (and no changes) when nothing changed
// or qpdf cannot read the file.
std::optional<std::string> rewriteType0Fonts(
    std::string_view pdf, const std::function<std::optional<std::string>(std::string_view map)>& fixMap, int& changes);

}  // namespace velmora::report
