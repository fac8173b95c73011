#include "library/file_names.h"

#include <array>

#include "platform/base/codepage.h"

namespace {

// A byte of a street name that cannot be part of a file name: the control characters (the code
// page's five undefined bytes stand for control characters too), and the characters Windows keeps
// for itself, the path separators among them.
bool IsForbidden(unsigned char c) {
    if (c < 0x20 || c == 0x7F) return true;
    switch (c) {
        case 0x81:
        case 0x8D:
        case 0x8F:
        case 0x90:
        case 0x9D:
        case '<':
        case '>':
        case ':':
        case '"':
        case '/':
        case '\\':
        case '|':
        case '?':
        case '*': return true;
        default: return false;
    }
}

bool IsTrimmed(char c) { return c == '.' || c == ' '; }

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsTrimmed(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsTrimmed(s.back())) s.remove_suffix(1);
    return s;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The length of the Windows device name that the name begins with, or 0. Windows takes a name as
// the device when the part before its first dot, without trailing spaces, is a device name.
size_t DeviceNameLength(std::string_view name) {
    std::string_view base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    std::string upper;
    for (const char c : base) upper += Upper(c);
    static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
    for (const std::string_view d : kPlain) {
        if (upper == d) return base.size();
    }
    // COM and LPT with a digit 1 to 9, or the superscripts one, two and three (bytes B9, B2, B3 of
    // the code page), which Windows takes for digits there.
    if (upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0)) {
        const auto d = static_cast<unsigned char>(upper[3]);
        if ((d >= '1' && d <= '9') || d == 0xB9 || d == 0xB2 || d == 0xB3) return base.size();
    }
    return 0;
}

// The longest beginning of a UTF-8 text within nMax bytes that ends at a character boundary.
std::string_view CutUtf8(std::string_view s, size_t nMax) {
    if (s.size() <= nMax) return s;
    size_t n = nMax;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;  // s[n] continues a character
    return s.substr(0, n);
}

// A stem cut to nMax bytes, with the dots and spaces at its new end taken off again.
std::string CutStem(std::string_view stem, size_t nMax) {
    std::string_view cut = CutUtf8(stem, nMax);
    while (!cut.empty() && IsTrimmed(cut.back())) cut.remove_suffix(1);
    return std::string(cut.empty() ? std::string_view("Unnamed").substr(0, nMax) : cut);
}

size_t StemRoom(std::string_view extension, size_t nSuffix) {
    const size_t nUsed = extension.size() + nSuffix;
    return nUsed < kMaxFileNameBytes ? kMaxFileNameBytes - nUsed : 1;
}

}  // namespace

std::string SafeFileStem(std::string_view streetName, std::string_view extension) {
    std::string cleaned(streetName);
    for (char& c : cleaned) {
        if (IsForbidden(static_cast<unsigned char>(c))) c = '_';
    }
    std::string stem(Trimmed(cleaned));
    if (const size_t n = DeviceNameLength(stem)) stem.insert(n, 1, '_');
    // Cut the code-page text before converting it, so that a megabyte of name costs no megabytes
    // of UTF-8: every byte becomes at most three.
    const size_t nRoom = StemRoom(extension, 0);
    if (stem.size() > nRoom) stem.resize(nRoom);
    return CutStem(Cp1252ToSystemName(stem), nRoom);
}

std::string SafeFileName(std::string_view streetName, std::string_view extension) {
    return SafeFileStem(streetName, extension) + std::string(extension);
}

std::string FirstFreeName(std::string_view name, const std::function<bool(const std::string&)>& taken,
                          unsigned long long nFrom) {
    if (nFrom <= 2) {
        std::string plain(name);
        if (!taken(plain)) return plain;
        nFrom = 2;
    }
    for (unsigned long long n = nFrom;; ++n) {
        std::string numbered = std::string(name) + " " + std::to_string(n);
        if (!taken(numbered)) return numbered;
    }
}

std::string FirstFreeFileName(std::string_view stem, std::string_view extension,
                              const std::function<bool(const std::string&)>& taken, unsigned long long nFrom) {
    if (nFrom <= 2) {
        std::string plain = CutStem(stem, StemRoom(extension, 0)) + std::string(extension);
        if (!taken(plain)) return plain;
        nFrom = 2;
    }
    for (unsigned long long n = nFrom;; ++n) {
        const std::string suffix = " " + std::to_string(n);
        std::string numbered = CutStem(stem, StemRoom(extension, suffix.size())) + suffix + std::string(extension);
        if (!taken(numbered)) return numbered;
    }
}

std::string_view WithoutNumber(std::string_view name, unsigned long long* pNumber) {
    size_t nDigits = 0;
    while (nDigits < name.size() && name[name.size() - 1 - nDigits] >= '0' && name[name.size() - 1 - nDigits] <= '9') {
        ++nDigits;
    }
    const size_t nStart = name.size() - nDigits;
    // " N" with N of at most 18 digits, no leading zero, and something before the space.
    if (nDigits == 0 || nDigits > 18 || nStart < 2 || name[nStart - 1] != ' ' || name[nStart] == '0') {
        *pNumber = 1;
        return name;
    }
    *pNumber = std::stoull(std::string(name.substr(nStart)));
    return name.substr(0, nStart - 1);
}
