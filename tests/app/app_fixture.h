// The application's tests: the shared desktop fixture, character files, and the main window opened
// for a test to drive step by step.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/main_dlg.h"
#include "settings/regsettings.h"
#include "model/npc.h"
#include "platform/ui/afxwin.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/testing/scripted_desktop.h"
#include "res/templates.h"
#include "support/desktop_test.h"
#include "support/npc_files.h"

// The tests of the application run on the shared desktop fixture.
using AppTest = DesktopTest;

// The main window, created without a modal run so that a test can drive it step by step.
class OpenMainWindow {
public:
    explicit OpenMainWindow(const CString& startPath = CString()) : m_dlg(CPath::FromSystem(startPath), nullptr) {
        m_dlg.Create(IDD_NPC_MAIN, nullptr);
    }
    ~OpenMainWindow() {
        if (m_dlg.GetSafeHwnd() != nullptr) m_dlg.DestroyWindow();
    }

    CNPCMainDlg& Dlg() { return m_dlg; }
    CDialogDriver Driver() { return CDialogDriver(&m_dlg); }
    HWND Hwnd() const { return m_dlg.GetSafeHwnd(); }
    CString Title() const { return m_dlg.GetSafeHwnd()->Text(); }
    bool Ended() const { return m_dlg.GetSafeHwnd() == nullptr || m_dlg.GetSafeHwnd()->IsModalEnded(); }

private:
    CNPCMainDlg m_dlg;
};
