/*
 * Stands in for the real desktop while window code runs under a test. Three first-in, first-out
 * queues hold modal steps, message box answers and file dialog answers; a call from the window
 * layer takes the front entry, checks it against what appeared, and throws through Fail on a
 * mismatch. RunModal feeds steps to the window until it ends, and a step may itself open boxes or
 * further modal windows that draw on the same queues, so entries must be queued in order of
 * appearance. Rectangles and minimised flags are kept by window serial. A test queues first, runs
 * its code, then calls ExpectDone.
 */
#include "platform/testing/scripted_desktop.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/propsheet.h"

namespace {

std::string Quote(const CString& s) { return "\"" + s + "\""; }

// A failure may be reported after the window is gone, so the handle is tested before the object
// behind it is asked for its description.
std::string Describe(HWND hwnd) { return IsWindow(hwnd) ? hwnd->Describe() : std::string("a window"); }

const char* AnswerName(int answer) {
    switch (answer) {
        case IDOK: return "IDOK";
        case IDCANCEL: return "IDCANCEL";
        case IDYES: return "IDYES";
        case IDNO: return "IDNO";
        case IDABORT: return "IDABORT";
        case IDRETRY: return "IDRETRY";
        case IDIGNORE: return "IDIGNORE";
        default: return "an unknown answer";
    }
}

}  // namespace

CScriptedDesktop::CScriptedDesktop() = default;

CScriptedDesktop::~CScriptedDesktop() {
    // Uninstalls itself only if it is still the current desktop; one installed since then stays in
    // place.
    if (AfxGetDesktop() == this) AfxSetDesktop(nullptr);
    size_t pending = PendingCount();
    // Leftovers are printed rather than thrown, because an exception leaving a destructor would
    // end the program. ExpectDone is the call that turns them into a failure.
    if (pending) {
        std::fprintf(stderr, "CScriptedDesktop: %zu scripted answers or steps were never used\n", pending);
    }
}

void CScriptedDesktop::Fail(const std::string& message) const { throw CScriptFailure("scripted desktop: " + message); }

// Template 0 and sheet flag 0 switch off both checks in RunModal, so this step fits whichever
// window opens next.
void CScriptedDesktop::QueueModal(Step step, std::string label) {
    m_steps.push_back({0, 0, std::move(step), std::move(label)});
}

void CScriptedDesktop::QueueModal(UINT templateId, Step step, std::string label) {
    m_steps.push_back({templateId, 0, std::move(step), std::move(label)});
}

void CScriptedDesktop::QueueSheet(Step step, std::string label) {
    m_steps.push_back({0, 1, std::move(step), std::move(label)});
}

// The answer is not checked here: which buttons are valid is known only when the box appears with
// its nType.
void CScriptedDesktop::QueueMessageBox(int answer, CString textPart) {
    m_boxAnswers.push_back({answer, std::move(textPart)});
}

void CScriptedDesktop::QueueOpenFile(CString path) { m_fileAnswers.push_back({1, IDOK, std::move(path)}); }

void CScriptedDesktop::QueueSaveFile(CString path) { m_fileAnswers.push_back({2, IDOK, std::move(path)}); }

// Kind 0 passes the open/save check in FileDialog, so one cancel serves either sort of dialog.
void CScriptedDesktop::QueueFileDialogCancel() { m_fileAnswers.push_back({0, IDCANCEL, {}}); }

size_t CScriptedDesktop::PendingCount() const { return m_steps.size() + m_boxAnswers.size() + m_fileAnswers.size(); }

void CScriptedDesktop::ExpectDone() const {
    if (PendingCount() == 0) return;
    std::string msg = "scripted but never used:";
    for (const ModalStep& s : m_steps) {
        char buf[80];
        // Only the fixed words and the number go through the buffer; the label, which can be of
        // any length, is appended to the string afterwards.
        std::snprintf(buf, sizeof buf, " a modal step (%s%u)", s.expectSheet ? "sheet" : "dialog ", s.templateId);
        msg += buf;
        if (!s.label.empty()) msg += " " + Quote(s.label);
        msg += ";";
    }
    for (const BoxAnswer& b : m_boxAnswers)
        msg += std::string(" the message box answer ") + AnswerName(b.answer) +
            (b.textPart.empty() ? "" : " for " + Quote(b.textPart)) + ";";
    for (const FileAnswer& f : m_fileAnswers)
        msg += std::string(" a ") +
            (f.kind == 1       ? "open"
                 : f.kind == 2 ? "save"
                               : "cancelled") +
            " file dialog " + Quote(f.path) + ";";
    Fail(msg);
}

void CScriptedDesktop::RunModal(HWND hwnd) {
    ModalCall call;
    call.kind = hwnd->Kind();
    call.templateId = hwnd->DialogTemplateData() ? hwnd->DialogTemplateData()->id : 0;
    call.caption = hwnd->Text();
    // The index is kept instead of a reference, because a step that opens another modal window
    // appends to m_runs and may move its elements.
    size_t index = m_runs.size();
    m_runs.push_back(call);
    // A step may destroy the window and its handle value may come to name another one; comparing
    // the serial as well tells the two apart.
    uint64_t serial = hwnd->Serial();
    auto alive = [&] { return IsWindow(hwnd) && hwnd->Serial() == serial; };
    bool first = true;
    while (alive() && !hwnd->IsModalEnded()) {
        if (m_steps.empty()) {
            if (first) Fail(Describe(hwnd) + " was opened modally, but no step was scripted for it");
            Fail(Describe(hwnd) + " is still open after its last scripted step");
        }
        // The step leaves the queue before it runs. With steps A and B queued, if A clicks a
        // button that opens a second dialog, the nested RunModal finds B at the front.
        ModalStep step = std::move(m_steps.front());
        m_steps.pop_front();
        if (step.expectSheet && hwnd->Kind() != WindowKind::PropertySheet) {
            Fail("the next step (" + (step.label.empty() ? std::string("a sheet step") : Quote(step.label)) +
                 ") expects a property sheet, but " + Describe(hwnd) + " was opened");
        }
        // A property sheet has no dialog template and so counts as 0 here; a step queued for
        // dialog 130 fails on it.
        if (step.templateId && call.templateId != step.templateId) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "the next step expects dialog %u", step.templateId);
            Fail(std::string(buf) + (step.label.empty() ? "" : " (" + Quote(step.label) + ")") + ", but " +
                 Describe(hwnd) + " was opened");
        }
        first = false;
        CDialogDriver driver(hwnd);
        step.step(driver);
    }
    // A window destroyed by its step can no longer be asked for its result, so the record keeps
    // its initial 0.
    m_runs[index].result = alive() ? hwnd->ModalResult() : m_runs[index].result;
}

