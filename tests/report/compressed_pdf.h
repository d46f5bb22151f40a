#pragma once
// A PDF written again by qpdf with every stream compressed. Plain C++17:
// clang builds this file alone as C++17, since it cannot compile qpdf's
// headers as C++20 against GCC 12's library.
#include <string>
#include <string_view>

namespace velmora::test {

std::string compressedPdf(std::string_view pdf);

}  // namespace velmora::test
