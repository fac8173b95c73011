// What both systems' replacements share (replace_posix.cpp, replace_win32.cpp).
#include "platform/base/replace.h"

CTemporaryNames::CTemporaryNames(const CPath& target) {
    std::string base = target.Name().Native();
    // At most 200 bytes plus the 14 added around them stay below the usual 255-byte limit on file
    // names.
    if (base.size() > 200) base.resize(200);
    const std::string folder = target.Folder().Native();
    // An empty folder gets no slash either: find_last_of gives npos and size() - 1 wraps to the
    // same value, so the name stays relative.
    m_strPrefix =
        folder + (folder.find_last_of(sys::kPathSeparators) == folder.size() - 1 ? "" : "/") + "." + base + ".";
    std::random_device rd;
    const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    m_rng.seed((static_cast<uint64_t>(rd()) << 32) ^ rd() ^ now);
}

std::string CTemporaryNames::Next() {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = m_strPrefix;
    // One 64-bit draw is enough for eight base-36 digits, as 36^8 is about 2.8e12.
    uint64_t r = m_rng();
    for (int i = 0; i < 8; ++i) {
        name += kDigits[r % 36];
        r /= 36;
    }
    return name + ".tmp";
}