// Nothing to wake up: the loop in RunModal asks IsModalEnded after each step.
void CScriptedDesktop::EndModal(HWND) {}

int CScriptedDesktop::MessageBox(HWND, const CString& text, const CString& caption, UINT nType) {
    if (m_boxAnswers.empty()) Fail("a message box appeared that nobody scripted: " + Quote(text));
    BoxAnswer a = m_boxAnswers.front();
    m_boxAnswers.pop_front();
    if (!a.textPart.empty() && text.find(a.textPart) == CString::npos) {
        Fail("the message box " + Quote(text) + " does not contain the scripted text " + Quote(a.textPart));
    }
    // The answer must be a button the box really has: IDOK scripted for an MB_YESNO box fails
    // here. The call is recorded only after both checks have passed.
    std::vector<int> buttons = AfxMessageBoxButtons(nType);
    if (std::find(buttons.begin(), buttons.end(), a.answer) == buttons.end()) {
        Fail(std::string("the scripted answer ") + AnswerName(a.answer) + " is not a button of the message box " +
             Quote(text));
    }
    m_boxes.push_back({text, caption, nType, a.answer});
    return a.answer;
}

int CScriptedDesktop::FileDialog(const FileDialogRequest& request, CPath& pathOut) {
    const char* kind = request.bOpen ? "an open" : "a save";
    if (m_fileAnswers.empty()) Fail(std::string(kind) + " file dialog appeared that nobody scripted");
    FileAnswer a = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    if ((a.kind == 1 && !request.bOpen) || (a.kind == 2 && request.bOpen)) {
        Fail(std::string("an answer for ") + (a.kind == 1 ? "an open" : "a save") + " file dialog was scripted, but " +
             kind + " file dialog appeared");
    }
    // The scripted answer stands for what a person picked: the system's bytes.
    m_files.push_back({request, a.result, CPath::FromSystem(a.path)});
    // The path is written on a cancel too, so the caller must go by the returned IDOK or IDCANCEL.
    pathOut = CPath::FromSystem(a.path);
    return a.result;
}

void CScriptedDesktop::SetWindowRect(HWND hwnd, const RECT& rc) {
    if (IsWindow(hwnd)) m_rects[hwnd->Serial()] = rc;
}

void CScriptedDesktop::GetWindowRect(HWND hwnd, RECT* rc) {
    if (!rc) return;
    if (!IsWindow(hwnd)) {
        *rc = RECT{};
        return;
    }
    if (m_iconic[hwnd->Serial()]) {
        // A minimised window stands off screen with the icon's size.
        *rc = RECT{-32000, -32000, -32000 + 160, -32000 + 24};
        return;
    }
    // The first query fixes the rectangle: origin (100, 100) and a preferred size of 300 by 200
    // give {100, 100, 400, 300}. It is stored, so a later SetDefaultOrigin does not move this
    // window.
    auto it = m_rects.find(hwnd->Serial());
    if (it == m_rects.end()) {
        SIZE size = AfxPreferredWindowSize(hwnd);
        it = m_rects.emplace(hwnd->Serial(), RECT{m_origin.x, m_origin.y, m_origin.x + size.cx, m_origin.y + size.cy})
                 .first;
    }
    *rc = it->second;
}

void CScriptedDesktop::MoveWindow(HWND hwnd, const RECT& rc, BOOL) {
    if (!IsWindow(hwnd)) return;
    m_rects[hwnd->Serial()] = rc;
}

BOOL CScriptedDesktop::IsIconic(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    auto it = m_iconic.find(hwnd->Serial());
    return it != m_iconic.end() && it->second ? TRUE : FALSE;
}

void CScriptedDesktop::ShowWindow(HWND hwnd, int nCmdShow) {
    if (!IsWindow(hwnd)) return;
    if (nCmdShow == SW_MINIMIZE) {
        // This must come before the flag is set. Afterwards GetWindowRect answers with the icon's
        // rectangle and stores nothing, so a window not queried before would have no normal place
        // on record.
        RECT rc;
        GetWindowRect(hwnd, &rc);  // keeps the normal rectangle
        m_iconic[hwnd->Serial()] = true;
    } else if (nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL) {
        m_iconic[hwnd->Serial()] = false;
    }
}

BOOL CScriptedDesktop::SetCurrentDirectory(const CPath& path) {
    // An empty path is refused and leaves no trace; any other is accepted without looking at the
    // disk and logged, even if it repeats the current one.
    if (path.empty()) return FALSE;
    m_strCurrentDir = path.Native();
    m_dirChanges.push_back(path.Native());
    return TRUE;
}

CPath CScriptedDesktop::GetCurrentDirectory() { return CPath::FromSystem(m_strCurrentDir); }
