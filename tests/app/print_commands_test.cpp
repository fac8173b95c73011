// The main window's printing entries: greyed without a character or without a printing front end;
// Print and Print Preview hand the current character to the front end; Export PDF proposes the
// street name in the remembered folder and writes where the person chose; a failed write is shown.
#include <string>
#include <vector>

#include "app/print_host.h"
#include "frame_fixture.h"
#include "platform/base/exceptions.h"

namespace {

// Drives the main window's print entries and checks what reaches a printing front end. The fixture
// installs a fake host by address before each test and takes it away afterwards. A key or menu
// pick that gets through ends in one of the fake's overrides, which append a record to a shared
// list in call order. Answers to file dialogs and message boxes are queued before the pick that
// opens them, and ExpectDone closes each window test. The last test calls ProposedPdfName by
// itself, without a window.
struct HostCall {
    std::string what;
    // Copied as text during the call, because the record is read after the host has returned and
    // must not depend on the characters' pointers.
    std::vector<CString> streetNames;
    PrintLayoutKind layout;
    // Empty for "print" and "preview", which pass {}; an export stores the target's native form.
    CString path;
};

class FakePrintHost : public CPrintHost {
public:
    void Print(CWnd*, const std::vector<const CNPC*>& characters, PrintLayoutKind layout) override {
        Note("print", characters, layout, {});
    }
    void PrintPreview(CWnd*, const std::vector<const CNPC*>& characters, PrintLayoutKind layout) override {
        Note("preview", characters, layout, {});
    }
    void ExportPdf(const std::vector<const CNPC*>& characters, PrintLayoutKind layout, const CPath& path) override {
        Note("export", characters, layout, path.Native());
        // Thrown after Note, so an export that fails still appears in the list.
        if (bFail) AfxThrowFileException(CFileException::accessDenied, EACCES, path);
    }
    std::vector<HostCall> calls;
    // Looked at by ExportPdf alone; print and preview succeed whatever it says.
    bool bFail = false;

private:
    void Note(const char* what, const std::vector<const CNPC*>& characters, PrintLayoutKind layout,
              const CString& path) {
        HostCall call{what, {}, layout, path};
        for (const CNPC* npc : characters) call.streetNames.push_back(npc->GetStreetName());
        calls.push_back(call);
    }
};

class PrintCommandsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        AfxSetPrintHost(&m_host);
    }
    void TearDown() override {
        // The registered pointer must go while m_host still exists: the fixture object, and the
        // host in it, is destroyed after TearDown.
        AfxSetPrintHost(nullptr);
        AppTest::TearDown();
    }
    FakePrintHost m_host;
};

const UINT kPrintEntries[] = {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_EXPORT_PDF};

}  // namespace

TEST_F(PrintCommandsTest, EntriesAreGreyedUntilThereIsACharacterToPrint) {
    WriteNPC(Path("Bob.npc"), "Bobby");
    {
        OpenFrame w;
        for (UINT id : kPrintEntries) EXPECT_TRUE(w.Greyed(id)) << id;
        // A greyed entry does nothing, by key or by menu.
        w.Key('P');
        // What Pick returns is ignored here; the proof is the call list, which must still be
        // empty.
        for (UINT id : kPrintEntries) w.Pick(id);
        EXPECT_TRUE(m_host.calls.empty());
        w.LoadThroughDialog(m_desktop, Path("Bob.npc"));
        for (UINT id : kPrintEntries) EXPECT_FALSE(w.Greyed(id)) << id;
    }
    // Without a front end that prints, they stay greyed with a character too.
    AfxSetPrintHost(nullptr);
    OpenFrame w(Path("Bob.npc"));
    // Makes sure a character is loaded, so that grey entries below can only come from the missing
    // host.
    ASSERT_EQ(w.Dlg().GetNPC()->GetStreetName(), "Bobby");
    for (UINT id : kPrintEntries) EXPECT_TRUE(w.Greyed(id)) << id;
    m_desktop.ExpectDone();
}

TEST_F(PrintCommandsTest, PrintAndPreviewHandTheCurrentCharacterOverAsASheet) {
    WriteNPC(Path("Bob.npc"), "Bobby");
    OpenFrame w(Path("Bob.npc"));
    // The key and the menu entry must both end in Print, which is why "print" is expected twice
    // before "preview".
    ASSERT_TRUE(w.Key('P'));
    ASSERT_TRUE(w.Pick(ID_FILE_PRINT));
    ASSERT_TRUE(w.Pick(ID_FILE_PRINT_PREVIEW));
    // An ASSERT, since the loop below indexes three records and would read past a shorter list.
    ASSERT_EQ(m_host.calls.size(), 3u);
    const char* expected[] = {"print", "print", "preview"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m_host.calls[i].what, expected[i]);
        EXPECT_EQ(m_host.calls[i].streetNames, std::vector<CString>{"Bobby"});
        EXPECT_EQ(m_host.calls[i].layout, PrintLayoutKind::Sheet);
    }
    m_desktop.ExpectDone();
}

