#include "qt/encounter/encounter_host.h"

#include <QPixmap>
#include <QTimer>

#include "app/main_frame.h"
#include "encounter/encounter_file.h"
#include "encounter/encounter_recovery.h"
#include "platform/base/codepage.h"
#include "platform/base/exceptions.h"
#include "platform/ui/desktop.h"
#include "platform/ui/winapp.h"

namespace folkrin_qt {

CNPCMainFrame* QtEncounterHost::MainWindow() const {
    // Opened before the main window asked for anything (folkrin --encounter): the program's main window.
    return m_pMain ? m_pMain : dynamic_cast<CNPCMainFrame*>(AfxGetMainWnd());
}

QtEncounterHost::~QtEncounterHost() { delete m_pWindow.data(); }

EncounterWindow& QtEncounterHost::ShownWindow() {
    if (!m_pWindow) {
        m_pWindow = new EncounterWindow();
        QObject::connect(m_pWindow.data(), &EncounterWindow::recentChanged, m_pWindow.data(), [this] {
            if (CNPCMainFrame* pMain = MainWindow()) pMain->UpdateEncounterMenu();
        });
        if (!m_strScreenshot.isEmpty()) {
            const QString path = m_strScreenshot;
            QPointer<EncounterWindow> window = m_pWindow;
            QTimer::singleShot(500, window, [window, path] {
                if (window) window->grab().save(path);
            });
        }
    }
    m_pWindow->show();
    m_pWindow->raise();
    m_pWindow->activateWindow();
    return *m_pWindow;
}

void QtEncounterHost::NewEncounter(CNPCMainFrame* pMainWindow) {
    if (pMainWindow) m_pMain = pMainWindow;
    const bool bExisted = m_pWindow;
    EncounterWindow& window = ShownWindow();
    if (bExisted) window.NewEncounter();
}

void QtEncounterHost::OpenEncounter(CNPCMainFrame* pMainWindow, const CPath& path) {
    if (pMainWindow) m_pMain = pMainWindow;
    const bool bExisted = m_pWindow;
    EncounterWindow& window = ShownWindow();
    if (path.empty()) {
        window.Action("open")->trigger();
    } else if (!(bExisted && window.Path() == path && !window.IsModified())) {
        window.OpenFile(path);
    }
    if (CNPCMainFrame* pMain = MainWindow()) pMain->UpdateEncounterMenu();
}

void QtEncounterHost::AddToEncounter(const std::vector<CPath>& files, int nCopies) {
    ShownWindow().AddCharacters(files, nCopies);
}

void QtEncounterHost::MainWindowClosing(CNPCMainFrame* pMainWindow) {
    if (m_pMain == pMainWindow) m_pMain = nullptr;
    // The program ends with its main window: the encounter asks to be saved first. Refused, it stays
    // in this program's recovery file for the next start.
    if (m_pWindow) m_pWindow->close();
}

bool QtEncounterHost::OfferRecovery() {
    // The recoveries of programs that no longer run, newest first, until one is restored: the window
    // holds one encounter, and the others wait for the next start. Those of programs still running
    // are theirs.
    for (CLeftEncounterRecovery& left : TakeLeftEncounterRecoveries()) {
        CPath saved;
        std::vector<std::string> warnings;
        EncounterState state;
        try {
            state = left.Read(&saved, &warnings);
        } catch (const CException& e) {
            AfxMessageBox(
                SystemNameToCp1252("An encounter left open when Folkrin last ended cannot be restored: " +
                                   e.GetErrorMessage() + "\nThe recovery file stays at " + left.Path().Native() + "."),
                MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        const std::string name = saved.empty() ? std::string("an encounter never saved") : saved.Native();
        const int nAnswer =
            AfxMessageBox(SystemNameToCp1252("Folkrin ended while an encounter was open (" + name + ", " +
                                             std::to_string(state.combatants.size()) +
                                             " combatants).\n\nRestore it as it was? No discards what was not saved."),
                          MB_YESNO | MB_ICONQUESTION);
        if (nAnswer != IDYES) {
            left.Discard();
            continue;
        }
        ShownWindow().Restore(std::move(state), saved);
        // The window keeps it in this program's own recovery from now on; the left file goes once
        // that is written, and stays for the next start when it could not be.
        if (HasEncounterRecovery()) left.Discard();
        return true;
    }
    return false;
}

}  // namespace folkrin_qt
