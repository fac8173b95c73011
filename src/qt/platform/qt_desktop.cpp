/*
 * Maps the platform's windows to Qt widgets and answers the platform's requests for modal runs,
 * message boxes, file dialogs and window geometry. After Install, observer calls create a
 * top-level widget per dialog or sheet, route changes to the control view or window that shows
 * them, and take the widgets down again. RunModal blocks in a nested event loop until EndModal
 * quits it, so runs stack up in m_loops and the innermost serves as the fallback parent for new
 * dialogs. Message boxes and file dialogs first use up queued answers, and each call is recorded
 * with its result. In scripted-only mode, anything without a queued answer or step is reported as
 * a failure instead of waiting for a person.
 */
#include "qt/platform/qt_desktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDatabase>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "platform/base/system.h"
#include "platform/ui/input.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/winapp.h"
#include "qt/platform/controls.h"
#include "qt/platform/text.h"
#include "qt/platform/top_windows.h"

namespace folkrin_qt {

namespace {

std::string Describe(HWND hwnd) { return hwnd ? hwnd->Describe() : std::string("no window"); }

}  // namespace

QtDesktop::QtDesktop() = default;

QtDesktop::~QtDesktop() {
    // Unregistering comes first, so that no observer call reaches this object while its windows
    // are being deleted. Deleting one window also deletes its Qt children, which may be later
    // entries of the map; their QPointers then read null and are skipped.
    Uninstall();
    for (auto& [hwnd, window] : m_windows)
        if (window) {
            window->Detach();
            delete window.data();
        }
}

void QtDesktop::Install() {
    if (m_bInstalled) return;
    // FOLKRIN_QT_DIALOGS=1: Qt's own file and print dialogs instead of the system's, which a test
    // can find and answer (on Windows the system's are not Qt widgets).
    if (!sys::Environment("FOLKRIN_QT_DIALOGS").empty()) QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    AfxSetDesktop(this);
    AfxAddWindowObserver(this);
    m_bInstalled = true;
}

void QtDesktop::Uninstall() {
    if (!m_bInstalled) return;
    AfxRemoveWindowObserver(this);
    // Another desktop may have been set since Install; it stays in place.
    if (AfxGetDesktop() == this) AfxSetDesktop(nullptr);
    m_bInstalled = false;
}

// ---------------------------------------------------------------------------------------------------
TopWindow* QtDesktop::WindowOf(HWND hwnd) const {
    const auto it = m_windows.find(hwnd);
    // Null means either that the handle was never mapped or that Qt has already deleted the
    // widget, since the map holds QPointers.
    return it == m_windows.end() ? nullptr : it->second.data();
}

TopWindow* QtDesktop::ModalWindow() const {
    // Walks from the innermost run outwards and skips runs whose widget is gone: with A running B,
    // and B's widget deleted, the answer is A.
    for (auto it = m_loops.rbegin(); it != m_loops.rend(); ++it)
        if (TopWindow* window = WindowOf(it->hwnd)) return window;
    return nullptr;
}

ControlView* QtDesktop::ControlOf(HWND hwnd) const {
    const auto it = m_controls.find(hwnd);
    return it == m_controls.end() ? nullptr : it->second;
}

void QtDesktop::AddControl(ControlView* view) {
    // A detached view has a null handle and is not registered. Registering a second view for the
    // same handle replaces the first.
    if (view && view->Handle()) m_controls[view->Handle()] = view;
}

void QtDesktop::RemoveControl(HWND hwnd) { m_controls.erase(hwnd); }

BOOL QtDesktop::Forward(const std::function<BOOL()>& call) {
    // Calls can nest, for instance when a command opens a dialog whose widgets forward calls of
    // their own, so this is a depth and not a flag. Exceptions are stopped here because they must
    // not travel through Qt's event dispatch; the result then stays FALSE. The depth drops only
    // after the failure is reported, so it is still raised while the report's box is open.
    ++m_nForward;
    BOOL result = FALSE;
    try {
        result = call();
    } catch (const std::exception& e) {
        ReportFailure(std::string("internal error: ") + e.what());
    } catch (...) {
        ReportFailure("internal error");
    }
    --m_nForward;
    return result;
}

void QtDesktop::ReportFailure(const std::string& text) {
    // The failure is recorded and printed before the box opens, so both have happened even while
    // the box waits. In scripted-only mode there is no box, as nobody would close it.
    m_failures.push_back(text);
    std::fprintf(stderr, "folkrin: %s\n", text.c_str());
    if (m_bScriptedOnly) return;
    QMessageBox::critical(ModalWindow(), QString::fromUtf8(AfxGetAppName()), QString::fromStdString(text));
}

QFont QtDesktop::DialogFont(const DialogTemplate* tmpl) const {
    // Every part the template leaves open, or names a family this desktop lacks for, keeps the
    // application font's value.
    QFont font = QApplication::font();
    if (!tmpl) return font;
    const std::string& name = tmpl->fontName;
    // The toolkit's dialog fonts are not on this desktop: its own sans-serif face stands in for them.
    if (!name.empty() && name != "MS Sans Serif" && name != "MS Shell Dlg" && name != "MS Shell Dlg 2") {
        if (QFontDatabase::hasFamily(QString::fromStdString(name))) font.setFamily(QString::fromStdString(name));
    }
    if (tmpl->fontSize > 0) font.setPointSize(tmpl->fontSize);
    return font;
}

QIcon QtDesktop::IconOf(HICON hIcon) {
    if (!hIcon || !hIcon->data) return QIcon();
    // Icons are converted once per resource id; later calls return the cached copy. A null icon
    // returns early and leaves no cache entry.
    const auto it = m_icons.find(hIcon->id);
    if (it != m_icons.end()) return it->second;
    const IconResource& res = *hIcon->data;
    QImage image(res.width, res.height, QImage::Format_ARGB32);
    // The pixels are stored row by row from the top, so the index is y * width + x: in an icon 32
    // wide, x = 3 and y = 2 reads element 67. The array must hold width * height values.
    for (int y = 0; y < res.height; ++y)
        for (int x = 0; x < res.width; ++x) image.setPixel(x, y, res.argb[static_cast<size_t>(y * res.width + x)]);
    QIcon icon(QPixmap::fromImage(image));
    m_icons[hIcon->id] = icon;
    return icon;
}

QWidget* QtDesktop::DialogParent(HWND owner) const {
    // An owner without a widget, or no owner at all, falls back to the innermost modal window, so
    // the new dialog stands above the window that is blocking.
    if (TopWindow* window = WindowOf(owner)) return window;
    return ModalWindow();
}

// ---------------------------------------------------------------------------------------------------
// Observer.
void QtDesktop::OnWindowCreated(HWND hwnd) {
    switch (hwnd->Kind()) {
        case WindowKind::Dialog: {
            auto* window = new DialogWindow(this, hwnd, DialogParent(hwnd->Owner()));
            m_windows[hwnd] = window;
            break;
        }
        case WindowKind::PropertySheet: {
            auto* window = new SheetWindow(this, hwnd, DialogParent(hwnd->Owner()));
            m_windows[hwnd] = window;
            break;
        }
        case WindowKind::PropertyPage: {
            const HWND sheet = hwnd->Parent();
            // The page is noted even when its sheet has no widget, because OnWindowDestroyed tells
            // pages from top-level windows by this map.
            m_pages[hwnd] = sheet;
            if (auto* window = qobject_cast<SheetWindow*>(WindowOf(sheet))) window->AddPageWindow(hwnd);
            break;
        }
        default: break;
    }
}

void QtDesktop::OnWindowDestroyed(HWND hwnd) {
    if (const auto page = m_pages.find(hwnd); page != m_pages.end()) {
        // A page's widgets go with its sheet's window; until then they report nothing.
        for (HWND child : hwnd->Children())
            if (ControlView* view = ControlOf(child)) {
                view->Detach();
                RemoveControl(child);
            }
        m_pages.erase(page);
        return;
    }
    // Windows that are neither pages nor mapped top-level windows need nothing here.
    const auto it = m_windows.find(hwnd);
    if (it == m_windows.end()) return;
    QPointer<TopWindow> window = it->second;
    // The entry goes before the widget is touched, so anything that looks up this handle during
    // the teardown below finds no window.
    m_windows.erase(it);
    // Drops the pages that still name this sheet. erase returns the following iterator, which
    // keeps the loop valid while it removes entries.
    for (auto page = m_pages.begin(); page != m_pages.end();)
        page = page->second == hwnd ? m_pages.erase(page) : std::next(page);
    if (!window) return;
    window->Detach();
    // The window disappears at once, but its deletion waits for the event loop, so handlers of the
    // widget that are still on the stack can return first.
    window->hide();
    window->deleteLater();
}

void QtDesktop::OnWindowChanged(HWND hwnd, WindowChange change) {
    // Control views are looked up first; a handle that has one never reaches the top-level
    // handling below.
    if (ControlView* view = ControlOf(hwnd)) {
        view->Sync(change);
        return;
    }
    TopWindow* window = WindowOf(hwnd);
    if (!window) return;
    // For a focus change, hwnd is the top-level window, and the control concerned is read from its
    // Focus().
    if (change == WindowChange::Focus) {
        MirrorFocus(hwnd);
        return;
    }
    window->Sync(change);
}

void QtDesktop::MirrorFocus(HWND top) {
    TopWindow* window = WindowOf(top);
    if (!window) return;
    // The program (or an input call) gave a control the focus: the widget takes it too. A control
    // losing the focus needs nothing: the widget that takes it next tells the platform.
    const HWND focus = top->Focus();
    ControlView* view = focus ? ControlOf(focus) : nullptr;
    QWidget* target = view ? view->Widget() : nullptr;
    if (!target) return;
    // A widget with a focus proxy passes the focus on, so the comparisons below need the widget
    // that really receives it.
    if (target->focusProxy()) target = target->focusProxy();
    QWidget* current = window->focusWidget();
    // Setting the focus again would raise needless focus events, so nothing happens when the
    // target, its proxy partner or the view's own widget already has it.
    if (target == current || (current && current->focusProxy() == target) || current == view->Widget()) return;
    // A combo box keeps the focus on whichever of its two parts has it.
    if (current && current->parentWidget() == view->Widget()) return;
    // setFocus can deliver focus events before it returns. While the count is above zero, those
    // events come from the platform's own change and not from a person.
    ++m_nMirrorFocus;
    target->setFocus(Qt::OtherFocusReason);
    --m_nMirrorFocus;
}

// ---------------------------------------------------------------------------------------------------
// Modal runs.
void QtDesktop::RunModal(HWND hwnd) {
    // The step and the nested loop can delete the widget, so it is held by a QPointer, and the
    // delayed calls test it again.
    QPointer<TopWindow> window = WindowOf(hwnd);
    if (!window) {
        ReportFailure("no window to run for " + Describe(hwnd));
        return;
    }
    // The main window (a run over no other window) blocks nothing: windows of its own, such as the
    // Library, stay usable beside it. Every run over another window blocks the program's others.
    window->setWindowModality(hwnd->Owner() ? Qt::ApplicationModal : Qt::NonModal);
    if (!window->isVisible()) window->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) window->raise();
    window->activateWindow();
    if (!m_strScreenshot.isEmpty()) {
        // The delay lets the window be laid out and painted first. With the window as the timer's
        // context, the call is dropped if the window dies. The path is tested again because a
        // nested run may have scheduled its own picture, and the first one taken clears the path.
        QTimer::singleShot(300, window, [this, window] {
            if (window && !m_strScreenshot.isEmpty()) TakeScreenshot(window);
        });
    }
    if (!m_steps.empty()) {
        // The step leaves the queue before it runs, so a dialog opened by this step takes the next
        // one. With steps S1 and S2 queued, the outer window gets S1, and a dialog opened inside
        // S1 gets S2.
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        // A zero timer fires only once events are processed again, normally in the loop started
        // below, so the step finds its window shown and running.
        QTimer::singleShot(0, window, [this, window, hwnd, step = std::move(step)] {
            if (!window) return;
            try {
                step(window);
            } catch (const std::exception& e) {
                ReportFailure(std::string("a test step failed: ") + e.what());
            }
            // A step ends its window's run; one that did not (a failed check returned early) must not
            // leave the test waiting for a person.
            if (window && window->Handle() == hwnd && !hwnd->IsModalEnded()) {
                ReportFailure("the window " + Describe(hwnd) + " was still open after its step");
                ForceEnd(hwnd);
            }
        });
    } else if (m_bScriptedOnly) {
        ReportFailure("a modal run of " + Describe(hwnd) + " that no step was queued for");
        // Ending the run is also left to a timer, so that it happens inside the loop below and
        // that loop returns in the usual way.
        QTimer::singleShot(0, window, [this, window, hwnd] {
            if (window && window->Handle() == hwnd) ForceEnd(hwnd);
        });
    }
    // The run may have ended already, for example while the window was being shown. EndModal then
    // found no loop to quit, and entering one now would wait for good.
    if (hwnd->IsModalEnded()) return;
    QEventLoop loop;
    // The entry points at a loop on this stack frame, so it must be gone before the function
    // returns. Nested runs return before this one continues, which makes the last entry this run's
    // own.
    m_loops.push_back({hwnd, &loop});
    loop.exec(QEventLoop::DialogExec);
    m_loops.pop_back();
}