TEST_F(PrintCommandsTest, ExportProposesTheStreetNameInTheRememberedFolder) {
    std::filesystem::create_directories(Path("saves"));
    const CString saves = Path("saves") + Sep();
    // The file is called Bob.npc, so a proposal built from the file name would show. The slash,
    // the colon and both quotes each become "_", which gives "Bob_by_ _the_ Knife.pdf".
    WriteNPC(saves + "Bob.npc", "Bob/by: \"the\" Knife");
    OpenFrame w(saves + "Bob.npc");
    // Lies outside the saves folder, so the path check below tells the chosen file from the
    // proposed one.
    m_desktop.QueueSaveFile(Path("chosen.pdf"));
    ASSERT_TRUE(w.Pick(ID_FILE_EXPORT_PDF));
    ASSERT_EQ(m_desktop.FileDialogs().size(), 1u);
    const FileDialogRequest& request = m_desktop.FileDialogs()[0].request;
    EXPECT_FALSE(request.bOpen);
    EXPECT_EQ(request.initialName.Native(), saves + "Bob_by_ _the_ Knife.pdf");
    EXPECT_EQ(request.defExt, "pdf");
    EXPECT_NE(request.filterText.find("*.pdf"), CString::npos);
    EXPECT_TRUE(request.flags & OFN_OVERWRITEPROMPT);
    ASSERT_EQ(m_host.calls.size(), 1u);
    EXPECT_EQ(m_host.calls[0].what, "export");
    EXPECT_EQ(m_host.calls[0].path, Path("chosen.pdf"));
    EXPECT_EQ(m_host.calls[0].streetNames, std::vector<CString>{"Bob/by: \"the\" Knife"});
    EXPECT_EQ(m_host.calls[0].layout, PrintLayoutKind::Sheet);

    // Cancelled: nothing is written.
    m_desktop.QueueFileDialogCancel();
    ASSERT_TRUE(w.Pick(ID_FILE_EXPORT_PDF));
    // Still the one call from the first export.
    EXPECT_EQ(m_host.calls.size(), 1u);
    m_desktop.ExpectDone();
}

TEST_F(PrintCommandsTest, AFailedExportIsShownAndTheWindowGoesOn) {
    WriteNPC(Path("Bob.npc"), "Bobby");
    OpenFrame w(Path("Bob.npc"));
    m_host.bFail = true;
    m_desktop.QueueSaveFile(Path("locked.pdf"));
    m_desktop.QueueMessageBox(IDOK, "locked.pdf");
    ASSERT_TRUE(w.Pick(ID_FILE_EXPORT_PDF));
    ASSERT_EQ(m_desktop.MessageBoxes().size(), 1u);
    // The type also carries the button bits; the mask leaves the icon to compare.
    EXPECT_EQ(m_desktop.MessageBoxes()[0].type & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_FALSE(w.Ended());
    EXPECT_EQ(w.Dlg().GetNPC()->GetStreetName(), "Bobby");
    m_desktop.ExpectDone();
}

TEST(ProposedPdfName, IsAFileNameFromTheStreetName) {
    struct Case {
        CString street;
        CString name;
    };
    // Characters a file name cannot hold, control characters included, become one "_" each, so the
    // CR LF at an end gives "__" instead of being trimmed. Spaces and dots at the ends go, but the
    // dot inside "Mr. Johnson" stays. When nothing is left the name is "character". The literals
    // are split after a hex escape because the "b" that follows would be read as another hex
    // digit.
    const Case cases[] = {
        {"Grinder", "Grinder.pdf"},
        {"Z\xEB"
         "bra",
         "Z\xC3\xAB"
         "bra.pdf"},  // in the system's bytes
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j.pdf"},
        {"tab\there\r\n", "tab_here__.pdf"},
        {"  ..  ", "character.pdf"},
        {"", "character.pdf"},
        {"..", "character.pdf"},
        {" Mr. Johnson. ", "Mr. Johnson.pdf"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProposedPdfName(c.street).Native(), c.name) << c.street;
}
