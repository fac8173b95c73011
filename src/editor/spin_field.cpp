// The spin-field checks shared by the Statistics, Race and Combat pages.
#include "editor/spin_field.h"

#include <cctype>
#include <climits>

#include "rules/derivation.h"

int SpinTextToInt(const CString& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;  // held at the bound below
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

void ResetSpinField(CSpinButtonCtrl& spin) {
    // The spin keeps its last valid position while the text is not a number in range.
    const WORD pos = LOWORD(static_cast<DWORD>(spin.GetPos()));
    spin.SetPos(pos);
}

void ValidateSpinText(BOOL bInitialized, CEdit& edit, CSpinButtonCtrl& spin) {
    if (!bInitialized) return;
    CString text;
    edit.GetWindowText(text);
    if (text.empty()) return;  // an empty field is allowed while the user types
    const int v = SpinTextToInt(text);
    int lower = 0;
    int upper = 0;
    spin.GetRange(lower, upper);
    if (v > upper || v < lower) {
        ResetSpinField(spin);
        return;
    }
    // The spin reads its buddy only when asked: let it take a whole number in range now, so that a
    // later reset puts back this value and not an older one.
    spin.GetPos();
    if (text[0] == '0' && text.size() > 1) {
        // The new text runs this check again at once, which drops the next leading zero.
        edit.SetWindowText(text.substr(1));
    }
}

void RestoreSpinText(BOOL bInitialized, CEdit& edit, CSpinButtonCtrl& spin) {
    if (!bInitialized) return;
    if (edit.GetWindowTextLength() != 0) return;
    ResetSpinField(spin);
}

void FormatEssenceText(BOOL bInitialized, CEdit& edit, CSpinButtonCtrl& spin) {
    if (!bInitialized) return;
    CString text;
    edit.GetWindowText(text);
    if (text.find('.') != CString::npos) return;  // already in hundredths
    // The new text has a ".", so the check it sets off stops at once.
    edit.SetWindowText(FormatEssence(spin.GetPosLow()));
}