void QtDesktop::ForceEnd(HWND hwnd) {
    // Going through Forward turns an exception from the program's code into a reported failure.
    // The object is tried as a sheet and then as a dialog, and either one ends as if cancelled.
    Forward([hwnd] {
        if (auto* sheet = dynamic_cast<CPropertySheet*>(hwnd->Object()))
            sheet->EndDialog(IDCANCEL);
        else if (auto* dialog = dynamic_cast<CDialog*>(hwnd->Object()))
            dialog->EndDialog(IDCANCEL);
        return TRUE;
    });
}

void QtDesktop::EndModal(HWND hwnd) {
    // Quitting a loop that is not the innermost only marks it: its exec returns after the runs
    // nested inside it have returned.
    for (ModalLoop& run : m_loops)
        if (run.hwnd == hwnd) run.loop->quit();
}

void QtDesktop::TakeScreenshot(TopWindow* window) {
    const QString path = m_strScreenshot;
    // Clearing the path first makes this a single picture, even if another delayed call is already
    // waiting.
    m_strScreenshot.clear();
    // grab renders the widget itself rather than copying the screen, so it also works on the
    // offscreen platform and leaves out the window frame.
    const QPixmap picture = window->grab();
    if (!picture.save(path)) std::fprintf(stderr, "folkrin: cannot save the screenshot to %s\n", qPrintable(path));
}

