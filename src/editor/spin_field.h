// Spin fields: a digits-only edit paired with an up-down control whose position is the field's value.
// The checks keep the typed text and the position in step; each page calls them with its own
// m_bInitialized, so they stay quiet while the page is being created and filled.
#pragma once

#include "platform/ui/controls.h"
#include "platform/base/types.h"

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
