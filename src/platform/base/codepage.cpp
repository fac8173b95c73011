/*
 * Converts text between Windows-1252 and UTF-8 one character at a time, with a Unicode code point
 * as the step between: the table kCp1252High serves the code-page side, and one encoder and one
 * strict decoder serve the UTF-8 side. The decoder reports a malformed sequence as length 0, and
 * its callers differ in what they make of it: Utf8ToCp1252 gives up, IsUtf8 answers false, while
 * ValidUtf8 and SystemNameToCp1252 put in a substitute and go on one byte later. No state is kept
 * between calls.
 */
#include "platform/base/codepage.h"

#include <array>

namespace {

// The lead byte tells the length and carries the top bits; each further byte carries six. 0x20AC
// becomes E2 82 AC. The code point is not checked here, so the caller must pass a valid one.
void AppendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

// Decodes one well-formed UTF-8 sequence at s[i]; returns its length, or 0 when it is malformed
// (bad lead or continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short).
size_t DecodeUtf8(std::string_view s, size_t i, char32_t* pCh) {
    // The caller must ensure i < s.size(); *pCh is written only on success.
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        *pCh = b0;
        return 1;
    }
    size_t len;
    char32_t ch;
    char32_t min;
    // C0 and C1 are left out because they could only start overlong forms, and leads from F5 up
    // because they would pass U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        ch = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        ch = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        ch = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // Comparing with the bytes left, not with i + len, cannot wrap round because i is inside the
    // string.
    if (s.size() - i < len) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        ch = (ch << 6) | (b & 0x3F);
    }
    // The lead byte alone does not exclude every bad form: E0 80 80 decodes to 0, below min 0x800,
    // and ED A0 80 decodes to the surrogate 0xD800.
    if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
    *pCh = ch;
    return len;
}

}  // namespace

char32_t Cp1252ToCodePoint(unsigned char by) { return (by >= 0x80 && by <= 0x9F) ? kCp1252High[by - 0x80] : by; }

std::optional<unsigned char> CodePointToCp1252(char32_t ch) {
    // 0x80 to 0x9F must go through the table: U+0081 is found at index 1 and gives 0x81, but
    // U+0080 is in no slot and has no byte.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<unsigned char>(ch);
    for (size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == ch) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size());
    for (size_t i = 0; i < cp1252.size();) {
        const size_t run = i;  // ASCII is the same in both: copied in runs
        while (i < cp1252.size() && static_cast<unsigned char>(cp1252[i]) < 0x80) ++i;
        out.append(cp1252, run, i - run);
        if (i < cp1252.size()) AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(cp1252[i++])));
    }
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view utf8, size_t* pBadOffset) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const size_t run = i;
        while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80) ++i;
        out.append(utf8, run, i - run);
        // The text ended in an ASCII run; DecodeUtf8 must not be called at the end.
        if (i == utf8.size()) break;
        char32_t ch = 0;
        const size_t len = DecodeUtf8(utf8, i, &ch);
        // A malformed sequence and a character without a byte both leave this empty, so one test
        // handles both.
        const std::optional<unsigned char> by = len != 0 ? CodePointToCp1252(ch) : std::nullopt;
        if (!by) {
            if (pBadOffset != nullptr) *pBadOffset = i;
            return std::nullopt;
        }
        out += static_cast<char>(*by);
        i += len;
    }
    return out;
}

std::string ValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        char32_t ch = 0;
        const size_t len = DecodeUtf8(bytes, i, &ch);
        if (len != 0) {
            out.append(bytes.substr(i, len));
            i += len;
        } else {
            // These three bytes are U+FFFD. Moving on by one byte lets a good sequence right after
            // a broken one survive: E2 82 41 gives two U+FFFD and then "A".
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

size_t Utf8SequenceLength(std::string_view bytes, size_t i) {
    char32_t ch = 0;
    return i < bytes.size() ? DecodeUtf8(bytes, i, &ch) : 0;
}

bool IsUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const size_t len = Utf8SequenceLength(bytes, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string SystemNameToCp1252(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        char32_t ch = 0;
        const size_t len = DecodeUtf8(name, i, &ch);
        const std::optional<unsigned char> by = len != 0 ? CodePointToCp1252(ch) : std::nullopt;
        out += by ? static_cast<char>(*by) : '?';
        // A valid character without a byte costs one '?' whatever its length; malformed input
        // costs one '?' per byte.
        i += len != 0 ? len : 1;
    }
    return out;
}

std::string Cp1252ToSystemName(std::string_view text) { return Cp1252ToUtf8(text); }
