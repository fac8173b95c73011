// File names for characters: a safe name from any street name, and numbered names for repeats.
//
// A street name is a record's text (the Windows-1252 code page) and may hold anything: "AC/DC",
// "CON", "...", control bytes, a megabyte of letters. SafeFileName makes of it a name that every
// system this program runs on accepts for a file in a folder, in the system's form (UTF-8).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The most bytes of one file name (a folder entry) on the systems the program runs on.
inline constexpr size_t kMaxFileNameBytes = 255;

// The name for the file of a character with this street name, the extension (".npc") included:
// - path separators, NUL and the other control characters, and < > : " / \ | ? * become "_";
// - dots and spaces at the start and at the end are taken off;
// - a device name of Windows (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9), also before an
//   extension ("nul.txt"), gets a "_" after it ("nul_.txt");
// - the name is cut at a character boundary so that it stays within kMaxFileNameBytes;
// - nothing left becomes "Unnamed".
std::string SafeFileName(std::string_view streetName, std::string_view extension = ".npc");

// The same name without the extension: the part that numbering adds to.
std::string SafeFileStem(std::string_view streetName, std::string_view extension = ".npc");

// The first of name, "name 2", "name 3", ... (starting at "name N" for nFrom = N > 2) for which
// taken() says no. For street names and any other text that has no length limit.
std::string FirstFreeName(std::string_view name, const std::function<bool(const std::string&)>& taken,
                          unsigned long long nFrom = 2);

// The first of stem + extension, stem + " 2" + extension, ... that taken() says no to; the stem is
// cut (at a character boundary of UTF-8) so that every one stays within kMaxFileNameBytes.
std::string FirstFreeFileName(std::string_view stem, std::string_view extension,
                              const std::function<bool(const std::string&)>& taken, unsigned long long nFrom = 2);

// A name that ends in a number of its own: "Guard 3" is "Guard" and 3; a name without one is itself
// and 1. So the copies of "Guard 3" can go on from "Guard 4" rather than become "Guard 3 2".
std::string_view WithoutNumber(std::string_view name, unsigned long long* pNumber);
