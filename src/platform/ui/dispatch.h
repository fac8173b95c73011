// The dispatch of messages and notifications to the program's handlers. Every handler runs under it:
// a file, archive or memory failure that leaves a handler is shown in a stop-icon message box (text
// naming the file and the cause), the rest of that handler is skipped and the window keeps running.
// Other exceptions (programming errors, test script failures) pass through unchanged.
#pragma once

#include <new>

#include "platform/base/exceptions.h"
#include "platform/base/types.h"
#include "platform/ui/window_object.h"

class CWnd;

struct AFX_CURRENT_MESSAGE {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Delivers a message to a window's object under the failure dispatch. Returns the handler's result
// (0 after a reported failure).
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

// The message being handled by the innermost handler, or null outside handlers.
const AFX_CURRENT_MESSAGE* AfxGetCurrentMessage();

// Shows the failure in a stop-icon message box with the application's name as caption.
void AfxReportException(const CException& e);

// Runs fn under the failure dispatch (for handler-like work outside a message). TRUE when fn finished.
template <class F>
BOOL AfxCallHandler(F&& fn) {
    try {
        fn();
        return TRUE;
    } catch (const CException& e) {
        AfxReportException(e);
    } catch (const std::bad_alloc&) {
        AfxReportException(CMemoryException());
    }
    return FALSE;
}
