// The scripted desktop for tests: answers message boxes and file dialogs from queues, runs queued steps
// inside modal runs, and fails loudly (CScriptFailure) when a dialog, box or file dialog appears that
// nobody scripted, or a modal window stays open after its last step. No test framework is needed.
//
//     CScriptedDesktop desktop;
//     CDesktopScope scope(&desktop);
//     desktop.QueueModal(130, [](CDialogDriver& d) { d.Type(1001, "5").Leave(1001).Click(IDOK); });
//     desktop.QueueMessageBox(IDNO, "Do you want to save");
//     dlg.DoModal();
//     desktop.ExpectDone();
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/desktop.h"
#include "platform/testing/dialog_driver.h"

class CScriptFailure : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class CScriptedDesktop : public CDesktop {
public:
    using Step = std::function<void(CDialogDriver&)>;

    CScriptedDesktop();
    ~CScriptedDesktop() override;

    // A step for the next modal run: templateId 0 accepts any dialog or sheet, otherwise the run must
    // be of that dialog template. A run takes steps until its window has ended; when none is left and
    // the window is still open, it fails.
    void QueueModal(Step step, std::string label = {});
    void QueueModal(UINT templateId, Step step, std::string label = {});
    void QueueSheet(Step step, std::string label = {});  // the run must be of a property sheet

    // The answer to the next message box; a non-empty textPart must occur in its text.
    void QueueMessageBox(int answer, CString textPart = {});
    // The answer to the next file dialog, which must be an open (or save) dialog.
    void QueueOpenFile(CString path);
    void QueueSaveFile(CString path);
    void QueueFileDialogCancel();

    using MessageBoxCall = ::MessageBoxCall;
    using FileDialogCall = ::FileDialogCall;
    struct ModalCall {
        UINT templateId = 0;  // 0 for a sheet
        WindowKind kind = WindowKind::Dialog;
        CString caption;  // when the run started
        int result = 0;  // EndDialog's result
    };
    const std::vector<MessageBoxCall>& MessageBoxes() const { return m_boxes; }
    const std::vector<FileDialogCall>& FileDialogs() const { return m_files; }
    const std::vector<ModalCall>& ModalRuns() const { return m_runs; }

    // Throws CScriptFailure naming what was queued and never used.
    void ExpectDone() const;
    size_t PendingCount() const;

    // Geometry: a window first stands at the default origin with its preferred size.
    void SetDefaultOrigin(POINT pt) { m_origin = pt; }
    void SetWindowRect(HWND hwnd, const RECT& rc);  // as if the person moved it
    CString CurrentDirectory() const { return m_strCurrentDir; }
    const std::vector<CString>& DirectoryChanges() const { return m_dirChanges; }

    // CDesktop
    void RunModal(HWND hwnd) override;
    void EndModal(HWND hwnd) override;
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT nType) override;
    int FileDialog(const FileDialogRequest& request, CPath& pathOut) override;
    void GetWindowRect(HWND hwnd, RECT* rc) override;
    void MoveWindow(HWND hwnd, const RECT& rc, BOOL bRepaint) override;
    BOOL IsIconic(HWND hwnd) override;
    void ShowWindow(HWND hwnd, int nCmdShow) override;
    BOOL SetCurrentDirectory(const CPath& path) override;
    CPath GetCurrentDirectory() override;

private:
    struct ModalStep {
        UINT templateId = 0;
        int expectSheet = 0;  // 1: must be a sheet
        Step step;
        std::string label;
    };
    struct BoxAnswer {
        int answer;
        CString textPart;
    };
    struct FileAnswer {
        int kind;  // 1 open, 2 save, 0 either (cancel)
        int result;
        CString path;
    };
    [[noreturn]] void Fail(const std::string& message) const;
    std::deque<ModalStep> m_steps;
    std::deque<BoxAnswer> m_boxAnswers;
    std::deque<FileAnswer> m_fileAnswers;
    std::vector<MessageBoxCall> m_boxes;
    std::vector<FileDialogCall> m_files;
    std::vector<ModalCall> m_runs;
    std::map<uint64_t, RECT> m_rects;  // by window serial
    std::map<uint64_t, bool> m_iconic;
    POINT m_origin{100, 100};
    CString m_strCurrentDir;
    std::vector<CString> m_dirChanges;
};
