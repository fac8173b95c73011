// The Qt desktop: the platform's desktop seam drawn with Qt Widgets.
//
// Every dialog, sheet and page window of the platform gets widgets when it is created (observer), its
// modal run is a nested Qt event loop, message boxes and file dialogs are Qt's, and window rectangles
// are the Qt windows' frames. What a person does to a widget reaches the platform as an input call.
//
// For tests the desktop offers the same kind of next-answer queue as the scripted desktop: message
// boxes and file dialogs take queued answers without showing anything, and queued steps run inside
// modal runs once their window is shown.
#pragma once

#include <QFont>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/desktop.h"
#include "platform/ui/window_object.h"

class QAbstractButton;
class QEventLoop;
class QFileDialog;
class QMessageBox;
class QWidget;

namespace folkrin_qt {

class ControlView;
class TopWindow;

class QtDesktop : public QObject, public CDesktop, public CWindowObserver {
    Q_OBJECT
public:
    QtDesktop();
    ~QtDesktop() override;

    // Installs this desktop and its observer with the platform (and removes them again).
    void Install();
    void Uninstall();

    // CDesktop
    void RunModal(HWND hwnd) override;
    void EndModal(HWND hwnd) override;
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT nType) override;
    int FileDialog(const FileDialogRequest& request, CPath& pathOut) override;
    void GetWindowRect(HWND hwnd, RECT* rc) override;
    void MoveWindow(HWND hwnd, const RECT& rc, BOOL bRepaint) override;
    BOOL IsIconic(HWND hwnd) override;
    void ShowWindow(HWND hwnd, int nCmdShow) override;
    int MenuBarHeight(HWND hwnd) override;

    // CWindowObserver
    void OnWindowCreated(HWND hwnd) override;
    void OnWindowDestroyed(HWND hwnd) override;
    void OnWindowChanged(HWND hwnd, WindowChange change) override;

    // The Qt window of a dialog or sheet (null when it has none).
    TopWindow* WindowOf(HWND hwnd) const;
    // The innermost window whose modal run is going on, or null.
    TopWindow* ModalWindow() const;
    // While a window of the front end's own (the Library) runs a command, the message boxes and file
    // dialogs open over it rather than over the platform's windows. Null: none.
    void SetDialogHost(QWidget* host) { m_pDialogHost = host; }
    QWidget* DialogHost() const { return m_pDialogHost.data(); }
    ControlView* ControlOf(HWND hwnd) const;
    void AddControl(ControlView* view);
    void RemoveControl(HWND hwnd);

    // Runs an input call for a widget. A programming error that escapes it is reported (never thrown
    // through Qt) and gives FALSE.
    BOOL Forward(const std::function<BOOL()>& call);
    // True while the desktop itself moves the Qt focus to mirror the platform's focus; widgets then do
    // not report focus changes.
    bool IsMirroringFocus() const { return m_nMirrorFocus > 0; }
    // True while an input call from a widget is running.
    bool IsForwarding() const { return m_nForward > 0; }

    // The font of a dialog template: its point size, in the desktop's sans-serif family when the
    // template names the toolkit's dialog font.
    QFont DialogFont(const DialogTemplate* tmpl) const;
    QIcon IconOf(HICON hIcon);

    // --- Scripted answers (tests) -----------------------------------------------------------------
    void QueueMessageBoxAnswer(int answer);
    void QueueFileDialogAnswer(const CString& path);  // IDOK with that full path
    void QueueFileDialogCancel();
    // A step for the next modal run: it runs inside that run's event loop once the window is shown.
    using Step = std::function<void(TopWindow* window)>;
    void QueueModalStep(Step step);
    // Every message box, file dialog and modal run must have been queued: one that was not is
    // recorded in Failures() and cancelled instead of waiting for a person.
    void SetScriptedOnly(bool bScriptedOnly) { m_bScriptedOnly = bScriptedOnly; }
    size_t PendingCount() const { return m_boxAnswers.size() + m_fileAnswers.size() + m_steps.size(); }

    using MessageBoxCall = ::MessageBoxCall;
    using FileDialogCall = ::FileDialogCall;
    const std::vector<MessageBoxCall>& MessageBoxes() const { return m_boxes; }
    const std::vector<FileDialogCall>& FileDialogs() const { return m_files; }
    const std::vector<std::string>& Failures() const { return m_failures; }

    // Saves a picture of the first window that is shown (once), then the program keeps running.
    void SetScreenshotPath(const QString& path) { m_strScreenshot = path; }

private:
    void ReportFailure(const std::string& text);
    void MirrorFocus(HWND top);
    // Ends a modal run that a test left open, without asking anything.
    void ForceEnd(HWND hwnd);
    void TakeScreenshot(TopWindow* window);
    QWidget* DialogParent(HWND owner) const;

    std::map<HWND, QPointer<TopWindow>> m_windows;  // dialogs and sheets
    std::map<HWND, ControlView*> m_controls;
    std::map<HWND, HWND> m_pages;  // page -> its sheet
    struct ModalLoop {
        HWND hwnd;
        QEventLoop* loop;
    };
    std::vector<ModalLoop> m_loops;
    std::map<UINT, QIcon> m_icons;
    int m_nMirrorFocus = 0;
    int m_nForward = 0;
    QPointer<QWidget> m_pDialogHost;
    bool m_bInstalled = false;

    bool m_bScriptedOnly = false;
    std::deque<int> m_boxAnswers;
    std::deque<std::optional<CString>> m_fileAnswers;
    std::deque<Step> m_steps;
    std::vector<MessageBoxCall> m_boxes;
    std::vector<FileDialogCall> m_files;
    std::vector<std::string> m_failures;
    QString m_strScreenshot;
};

// The Qt dialogs the desktop shows, set up from what the platform asks for but not run (tests look at
// them): the buttons of a box with the answer each gives, the filters, folder and name of a file dialog.
std::vector<std::pair<QAbstractButton*, int>> SetUpMessageBox(QMessageBox& box, const CString& text,
                                                              const CString& caption, UINT nType);
void SetUpFileDialog(QFileDialog& dialog, const FileDialogRequest& request);

}  // namespace folkrin_qt
