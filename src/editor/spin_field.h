// Spin fields: a digits-only edit paired with an up-down control whose position is the field's value.
// The checks keep the typed text and the position in step; each page calls them with its own
// m_bInitialized, so they stay quiet while the page is being created and filled.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/ui/controls.h"

// A 16-bit value handed to a spin: its 16 bits, zero-extended.
inline int SpinArg(SHORT n) { return static_cast<int>(static_cast<WORD>(n)); }

// A spin's position as the record holds it: its low 16 bits, signed.
inline SHORT PosOf(const CSpinButtonCtrl& spin) { return spin.GetPosLow(); }

// A whole number as a field shows it.
inline CString FormatInt(int n) { return std::to_string(n); }

// The leading number of a text as the C library's atoi reads it (blanks, a sign, digits), held at the
// bounds of int where the digits go beyond it.
int SpinTextToInt(const CString& text);

// Writes the last valid value back into the edit: the position (which has not taken an invalid text)
// is read and set again.
void ResetSpinField(CSpinButtonCtrl& spin);

// While typing: a value outside the spin's range puts the last valid value back at once; leading
// zeros are dropped one by one. An empty text is left alone.
void ValidateSpinText(BOOL bInitialized, CEdit& edit, CSpinButtonCtrl& spin);

// On leaving the field: an empty text gets the last valid value back.
void RestoreSpinText(BOOL bInitialized, CEdit& edit, CSpinButtonCtrl& spin);

// The read-only Essence fields: the integer the spin writes (hundredths) is shown with two decimals.
void FormatEssenceText(BOOL bInitialized, CEdit& edit, CSpinButtonCtrl& spin);
