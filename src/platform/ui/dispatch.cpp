/*
 * Delivers messages to window objects and turns file, archive and memory failures that leave a
 * handler into a message box. Each delivery pushes its message on a stack for as long as it runs,
 * so nested messages see their own entry and the outer one returns afterwards.
 */
#include "platform/ui/dispatch.h"

#include <vector>

#include "platform/base/codepage.h"
#include "platform/ui/desktop.h"
#include "platform/ui/winapp.h"
#include "platform/ui/cwnd.h"

namespace {

std::vector<AFX_CURRENT_MESSAGE>& CurrentMessages() {
    static std::vector<AFX_CURRENT_MESSAGE> stack;
    return stack;
}

struct MessageScope {
    explicit MessageScope(const AFX_CURRENT_MESSAGE& m) { CurrentMessages().push_back(m); }
    // Popping in the destructor keeps the stack balanced when a handler throws.
    ~MessageScope() { CurrentMessages().pop_back(); }
    MessageScope(const MessageScope&) = delete;
    MessageScope& operator=(const MessageScope&) = delete;
};

}  // namespace

const AFX_CURRENT_MESSAGE* AfxGetCurrentMessage() {
    auto& stack = CurrentMessages();
    return stack.empty() ? nullptr : &stack.back();
}

// The message names files by the system's bytes (UTF-8); a box shows texts in the code page like every
// other text of the program.
void AfxReportException(const CException& e) {
    AfxMessageBox(SystemNameToCp1252(e.GetErrorMessage()), MB_OK | MB_ICONSTOP);
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (!pWnd) return 0;
    // Declared outside the try block, so the failing message is still the current one while its
    // failure is being reported.
    MessageScope scope(AFX_CURRENT_MESSAGE{hWnd, nMsg, wParam, lParam});
    try {
        return pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (const CException& e) {
        AfxReportException(e);
    } catch (const std::bad_alloc&) {
        AfxReportException(CMemoryException());
    }
    return 0;
}
