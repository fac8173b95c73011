// The front end's Encounter host: what the main window and the Library ask of the Encounter window,
// answered by one window made when first asked for; and, at start, the offer to restore an encounter
// that a crash or a kill left in a recovery file.
#pragma once

#include <QPointer>

#include "app/encounter_host.h"
#include "qt/encounter/encounter_window.h"

namespace folkrin_qt {

class QtEncounterHost : public CEncounterHost {
public:
    QtEncounterHost() = default;
    ~QtEncounterHost() override;
    void NewEncounter(CNPCMainFrame* pMainWindow) override;
    void OpenEncounter(CNPCMainFrame* pMainWindow, const CPath& path) override;
    void AddToEncounter(const std::vector<CPath>& files, int nCopies) override;
    void MainWindowClosing(CNPCMainFrame* pMainWindow) override;

    // For each recovery file that a program no longer running left (encounter_recovery.h), newest
    // first, asks whether to restore that encounter: Yes opens it in the window (and asks no more),
    // No removes the file. True when one was restored.
    bool OfferRecovery();

    EncounterWindow* Window() const { return m_pWindow.data(); }
    // The window, made and shown when there is none.
    EncounterWindow& ShownWindow();
    // Saves a picture of the window once it is shown.
    void SetScreenshotPath(const QString& path) { m_strScreenshot = path; }

private:
    // The main window to tell about the recent encounters: the one that asked, else the program's.
    CNPCMainFrame* MainWindow() const;

    QPointer<EncounterWindow> m_pWindow;
    CNPCMainFrame* m_pMain = nullptr;
    QString m_strScreenshot;
};

}  // namespace folkrin_qt
