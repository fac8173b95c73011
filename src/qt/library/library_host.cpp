/*
 * Keeps at most one Library window and answers the main window's questions from it. ShowLibrary
 * makes the window when there is none, settles which folder it shows and brings it to the front;
 * the other methods never create it. The window is held through a QPointer, which turns null if
 * the window is destroyed elsewhere, so it is tested before use. The screenshot path and the quit
 * option must be set before the ShowLibrary call that makes the window, because their connections
 * are made only then.
 */
#include "qt/library/library_host.h"

#include <QApplication>
#include <QTableView>
#include <QTimer>
#include <cstdio>

#include "platform/base/system.h"
#include "app/main_frame.h"
#include "qt/library/archetype_reading.h"
#include "settings/regsettings.h"
#include "platform/ui/winapp.h"

namespace folkrin_qt {

QtLibraryHost::QtLibraryHost() = default;

QtLibraryHost::~QtLibraryHost() {
    // The settings are read off a living window, so saving comes before the delete. Deleting a
    // null pointer does nothing, so a Library that was never opened needs no test.
    if (m_pWindow && m_pWindow->isVisible()) m_pWindow->SaveSettings();
    delete m_pWindow.data();
}

void QtLibraryHost::ShowLibrary(CNPCMainFrame* pMainWindow, const CPath& requested) {
    if (!m_pWindow) {
        m_pWindow = new LibraryWindow;
        if (m_bQuitWhenRead) {
            QObject::connect(m_pWindow, &LibraryWindow::readingDone, m_pWindow, [this] {
                // The rows are drawn before the time is taken.
                m_pWindow->Table()->viewport()->repaint();
                QApplication::processEvents();
                std::printf("library: %d rows shown of %d read in %lld ms\n", m_pWindow->Table()->model()->rowCount(),
                            m_pWindow->Model().TotalCount(), static_cast<long long>(m_pWindow->ReadingMs()));
                // The output may be buffered, so it is pushed out before the process is ended on
                // the next line.
                std::fflush(stdout);
                sys::EndProcessNow(0);
            });
        }
        if (!m_strScreenshot.isEmpty()) {
            QObject::connect(m_pWindow, &LibraryWindow::readingDone, m_pWindow, [this] {
                QTimer::singleShot(300, m_pWindow, [this] {
                    // Two readings that end within 300 ms start two timers; the first clears the
                    // path and the second stops here.
                    if (!m_pWindow || m_strScreenshot.isEmpty()) return;
                    if (!m_pWindow->grab().save(m_strScreenshot))
                        std::fprintf(stderr, "folkrin: cannot save the screenshot to %s\n",
                                     qPrintable(m_strScreenshot));
                    // Cleared whether or not the save worked: there is one attempt, and later
                    // readings take no picture.
                    m_strScreenshot.clear();
                });
            });
        }
    }
    // Opened from the command line: the main window is the application's.
    if (!pMainWindow) pMainWindow = dynamic_cast<CNPCMainFrame*>(AfxGetMainWnd());
    // When no main window is found, the one set earlier stays.
    if (pMainWindow) m_pWindow->SetMainWindow(pMainWindow);
    CString folder = requested.Native();
    // The folder asked for comes first, then the one already open, then the one in the settings.
    // With one open and none requested, folder stays empty and nothing is reopened below.
    if (folder.empty() && m_pWindow->Folder().empty()) {
        CRegSettings(kLibraryKey, HKEY_CURRENT_USER).ReadString(kLibraryFolderName, folder);
    }
    if (!folder.empty() && folder != m_pWindow->Folder().Native()) m_pWindow->OpenFolder(CPath::FromSystem(folder));
    m_pWindow->show();
    m_pWindow->raise();
    m_pWindow->activateWindow();
    // Nothing to show yet: the person chooses a folder (once the command that asked is over).
    if (m_pWindow->Folder().empty())
        QTimer::singleShot(0, m_pWindow, [w = m_pWindow] {
            if (w) w->ChooseFolder();
        });
}

CPath QtLibraryHost::LibraryFolder() const {
    // A hidden window counts as no Library and gives an empty path.
    return m_pWindow && m_pWindow->isVisible() ? m_pWindow->Folder() : CPath();
}

void QtLibraryHost::CharacterSaved(const CPath& path) {
    if (!m_pWindow || m_pWindow->Folder().empty()) return;
    // The separator is added so that only whole folder names match: with "/", the folder /npc
    // becomes /npc/, which /npc/a and /npc/sub/a begin with but /npcs/a does not.
    const std::string folder = m_pWindow->Folder().Native() + sys::kPathSeparator;
    if (path.Native().compare(0, folder.size(), folder) == 0) m_pWindow->ScheduleRescan();
}

bool QtLibraryHost::ReadArchetypes(std::vector<ArchetypeEntry>& entries) const {
    // A reading still under way would give a partial list, so the answer is false and entries is
    // left untouched.
    if (!m_pWindow || !m_pWindow->isVisible() || m_pWindow->Folder().empty() || m_pWindow->IsReading()) return false;
    entries = ArchetypesOf(m_pWindow->Model());
    return true;
}

std::unique_ptr<CArchetypeReading> QtLibraryHost::ReadArchetypesAside(const CPath& folder,
                                                                      CArchetypeListener& listener) {
    return std::make_unique<ArchetypeReading>(folder, listener);
}

void QtLibraryHost::MainWindowClosing(CNPCMainFrame* pMainWindow) {
    // The program may end with the main window: the open Library keeps its settings now.
    if (m_pWindow && m_pWindow->isVisible()) m_pWindow->SaveSettings();
    // Only the main window the Library is tied to is let go of; the closing of another one changes
    // nothing.
    if (m_pWindow && m_pWindow->MainWindow() == pMainWindow) m_pWindow->SetMainWindow(nullptr);
}

}  // namespace folkrin_qt
