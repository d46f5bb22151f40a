#include "format/name_case.h"

#include "format/windows_system.h"

namespace velmora {

// Windows's own file systems compare names without case (a folder may be
// set otherwise, which nobody does for documents).
bool namesFoldCase(const std::string&) { return true; }

std::string inCapitals(const std::string& name) {
  const std::wstring wide = widePath(name);
  std::wstring upper(wide.size(), L'\0');
  const int n = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.c_str(), static_cast<int>(wide.size()),
                                upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
  return utf8FromWide(n > 0 ? upper : wide);
}

}  // namespace velmora
