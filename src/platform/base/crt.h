// Run-time helpers the program uses: comparison without regard to case in the records' code page.
#pragma once

#include "platform/base/types.h"

// Compares two zero-terminated texts without regard to case in Windows-1252 (letters with accents
// included); <0, 0 or >0.
int AfxCompareNoCase(const char* a, const char* b);
inline int AfxCompareNoCase(const CString& a, const CString& b) { return AfxCompareNoCase(a.c_str(), b.c_str()); }
// The multibyte comparison the program names; the same as AfxCompareNoCase.
int _mbsicmp(const unsigned char* a, const unsigned char* b);
// Upper case of one Windows-1252 byte.
unsigned char AfxToUpper1252(unsigned char c);
