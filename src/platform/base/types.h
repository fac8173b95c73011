// Basic types of the platform layer: the fixed-width integer types (BOOL, WORD, DWORD, ...), texts and rectangles the
// program's classes are written in.
#pragma once

#include <cstdint>
#include <string>

using BOOL = int32_t;  // 32-bit truth value: 0 is false, anything else true
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using SHORT = int16_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LPCTSTR = const char*;
using LPTSTR = char*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Texts are byte strings in the user's ANSI code page (Windows-1252 unless configured), kept exactly
// as they were typed or read: no conversion happens below the front end.
using CString = std::string;

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

inline LONG RectWidth(const RECT& rc) { return rc.right - rc.left; }
inline LONG RectHeight(const RECT& rc) { return rc.bottom - rc.top; }
inline void OffsetRect(RECT* rc, LONG dx, LONG dy) {
    rc->left += dx;
    rc->right += dx;
    rc->top += dy;
    rc->bottom += dy;
}

inline WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFFu); }
inline WORD HIWORD(DWORD v) { return static_cast<WORD>((v >> 16) & 0xFFFFu); }
inline DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
