// Masks against names: WildcardMatch agrees with a plain matcher written straight
// from the rules (below), for any mask and name, UTF-8 or not. The first input bytes
// up to a NUL are the mask, the rest the name.
//
// The plain matcher works on characters: a UTF-8 sequence is one character and a byte
// that is no part of one is a character of its own, unlike any other. Letters A-Z are
// lower-cased in both strings first. A mask of exactly "*" matches anything. Then,
// character by character:
//   - the name used up: a match when only stars are left of the mask, else none;
//   - "?" takes one character;
//   - "<" opens a set: "!" or "^" first negates it; items until ">" are characters or
//     ranges "a-z" (none when the last is smaller); no items, no ">", or a range
//     without its last character make the mask malformed (no match);
//   - "*": "*" and "?" that follow are passed over, each "?" taking a character (none
//     left: no match); at the end of the mask the rest of the name matches; otherwise
//     the rest of the mask is tried at each place of the name in turn where the next
//     character is the name's or is "<";
//   - any other character must be the name's;
//   - the mask used up: a match when the name is too.
#include "FuzzSupport.h"
#include "zip/base/WildMatch.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Characters beyond Unicode stand for bytes that are no part of a UTF-8 sequence.
constexpr char32_t kLoneByte = 0x110000;

std::u32string charactersOf(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int extra = b < 0x80             ? 0
                          : (b & 0xE0) == 0xC0 ? 1
                          : (b & 0xF0) == 0xE0 ? 2
                          : (b & 0xF8) == 0xF0 ? 3
                                               : -1;
        char32_t c = extra > 0 ? b & (0x3F >> extra) : b;
        bool whole = extra >= 0 && i + extra < s.size();
        for (int k = 1; whole && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            whole = (next & 0xC0) == 0x80;
            c = c << 6 | (next & 0x3F);
        }
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (whole && c >= kLeast[extra] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) {
            out += c >= U'A' && c <= U'Z' ? c + 32 : c;
            i += extra + 1;
        } else {
            out += kLoneByte + b;
            ++i;
        }
    }
    return out;
}

class PlainMatcher {
public:
    PlainMatcher(std::u32string mask, std::u32string name)
        : p_(std::move(mask)), t_(std::move(name)) {}

    bool matches() { return p_ == U"*" || from(0, 0); }

private:
    // Whether the set at p_[i] (its "<") takes c; nullopt when malformed. i moves past it.
    std::optional<bool> set(std::size_t& i, char32_t c) const {
        ++i;
        bool negated = false;
        if (i < p_.size() && (p_[i] == U'!' || p_[i] == U'^')) {
            negated = true;
            ++i;
        }
        bool any = false, in = false;
        while (i < p_.size() && p_[i] != U'>') {
            const char32_t first = p_[i++];
            char32_t last = first;
            if (i < p_.size() && p_[i] == U'-') {
                if (i + 1 >= p_.size() || p_[i + 1] == U'>')
                    return std::nullopt;
                last = p_[i + 1];
                i += 2;
            }
            any = true;
            in = in || (c >= first && c <= last);
        }
        if (i >= p_.size() || !any)
            return std::nullopt;
        ++i;
        return in != negated;
    }

    bool from(std::size_t i, std::size_t j) {
        const auto key = std::pair(i, j);
        if (const auto it = memo_.find(key); it != memo_.end())
            return it->second;
        return memo_[key] = step(i, j);
    }

    bool step(std::size_t i, std::size_t j) {
        for (;;) {
            if (i == p_.size())
                return j == t_.size();
            if (j == t_.size())
                return p_.find_first_not_of(U'*', i) == std::u32string::npos;
            if (p_[i] == U'*')
                return star(i, j);
            if (p_[i] == U'?') {
                ++i;
            } else if (p_[i] == U'<') {
                const auto takes = set(i, t_[j]);
                if (!takes || !*takes)
                    return false;
            } else if (p_[i++] != t_[j]) {
                return false;
            }
            ++j;
        }
    }

    bool star(std::size_t i, std::size_t j) {
        for (; i < p_.size() && (p_[i] == U'*' || p_[i] == U'?'); ++i)
            if (p_[i] == U'?' && j++ == t_.size())
                return false;
        if (i == p_.size())
            return true;
        for (; j < t_.size(); ++j)
            if ((p_[i] == t_[j] || p_[i] == U'<') && from(i, j))
                return true;
        return false;
    }

    std::u32string p_, t_;
    std::map<std::pair<std::size_t, std::size_t>, bool> memo_;
};

std::string shown(std::string_view s) {
    std::string out;
    for (const char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += ch;
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out += {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    if (split == std::string_view::npos || split > 64 || size - split > 257)
        return 0;
    const std::string_view mask = input.substr(0, split);
    const std::string_view name = input.substr(split + 1);
    const bool expected = PlainMatcher(charactersOf(mask), charactersOf(name)).matches();
    if (kd::WildcardMatch(mask, name) != expected)
        kd::fuzz::fail("the mask \"" + shown(mask) + "\" " +
                       (expected ? "does not match" : "matches") + " the name \"" + shown(name) +
                       "\"");
    return 0;
}
