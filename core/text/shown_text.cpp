/*
 * Escapes the text byte by byte in one pass, keeping no state between calls.
 */
#include "core/text/shown_text.h"

namespace gt {

std::string shownText(std::string_view text) {
    std::string out = "'";
    for (const char ch : text.substr(0, kShownBytes)) {
        // Where char is signed, bytes from 0x80 up would turn negative and index kHex out of
        // bounds.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '\'') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c >= 0x7f) {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            // Byte 0x1b gives digits 1 and 11, so \x1b.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    out += '\'';
    // Counts the whole input, unescaped; exactly 40 bytes get no suffix.
    if (text.size() > kShownBytes) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace gt
