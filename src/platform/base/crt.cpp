/*
 * Compares texts byte by byte after folding each byte to upper case by fixed Windows-1252 rules,
 * independent of the C locale.
 */
#include "platform/base/crt.h"

unsigned char AfxToUpper1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    // 0xE9 becomes 0xC9; 0xF7 is the division sign and has no case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
        case 0x9A: return 0x8A;  // s caron
        case 0x9C: return 0x8C;  // oe
        case 0x9E: return 0x8E;  // z caron
        case 0xFF: return 0x9F;  // y diaeresis
        default: return c;
    }
}

int AfxCompareNoCase(const char* a, const char* b) {
    // A null pointer compares as an empty text. Unsigned bytes make accented letters sort after
    // ASCII.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a ? a : "");
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++p, ++q) {
        unsigned char x = AfxToUpper1252(*p);
        unsigned char y = AfxToUpper1252(*q);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

int _mbsicmp(const unsigned char* a, const unsigned char* b) {
    return AfxCompareNoCase(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
}
