#pragma once
// The texts of content/levels.txt and content/hints.txt as the build found them; the source
// that defines these is generated from the two files.

#include <string_view>

namespace gt::content {

std::string_view levelsText();
std::string_view hintsText();

}  // namespace gt::content
