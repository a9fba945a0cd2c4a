#pragma once
// Text that came from outside (a command line, a file, a share code), as a message echoes it.

#include <string>
#include <string_view>

namespace gt {

// How many bytes of an outside text a message shows at most.
inline constexpr std::size_t kShownBytes = 40;

// Quoted in single quotes, its first kShownBytes bytes only, every byte that is not printable
// ASCII written as \xHH and a quote or backslash escaped, followed by "... (N bytes)" when it was
// cut. A line of junk neither floods the terminal nor reaches it raw: no control byte, no
// escape sequence, no half of a UTF-8 character gets through.
std::string shownText(std::string_view text);

}  // namespace gt