// ---------------------------------------------------------------------------------------------------
// Message boxes.
namespace {

struct ButtonInfo {
    int id;
    QMessageBox::StandardButton standard;
};

QMessageBox::StandardButton StandardButtonOf(int id) {
    // Standard buttons let Qt supply the label and the order the desktop expects.
    switch (id) {
        case IDOK: return QMessageBox::Ok;
        case IDCANCEL: return QMessageBox::Cancel;
        case IDABORT: return QMessageBox::Abort;
        case IDRETRY: return QMessageBox::Retry;
        case IDIGNORE: return QMessageBox::Ignore;
        case IDYES: return QMessageBox::Yes;
        case IDNO: return QMessageBox::No;
        default: return QMessageBox::NoButton;
    }
}

QMessageBox::Icon IconOfType(UINT nType) {
    // The mask isolates the icon bits, since nType also carries the button set and the default
    // button.
    switch (nType & MB_ICONMASK) {
        case MB_ICONHAND: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case MB_ICONASTERISK: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// The answer a box gives when it is closed without a button: Cancel, or OK for a box with OK only.
int CloseAnswer(const std::vector<int>& buttons) {
    for (int id : buttons)
        if (id == IDCANCEL) return IDCANCEL;
    if (buttons.size() == 1) return buttons.front();
    // Zero means that no button stands for closing, as with Yes and No; the callers then fall back
    // to the last button.
    return 0;
}

}  // namespace

std::vector<std::pair<QAbstractButton*, int>> SetUpMessageBox(QMessageBox& box, const CString& text,
                                                              const CString& caption, UINT nType) {
    // The returned pairs follow the platform's button order, which the default index below relies
    // on, and let the caller turn the clicked button back into its id. The box owns the buttons,
    // so the pointers are valid only as long as it lives.
    const std::vector<int> buttons = AfxMessageBoxButtons(nType);
    box.setObjectName(QStringLiteral("messageBox"));
    box.setWindowTitle(FromCodePage(caption));
    box.setText(FromCodePage(ShownPart(text)));
    // Plain text keeps Qt from reading angle brackets in a message as markup.
    box.setTextFormat(Qt::PlainText);
    box.setIcon(IconOfType(nType));
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (int id : buttons) {
        QPushButton* button = box.addButton(StandardButtonOf(id));
        button->setIcon(QIcon());  // plain buttons, as the boxes of the program's own windows have
        made.emplace_back(button, id);
    }
    // The default button is a zero-based index in bits 8 and up: MB_DEFBUTTON2 is 0x100, which
    // gives 1, the second button. An index past the last button leaves the choice to Qt.
    const size_t defIndex = (nType & MB_DEFMASK) >> 8;
    if (defIndex < made.size()) box.setDefaultButton(qobject_cast<QPushButton*>(made[defIndex].first));
    const int closeAnswer = CloseAnswer(buttons);
    for (const auto& [button, id] : made)
        if (id == closeAnswer) box.setEscapeButton(button);
    return made;
}

int QtDesktop::MessageBox(HWND owner, const CString& text, const CString& caption, UINT nType) {
    const std::vector<int> buttons = AfxMessageBoxButtons(nType);
    MessageBoxCall call{text, caption, nType, 0};
    // Queued answers are used in order, even outside scripted-only mode, and are returned as they
    // are, without a check that the box has such a button.
    if (!m_boxAnswers.empty()) {
        call.answer = m_boxAnswers.front();
        m_boxAnswers.pop_front();
        m_boxes.push_back(call);
        return call.answer;
    }
    if (m_bScriptedOnly) {
        // The program still needs an answer to go on, so it gets the one that closing the box
        // would give: Cancel for OK and Cancel, No for Yes and No.
        call.answer = CloseAnswer(buttons) ? CloseAnswer(buttons) : buttons.back();
        m_boxes.push_back(call);
        ReportFailure("a message box that no answer was queued for: " + text);
        return call.answer;
    }
    // The dialog host, when set, takes precedence over the owner's window.
    QMessageBox box(m_pDialogHost ? m_pDialogHost.data() : DialogParent(owner));
    const std::vector<std::pair<QAbstractButton*, int>> made = SetUpMessageBox(box, text, caption, nType);
    const int closeAnswer = CloseAnswer(buttons);
    box.exec();
    // Closed without a button: Cancel where there is one, otherwise the last button (No, never Yes).
    call.answer = closeAnswer ? closeAnswer : buttons.back();
    // Buttons are matched by pointer, so a click replaces the answer assumed for closing.
    for (const auto& [button, id] : made)
        if (box.clickedButton() == button) call.answer = id;
    // The call is recorded after the box has closed, so boxes opened meanwhile come earlier in the
    // record.
    m_boxes.push_back(call);
    return call.answer;
}

// ---------------------------------------------------------------------------------------------------
// File dialogs.
void SetUpFileDialog(QFileDialog& dialog, const FileDialogRequest& request) {
    dialog.setWindowTitle(request.bOpen ? QStringLiteral("Open") : QStringLiteral("Save As"));
    dialog.setObjectName(QStringLiteral("fileDialog"));
    dialog.setAcceptMode(request.bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Only an open dialog that demands an existing file is restricted to one; otherwise a new name
    // can be typed.
    dialog.setFileMode(request.bOpen && (request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                            : QFileDialog::AnyFile);
    // Qt asks before overwriting by default, so the question has to be switched off when the
    // request does not want it.
    if (!request.bOpen && !(request.flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    for (const FileFilter& filter : request.filters) {
        QString label = FromCodePage(filter.label);
        QStringList patterns;
        for (const CString& pattern : filter.patterns) patterns << FromCodePage(pattern);
        // Qt takes the patterns from the parentheses of the label.
        if (!label.contains(u'(')) label += QStringLiteral(" (%1)").arg(patterns.join(u' '));
        filters << label;
    }
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!request.defExt.empty()) dialog.setDefaultSuffix(FromCodePage(request.defExt));

    const FileDialogStart start = AfxFileDialogStart(request);
    // The folder is set before the name, because a bare name is resolved against the dialog's
    // current directory.
    dialog.setDirectory(PathFromPlatform(start.folder));
    if (!start.name.empty()) dialog.selectFile(PathFromPlatform(start.name));
}

int QtDesktop::FileDialog(const FileDialogRequest& request, CPath& pathOut) {
    // The call starts out as cancelled; pathOut is written only along with IDOK, so the caller's
    // path survives a cancel.
    FileDialogCall call{request, IDCANCEL, {}};
    if (!m_fileAnswers.empty()) {
        const std::optional<CString> answer = m_fileAnswers.front();
        m_fileAnswers.pop_front();
        // An empty optional stands for a queued cancel, as opposed to an empty queue, which means
        // nothing was prepared.
        if (answer) {
            call.result = IDOK;
            call.path = CPath::FromSystem(*answer);
            pathOut = call.path;
        }
        m_files.push_back(call);
        return call.result;
    }
    if (m_bScriptedOnly) {
        m_files.push_back(call);
        ReportFailure(std::string("a file dialog that no answer was queued for (") + (request.bOpen ? "open" : "save") +
                      ")");
        return IDCANCEL;
    }
    QFileDialog dialog(m_pDialogHost ? m_pDialogHost.data() : DialogParent(request.owner));
    SetUpFileDialog(dialog, request);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        call.result = IDOK;
        // Qt returns paths with forward slashes; they are turned into the system's separators
        // before the platform sees them.
        call.path = PathToPlatform(QDir::toNativeSeparators(dialog.selectedFiles().front()));
        pathOut = call.path;
    }
    m_files.push_back(call);
    return call.result;
}

// ---------------------------------------------------------------------------------------------------
// Window geometry.
void QtDesktop::GetWindowRect(HWND hwnd, RECT* rc) {
    if (!rc) return;
    TopWindow* window = WindowOf(hwnd);
    if (!window) {
        *rc = RECT{};
        return;
    }
    // A window not shown yet has no frame: its rectangle is where it will stand with its own size.
    const QRect frame = window->isVisible() ? window->frameGeometry() : QRect(window->pos(), window->size());
    rc->left = frame.left();
    rc->top = frame.top();
    // RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
    // itself. With left 10 and width 100 this gives 110, where QRect::right() would give 109.
    rc->right = frame.left() + frame.width();
    rc->bottom = frame.top() + frame.height();
}

void QtDesktop::MoveWindow(HWND hwnd, const RECT& rc, BOOL) {
    TopWindow* window = WindowOf(hwnd);
    if (!window) return;
    RECT now{};
    GetWindowRect(hwnd, &now);
    // The windows have fixed sizes; a rectangle of another size changes the client size by as much.
    const int dw = RectWidth(rc) - RectWidth(now);
    const int dh = RectHeight(rc) - RectHeight(now);
    if (dw != 0 || dh != 0) {
        // rc includes the frame and setFixedSize does not, so only the difference is applied: a
        // frame 316 wide around a client of 300, asked to be 336, gives dw = 20 and a client of
        // 320. The lower bound of 1 keeps a small rectangle from producing an empty or negative
        // size.
        const QSize size(std::max(1, window->width() + dw), std::max(1, window->height() + dh));
        window->setFixedSize(size);
    }
    // For a top-level window, move places the corner of the frame, the same point GetWindowRect
    // reports as left and top.
    window->move(rc.left, rc.top);
}

int QtDesktop::MenuBarHeight(HWND hwnd) {
    TopWindow* window = WindowOf(hwnd);
    // A window without a widget or menu bar gets the base class's answer.
    return window && window->MenuBar() ? window->MenuBarHeight() : CDesktop::MenuBarHeight(hwnd);
}

BOOL QtDesktop::IsIconic(HWND hwnd) {
    TopWindow* window = WindowOf(hwnd);
    return window && window->isMinimized() ? TRUE : FALSE;
}

void QtDesktop::ShowWindow(HWND hwnd, int nCmdShow) {
    if (TopWindow* window = WindowOf(hwnd)) window->ShowState(nCmdShow);
}

// ---------------------------------------------------------------------------------------------------
// Scripted answers.
void QtDesktop::QueueMessageBoxAnswer(int answer) { m_boxAnswers.push_back(answer); }
// The text is kept as given and converted to a CPath only when a dialog uses it.
void QtDesktop::QueueFileDialogAnswer(const CString& path) { m_fileAnswers.emplace_back(path); }
void QtDesktop::QueueFileDialogCancel() { m_fileAnswers.emplace_back(std::nullopt); }
// Each modal run takes one step from the front, so steps must be queued in the order the windows
// start to run, nested ones included.
void QtDesktop::QueueModalStep(Step step) { m_steps.push_back(std::move(step)); }

}  // namespace folkrin_qt
