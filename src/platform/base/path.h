// CPath: a file name in the system's form, a type of its own so that the compiler keeps it apart from
// the record's texts (CString, in the code page) and from UTF-8 for display.
//
// It holds the bytes the system seam (system.h) takes: on POSIX the file name's own bytes, whatever
// they are; on Windows UTF-8, which the seam turns into UTF-16 at each system call. Nothing converts
// to a CPath implicitly: a name comes from the system (FromSystem: a folder listing, the command
// line, a file dialog), from UTF-8 (FromUtf8: JSON, a person's typing in the front end), or from a
// record's text (FromRecordText: a street name becoming a file name). Going out, Native() is for the
// system seam, ToUtf8() for showing and for JSON, ToRecordText() for a message among the record's
// texts.
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

class CPath {
public:
    CPath() = default;

    // The bytes as the system gave them.
    static CPath FromSystem(std::string bytes) { return CPath(std::move(bytes)); }
    // A name in UTF-8 (on POSIX the system's bytes are UTF-8 for such a name).
    static CPath FromUtf8(std::string_view utf8) { return CPath(std::string(utf8)); }
    // A record's text (Windows-1252) as a file name: every character keeps its meaning.
    static CPath FromRecordText(std::string_view cp1252);

    // The bytes the system seam takes.
    const std::string& Native() const { return m_bytes; }
    const char* c_str() const { return m_bytes.c_str(); }
    // For showing and for JSON: valid UTF-8, each byte that is not UTF-8 shown as U+FFFD.
    std::string ToUtf8() const;
    // For a message among the record's texts (the code page): a character the code page cannot hold,
    // and each byte that is not UTF-8, shows as '?'. For display only.
    std::string ToRecordText() const;

    bool empty() const { return m_bytes.empty(); }
    size_t size() const { return m_bytes.size(); }

    // The folder part ("." when there is none, the root for a name in the root) and the name after it.
    CPath Folder() const;
    CPath Name() const;
    // This folder and a relative path (or a name) joined with "/" (none when the folder ends in a
    // separator of the system); an empty side gives the other.
    CPath operator/(const CPath& relative) const;
    // The path with more bytes after it ("x.npc" + ".tmp"): for names made from a name.
    CPath operator+(std::string_view suffix) const { return CPath(m_bytes + std::string(suffix)); }
    // Both paths' bytes one after the other, nothing between: a folder that ends in its separator and
    // a name.
    CPath operator+(const CPath& more) const { return CPath(m_bytes + more.m_bytes); }

    friend bool operator==(const CPath&, const CPath&) = default;
    friend auto operator<=>(const CPath& a, const CPath& b) { return a.m_bytes <=> b.m_bytes; }

private:
    explicit CPath(std::string bytes) : m_bytes(std::move(bytes)) {}
    std::string m_bytes;
};

template <>
struct std::hash<CPath> {
    size_t operator()(const CPath& path) const noexcept { return std::hash<std::string>()(path.Native()); }
};
