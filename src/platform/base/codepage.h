// Conversion between the Windows-1252 code page, in which records hold their texts, and UTF-8.
//
// Every byte has a character: the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the control characters U+0081, U+008D, U+008F, U+0090 and U+009D, so any byte
// string converts to UTF-8 and back unchanged. A character the code page cannot hold has no byte.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The characters of the bytes 0x80 to 0x9F; every other byte is the character of the same number.
inline constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The character of one byte of the code page.
char32_t Cp1252ToCodePoint(unsigned char by);

// The byte of a character, or nothing when the code page cannot hold it.
std::optional<unsigned char> CodePointToCp1252(char32_t ch);

// A code-page byte string as UTF-8; never fails.
std::string Cp1252ToUtf8(std::string_view cp1252);

// A UTF-8 string as code-page bytes, or nothing when it is not valid UTF-8 or holds a character the
// code page cannot hold. On failure *pBadOffset, if given, receives the byte offset of the
// offending sequence in the input.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8, size_t* pBadOffset = nullptr);

// Bytes that should be UTF-8 as valid UTF-8: each byte that is not part of a well-formed sequence
// becomes U+FFFD. Valid UTF-8 comes back unchanged.
std::string ValidUtf8(std::string_view bytes);
// The length of the well-formed UTF-8 sequence at bytes[i], or 0 when it is malformed (a bad lead
// or continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
size_t Utf8SequenceLength(std::string_view bytes, size_t i);
// True when the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);

// File names and texts are different bytes: a file name is the system's (UTF-8), a text is in the
// code page. These two are the only crossings between them.
//
// A file name as the system holds it in the code page, for showing it among the program's texts: each
// character the code page cannot hold, and each byte that is not UTF-8, shows as '?'. For display
// only: the file itself is always reached through the system's own bytes.
std::string SystemNameToCp1252(std::string_view name);
// A text (a record's street name proposed as a file name) as a file name in the system's bytes; every
// character keeps its meaning, so it can be joined to a folder the system named.
std::string Cp1252ToSystemName(std::string_view text);
