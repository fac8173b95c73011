// Shared pieces of the platform tests: a resource table of small test dialogs, a dialog that logs
// every notification it receives, and a fixture with the scripted desktop installed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/afxwin.h"
#include "platform/testing/scripted_desktop.h"

namespace fktest {

// Dialog 900: one control of each kind the program uses.
constexpr UINT kControlsDialog = 900;
constexpr int kDigits = 1001;  // digits-only edit
constexpr int kDigitsSpin = 1002;  // its spin, 16-bit buddy integer, arrow keys, no thousands
constexpr int kMulti = 1003;  // multi-line edit
constexpr int kReadOnly = 1004;  // read-only edit
constexpr int kReadOnlySpin = 1005;
constexpr int kCheck = 1006;  // auto check box
constexpr int kCombo = 1007;  // simple sorted combo box
constexpr int kButton = 1008;  // push button
constexpr int kPlain = 1009;  // plain single-line edit
constexpr int kStatic = 1010;
constexpr int kThousands = 1012;  // plain edit
constexpr int kThousandsSpin = 1013;  // spin with thousands separators, no arrow keys
constexpr int kLast = 1013;

// Pages 910 and 911 of the test sheet; each has edit 1001 and check box 1006.
constexpr UINT kFirstPage = 910;
constexpr UINT kSecondPage = 911;

const ResourceTable& TestResources();

inline std::string Hex(UINT v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", v);
    return buf;
}

// Logs "<event> <id> <text>" for every notification of controls 1000..1099.
class CLogDialog : public CDialog {
public:
    explicit CLogDialog(UINT id = kControlsDialog) : CDialog(id) {}
    std::vector<std::string> log;
    // Runs after an event is logged; lets a test act inside a handler.
    std::function<void(const std::string& event, int id)> onEvent;

    void Log(const std::string& event, UINT id);
    void Clear() { log.clear(); }

protected:
    afx_msg void OnUpdate(UINT id) { Log("update", id); }
    afx_msg void OnChange(UINT id) { Log("change", id); }
    afx_msg void OnKill(UINT id) { Log("kill", id); }
    afx_msg void OnSet(UINT id) { Log("setfocus", id); }
    afx_msg void OnMax(UINT id) { Log("max", id); }
    afx_msg void OnClicked(UINT id) { Log("clicked", id); }
    afx_msg void OnSelChange(UINT id) { Log("selchange", id); }
    afx_msg void OnEditUpdate(UINT id) { Log("editupdate", id); }
    afx_msg void OnEditChange(UINT id) { Log("editchange", id); }
    DECLARE_MESSAGE_MAP()
};

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override { AfxAddResourceTable(&TestResources()); }
    void TearDown() override { AfxSetDesktop(nullptr); }
    CScriptedDesktop desktop;
    CDesktopScope scope{&desktop};
};

}  // namespace fktest
