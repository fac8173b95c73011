// The front end's Library host: what the main window asks of the Library, answered by one Library
// window made when first asked for.
#pragma once

#include <QPointer>
#include <QString>

#include "app/library_host.h"
#include "qt/library/library_window.h"

namespace folkrin_qt {

// The front end's Library: one window, made when first asked for.
class QtLibraryHost : public CLibraryHost {
public:
    QtLibraryHost();
    ~QtLibraryHost() override;
    void ShowLibrary(CNPCMainFrame* pMainWindow, const CPath& folder) override;
    CPath LibraryFolder() const override;
    void CharacterSaved(const CPath& path) override;
    void MainWindowClosing(CNPCMainFrame* pMainWindow) override;
    bool ReadArchetypes(std::vector<ArchetypeEntry>& entries) const override;
    // On a worker thread of its own, whether or not a Library window is open.
    std::unique_ptr<CArchetypeReading> ReadArchetypesAside(const CPath& folder, CArchetypeListener& listener) override;

    LibraryWindow* Window() const { return m_pWindow.data(); }
    // Saves a picture of the Library once its folder has been read the first time.
    void SetScreenshotPath(const QString& path) { m_strScreenshot = path; }
    // For measuring: once the folder has been read and every row is in the table, prints the time
    // it took and the rows shown, and ends the program.
    void SetQuitWhenRead(bool bQuit) { m_bQuitWhenRead = bQuit; }

private:
    QPointer<LibraryWindow> m_pWindow;
    QString m_strScreenshot;
    bool m_bQuitWhenRead = false;
};

}  // namespace folkrin_qt
