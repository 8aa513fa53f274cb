/*
 * Escapes the bytes of a text that a log line or a window cannot show as they are. Text made only
 * of printable ASCII without a backslash is returned unchanged. Otherwise the text is decoded one
 * code point at a time, and each one is written either as an escape or as its original bytes.
 */
#include "platform/PrintableText.h"

#include <algorithm>

#include "platform/CodePage.h"

namespace kd {

namespace {

bool plainAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c >= 0x20 && c < 0x7F && c != '\\'; });
}

// "\x" and two hex digits, or "\u" and four.
void appendEscape(std::string& out, char kind, unsigned value, int digits) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '\\';
    out += kind;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += kHex[(value >> shift) & 0xF];
}

} // namespace

std::string PrintableText(std::string_view text) {
    if (plainAscii(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t cp = nextCodePoint(text, pos);
        // A step of a single byte that yields a value of 0x80 or more is treated as a byte that is
        // not valid UTF-8. It is escaped by that byte's own value, for example a lone 0xE9 becomes
        // "\xE9".
        const bool invalid = pos - start == 1 && cp >= 0x80;
        if (cp == '\n')
            out += "\\n";
        else if (cp == '\r')
            out += "\\r";
        else if (cp == '\t')
            out += "\\t";
        else if (cp == '\\')
            out += "\\\\";
        else if (invalid || cp < 0x20 || cp == 0x7F)
            appendEscape(out, 'x', static_cast<unsigned char>(text[start]), 2);
        else if ((cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029)
            appendEscape(out, 'u', static_cast<unsigned>(cp), 4);
        else
            out.append(text.substr(start, pos - start));
    }
    return out;
}

} // namespace kd
