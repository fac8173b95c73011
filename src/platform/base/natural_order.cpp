#include "platform/base/natural_order.h"

#include <cstddef>

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The byte at s[i] with an upper-case letter made lower case. Folding to lower case keeps the
// punctuation between the two ASCII alphabets ("_", "[", ...) before the letters.
unsigned char Folded(std::string_view s, size_t i, TextForm form) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + ('a' - 'A'));
    if (c < 0x80) return c;
    if (form == TextForm::cp1252) {
        if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
        switch (c) {
            case 0x8A: return 0x9A;  // S with caron
            case 0x8C: return 0x9C;  // OE
            case 0x8E: return 0x9E;  // Z with caron
            case 0x9F: return 0xFF;  // Y with diaeresis
            default: return c;
        }
    }
    // UTF-8: the capitals U+00C0 to U+00DE (but the multiplication sign) are C3 80 to C3 9E, and
    // their small letters C3 A0 to C3 BE: only the second byte differs.
    if (i > 0 && static_cast<unsigned char>(s[i - 1]) == 0xC3 && c >= 0x80 && c <= 0x9E && c != 0x97) {
        return static_cast<unsigned char>(c + 0x20);
    }
    return c;
}

}  // namespace

int NaturalCompare(std::string_view a, std::string_view b, TextForm form) {
    size_t i = 0;
    size_t j = 0;
    int nZerosFirst = 0;  // the first difference in leading zeros, for a tie
    while (i < a.size() && j < b.size()) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[j]);
        if (IsDigit(x) && IsDigit(y)) {
            size_t si = i;
            while (si < a.size() && a[si] == '0') ++si;
            size_t sj = j;
            while (sj < b.size() && b[sj] == '0') ++sj;
            size_t ei = si;
            while (ei < a.size() && IsDigit(static_cast<unsigned char>(a[ei]))) ++ei;
            size_t ej = sj;
            while (ej < b.size() && IsDigit(static_cast<unsigned char>(b[ej]))) ++ej;
            // Without their leading zeros, the longer number is the larger; of two as long, the
            // first digit that differs decides.
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            for (size_t k = 0; k < ei - si; ++k) {
                if (a[si + k] != b[sj + k]) return a[si + k] < b[sj + k] ? -1 : 1;
            }
            if (nZerosFirst == 0 && si - i != sj - j) nZerosFirst = si - i < sj - j ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        // A digit against any other byte: every non-digit is below "0" or above "9", so a number
        // sits where its digits would.
        const unsigned char fx = Folded(a, i, form);
        const unsigned char fy = Folded(b, j, form);
        if (fx != fy) return fx < fy ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;  // b ended first: a text comes after its beginning
    if (j < b.size()) return -1;
    if (nZerosFirst != 0) return nZerosFirst;
    const int nBytes = a.compare(b);
    return nBytes < 0 ? -1 : nBytes > 0 ? 1 : 0;
}
