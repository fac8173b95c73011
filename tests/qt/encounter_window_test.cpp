// The Encounter window on the real widgets: keys typed into its table roll, move the marker through
// two passes, deal damage to one row and to three ("s3", "p12"), undo; saving and opening again; the
// recovery file after every change, and after the real program is killed; damage written back, with
// the question about a file changed on disk; the main window's and the Library's entries.
#include <QHeaderView>
#include <QProcess>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>
#include <deque>

#include "app/encounter_host.h"
#include "app/main_frame.h"
#include "app/npc_app.h"
#include "encounter/encounter_file.h"
#include "encounter/encounter_recovery.h"
#include "qt/encounter/encounter_host.h"
#include "qt/encounter/encounter_table_model.h"
#include "qt/encounter/encounter_window.h"
#include "qt/library/library_host.h"
#include "settings/regsettings.h"
#include "settings/settings_keys.h"
#include "qt_support.h"

using namespace qt_support;
using folkrin_qt::EncounterTableModel;
using folkrin_qt::EncounterWindow;
using folkrin_qt::TopWindow;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

// Dice that give the faces a test asks for, then 1s.
class ScriptedDice : public IDice {
public:
    explicit ScriptedDice(std::deque<int> faces) : m_faces(std::move(faces)) {}
    int RollD6() override {
        if (m_faces.empty()) return 1;
        const int n = m_faces.front();
        m_faces.pop_front();
        return n;
    }

private:
    std::deque<int> m_faces;
};

void WriteFighter(const CString& path, const CString& name, SHORT nReaction, SHORT nDice) {
    CNPC npc;
    npc.SetStreetName(name);
    npc.SetStat(statReaction, valModified, nReaction);
    npc.SetStat(statDice, valModified, nDice);
    npc.SetStat(statBody, valNatural, 4);
    SaveNpcFile(CPath::FromSystem(path), npc);
}

// The window on three characters from files: Fast (10 + 3d6), Mid (8 + 2d6), Slow (6 + 1d6), whose
// first roll is 25, 14 and 8. Made on the heap: the window deletes itself when closed.
EncounterWindow* ThreeFighters(FrontEnd& front) {
    WriteFighter(front.Path(Q("fast.npc")), "Fast", 10, 3);
    WriteFighter(front.Path(Q("mid.npc")), "Mid", 8, 2);
    WriteFighter(front.Path(Q("slow.npc")), "Slow", 6, 1);
    auto* w = new EncounterWindow(std::make_unique<ScriptedDice>(std::deque<int>{5, 5, 5, 3, 3, 2}));
    w->AddCharacters({CPath::FromSystem(front.Path(Q("fast.npc"))), CPath::FromSystem(front.Path(Q("mid.npc"))),
                      CPath::FromSystem(front.Path(Q("slow.npc")))},
                     0);
    w->show();
    w->activateWindow();
    [[maybe_unused]] const bool bActive = QTest::qWaitForWindowActive(w);
    w->Table()->setFocus();
    return w;
}

QString Cell(EncounterWindow& w, int nRow, int nColumn) {
    return w.Table()->model()->index(nRow, nColumn).data().toString();
}

// The recovery files beside the settings: this program's and the real programs' it starts.
QStringList RecoveryFiles(FrontEnd& front) {
    return QDir(front.Folder()).entryList({Q("encounter*.recovery")}, QDir::Files);
}

// The real program, offscreen, with the settings of the front end, on an encounter file.
void StartOnEncounter(QProcess& program, FrontEnd& front, const QString& file) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(Q("QT_QPA_PLATFORM"), Q("offscreen"));
    env.insert(Q("FOLKRIN_REGISTRY"), front.Folder() + Q("/registry.reg"));
    program.setProcessEnvironment(env);
    program.start(Q(FOLKRIN_PROGRAM), {Q("--encounter"), front.Folder() + Q("/") + file});
}

int IdOfName(EncounterWindow& w, const char* name) {
    for (const Combatant& c : w.Model().Combatants())
        if (c.strName == name) return c.nId;
    return 0;
}

int RowNamed(EncounterWindow& w, const char* name) {
    for (int r = 0; r < w.Table()->model()->rowCount(); ++r)
        if (Cell(w, r, EncounterTableModel::Name) == Q(name)) return r;
    return -1;
}

void SelectRows(EncounterWindow& w, const std::vector<const char*>& names) {
    std::vector<int> ids;
    for (const char* name : names) ids.push_back(IdOfName(w, name));
    w.SelectIds(ids);
}

// What the window shows, row by row.
QString Picture(EncounterWindow& w) {
    QStringList lines{w.StatusText()};
    for (int r = 0; r < w.Table()->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < EncounterTableModel::ColumnCount; ++c) cells << Cell(w, r, c);
        lines << cells.join(Q("|"));
    }
    return lines.join(Q("\n"));
}

void Type(QWidget* widget, const char* keys) {
    QTest::keyClicks(widget, Q(keys));
    QTest::keyClick(widget, Qt::Key_Return);
}

}  // namespace

class EncounterWindowTest : public QObject {
    Q_OBJECT
private slots:
    void rollAndNextThroughTwoPasses();
    void typedDamageOnOneRowAndOnThreeAndUndo();
    void typedScoresAndRefusedTexts();
    void saveAndOpenAgain();
    void everyChangeIsInTheRecoveryFile();
    void recoveryAfterTheRealProgramIsKilled();
    void twoRunningProgramsKeepTheirRecoveriesApart();
    void writeBackAsksAboutAFileChangedOnDisk();
    void initiativeSheetAsPdf();
    void mainWindowAndLibraryOpenIt();
    void anEncounterOpenedAtStartGoesIntoTheMainWindowsRecentList();
};

void EncounterWindowTest::rollAndNextThroughTwoPasses() {
    FrontEnd front;
    EncounterWindow* w = ThreeFighters(front);
    QCOMPARE(w->StatusText(), Q("Not rolled yet"));
    QTest::keyClick(w->Table(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(w->StatusText(), Q("Turn 1 \u00B7 pass 1 \u00B7 Fast"));
    QCOMPARE(Cell(*w, 0, EncounterTableModel::Score), Q("10 + [5 5 5] = 25"));
    QCOMPARE(Cell(*w, 0, EncounterTableModel::Marker), Q("\u25B6"));
    QCOMPARE(Cell(*w, 2, EncounterTableModel::Name), Q("Slow"));
    // Space and N move the marker; after pass 1 the scores 15 and 4 act again, then 5.
    QStringList seen;
    for (const auto key : {Qt::Key_Space, Qt::Key_N, Qt::Key_Space, Qt::Key_N, Qt::Key_Space}) {
        QTest::keyClick(w->Table(), key);
        seen << w->StatusText();
    }
    QCOMPARE(seen,
             (QStringList{Q("Turn 1 \u00B7 pass 1 \u00B7 Mid"), Q("Turn 1 \u00B7 pass 1 \u00B7 Slow"),
                          Q("Turn 1 \u00B7 pass 2 \u00B7 Fast"), Q("Turn 1 \u00B7 pass 2 \u00B7 Mid"),
                          Q("Turn 1 \u00B7 pass 3 \u00B7 Fast")}));
    QCOMPARE(Cell(*w, RowNamed(*w, "Mid"), EncounterTableModel::Marker), Q(""));
    // Then a new turn, rolled again (the dice left give 1s).
    QTest::keyClick(w->Table(), Qt::Key_Space);
    QCOMPARE(w->StatusText(), Q("Turn 2 \u00B7 pass 1 \u00B7 Fast"));
    QCOMPARE(Cell(*w, RowNamed(*w, "Slow"), EncounterTableModel::Score), Q("6 + [1] = 7"));
    front.Desktop().QueueMessageBoxAnswer(IDNO);  // not saved
    w->close();
    QVERIFY_NO_DESKTOP_FAILURES(front.Desktop());
}

void EncounterWindowTest::typedDamageOnOneRowAndOnThreeAndUndo() {
    FrontEnd front;
    EncounterWindow* w = ThreeFighters(front);
    QTest::keyClick(w->Table(), Qt::Key_R, Qt::ControlModifier);
    const QString before = Picture(*w);
    // One row: s3 and Enter.
    SelectRows(*w, {"Mid"});
    Type(w->Table(), "s3");
    const int mid = RowNamed(*w, "Mid");
    QCOMPARE(Cell(*w, mid, EncounterTableModel::Stun),
             Q("\u25A0\u25A0\u25A0\u25A1\u25A1\u25A1\u25A1\u25A1\u25A1\u25A1"));
    QCOMPARE(Cell(*w, mid, EncounterTableModel::Wound), Q("2"));
    QCOMPARE(w->Entry()->text(), Q(""));
    const QString afterOne = Picture(*w);
    // Three rows: p12 fills each physical track and puts 2 into the overflow.
    SelectRows(*w, {"Fast", "Mid", "Slow"});
    Type(w->Table(), "p12");
    for (const char* name : {"Fast", "Mid", "Slow"}) {
        const int r = RowNamed(*w, name);
        QCOMPARE(Cell(*w, r, EncounterTableModel::Physical), QString(10, QChar(0x25A0)));
        QCOMPARE(Cell(*w, r, EncounterTableModel::Overflow), Q("2"));
        QCOMPARE(Cell(*w, r, EncounterTableModel::Condition), Q("Dying"));
        QVERIFY(w->Table()->model()->index(r, 1).data(Qt::ForegroundRole).isValid());  // greyed
    }
    // Undo takes the grenade back in one step, then the stun; redo brings the stun again.
    QTest::keyClick(w->Table(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Picture(*w), afterOne);
    QTest::keyClick(w->Table(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Picture(*w), before);
    QTest::keyClick(w->Table(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Picture(*w), afterOne);
    // Healing: -s1 from the menu's key and typed.
    SelectRows(*w, {"Mid"});
    Type(w->Table(), "-s2");
    QCOMPARE(w->Model().Find(IdOfName(*w, "Mid"))->Damage(damageStun), 1);
    QTest::keyClick(w->Table(), Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(w->Model().Find(IdOfName(*w, "Mid"))->Damage(damageStun), 0);
    front.Desktop().QueueMessageBoxAnswer(IDNO);
    w->close();
    QVERIFY_NO_DESKTOP_FAILURES(front.Desktop());
}

void EncounterWindowTest::typedScoresAndRefusedTexts() {
    FrontEnd front;
    EncounterWindow* w = ThreeFighters(front);
    QTest::keyClick(w->Table(), Qt::Key_R, Qt::ControlModifier);
    SelectRows(*w, {"Slow"});
    Type(w->Table(), "30");
    QCOMPARE(Cell(*w, 0, EncounterTableModel::Name), Q("Slow"));
    QCOMPARE(Cell(*w, 0, EncounterTableModel::Score), Q("30"));
    // Something that is neither is refused with a word of help, and nothing changes.
    const QString before = Picture(*w);
    front.Desktop().QueueMessageBoxAnswer(IDOK);
    Type(w->Table(), "p");
    QCOMPARE(front.Desktop().PendingCount(), size_t{0});
    QCOMPARE(Picture(*w), before);
    QCOMPARE(w->Entry()->text(), Q("p"));  // kept, to be mended
    QTest::keyClick(w->Table(), Qt::Key_Escape);
    QCOMPARE(w->Entry()->text(), Q(""));
    front.Desktop().QueueMessageBoxAnswer(IDNO);
    w->close();
    QVERIFY_NO_DESKTOP_FAILURES(front.Desktop());
}

void EncounterWindowTest::saveAndOpenAgain() {
    FrontEnd front;
    EncounterWindow* w = ThreeFighters(front);
    QTest::keyClick(w->Table(), Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(w->Table(), Qt::Key_Space);
    SelectRows(*w, {"Fast", "Slow"});
    Type(w->Table(), "s4");
    QVERIFY(w->windowTitle().endsWith(Q(" *")));
    const CString path = front.Path(Q("fight.encounter"));
    front.Desktop().QueueFileDialogAnswer(path);
    QTest::keyClick(w->Table(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(w->windowTitle(), Q("Encounter - fight.encounter"));
    QVERIFY(QFileInfo::exists(folkrin_qt::PathFromPlatform(CPath::FromSystem(path))));
    const QString shown = Picture(*w);
    w->close();  // saved: nothing is asked
    QVERIFY(!HasEncounterRecovery());

    auto* again = new EncounterWindow();
    QVERIFY(again->OpenFile(CPath::FromSystem(path)));
    again->show();
    QCOMPARE(Picture(*again), shown);
    QCOMPARE(ReadRecentEncounters().front().Native(), path);
    again->close();
    QVERIFY_NO_DESKTOP_FAILURES(front.Desktop());
}

void EncounterWindowTest::everyChangeIsInTheRecoveryFile() {
    FrontEnd front;
    {
        auto* empty = new EncounterWindow();
        empty->show();
        QVERIFY(!HasEncounterRecovery());  // nothing to lose yet
        empty->close();
    }
    EncounterWindow* w = ThreeFighters(front);
    QVERIFY(HasEncounterRecovery());
    SelectRows(*w, {"Mid"});
    Type(w->Table(), "p5");
    CPath saved;
    const EncounterState state = ReadEncounterRecovery(&saved, nullptr);
    QCOMPARE(state.combatants.size(), size_t{3});
    QCOMPARE(int(state.combatants[1].Damage(damagePhysical)), 5);
    QCOMPARE(saved.Native(), CString());
    front.Desktop().QueueMessageBoxAnswer(IDNO);
    w->close();
    QVERIFY(!HasEncounterRecovery());  // closed normally
    QVERIFY_NO_DESKTOP_FAILURES(front.Desktop());
}

void EncounterWindowTest::recoveryAfterTheRealProgramIsKilled() {
#ifdef _WIN32
    QSKIP("the Windows build's tests run under Wine, where the program is not started as a child");
#endif
    FrontEnd front;
    // An encounter with damage, saved; the real program opens it and is killed.
    {
        auto* w = ThreeFighters(front);
        SelectRows(*w, {"Fast"});
        Type(w->Table(), "s7");
        front.Desktop().QueueFileDialogAnswer(front.Path(Q("fight.encounter")));
        QVERIFY(w->SaveAs());
        w->close();
    }
    QVERIFY(!HasEncounterRecovery());
    QVERIFY(RecoveryFiles(front).isEmpty());
    QProcess program;
    StartOnEncounter(program, front, Q("fight.encounter"));
    QVERIFY(program.waitForStarted(10000));
    QTRY_COMPARE_WITH_TIMEOUT(RecoveryFiles(front).size(), 1, 20000);
    QTest::qWait(200);  // the file is put in place whole; let the program settle
    program.kill();  // SIGKILL: the program gets no chance to tidy up
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(RecoveryFiles(front).size(), 1);
    QVERIFY(!HasEncounterRecovery());  // the killed program's, not this one's

    // The next start offers it; Yes brings the encounter back as it was, belonging to its file.
    folkrin_qt::QtEncounterHost host;
    front.Desktop().QueueMessageBoxAnswer(IDYES);
    QVERIFY(host.OfferRecovery());
    EncounterWindow* restored = host.Window();
    QVERIFY(restored);
    QCOMPARE(restored->Path().Native(), front.Path(Q("fight.encounter")));
    QCOMPARE(int(restored->Model().Find(IdOfName(*restored, "Fast"))->Damage(damageStun)), 7);
    QVERIFY(restored->IsModified());
    front.Desktop().QueueMessageBoxAnswer(IDNO);
    restored->close();
    QVERIFY(!HasEncounterRecovery());
    QVERIFY(RecoveryFiles(front).isEmpty());
    // Offered again with no file: nothing is asked.
    QVERIFY(!host.OfferRecovery());
    QVERIFY_NO_DESKTOP_FAILURES(front.Desktop());
}

void EncounterWindowTest::twoRunningProgramsKeepTheirRecoveriesApart() {
#ifdef _WIN32
    QSKIP("the Windows build's tests run under Wine, where the program is not started as a child");
#endif
    FrontEnd front;
    // Two encounters with damage, saved; a real program opens each.
    {
        auto* w = ThreeFighters(front);
        SelectRows(*w, {"Fast"});
        Type(w->Table(), "s7");
        front.Desktop().QueueFileDialogAnswer(front.Path(Q("first.encounter")));
        QVERIFY(w->SaveAs());
        SelectRows(*w, {"Slow"});
        Type(w->Table(), "p2");
        front.Desktop().QueueFileDialogAnswer(front.Path(Q("second.encounter")));
        QVERIFY(w->SaveAs());
        w->close();
    }
    QProcess first;
    QProcess second;
    StartOnEncounter(first, front, Q("first.encounter"));
    StartOnEncounter(second, front, Q("second.encounter"));
    QVERIFY(first.waitForStarted(10000) && second.waitForStarted(10000));
    // Each keeps a recovery of its own.
    QTRY_COMPARE_WITH_TIMEOUT(RecoveryFiles(front).size(), 2, 20000);
    QTest::qWait(200);
    first.kill();
    QVERIFY(first.waitForFinished(10000));

    // A start while the second still runs offers only the first's encounter, as it was.
    folkrin_qt::QtEncounterHost host;
    front.Desktop().QueueMessageBoxAnswer(IDYES);
    QVERIFY(host.OfferRecovery());
    EncounterWindow* restored = host.Window();
    QVERIFY(restored);
    QCOMPARE(restored->Path().Native(), front.Path(Q("first.encounter")));
    QCOMPARE(int(restored->Model().Find(IdOfName(*restored, "Fast"))->Damage(damageStun)), 7);
    QCOMPARE(int(restored->Model().Find(IdOfName(*restored, "Slow"))->Damage(damagePhysical)), 0);
    QCOMPARE(RecoveryFiles(front).size(), 2);  // the second's, and this program's own now
    front.Desktop().QueueMessageBoxAnswer(IDNO);
    restored->close();
    QCOMPARE(RecoveryFiles(front).size(), 1);
    QVERIFY(!host.OfferRecovery());  // the second's is its own while it runs: nothing is asked

    // Once the second is gone too, its encounter is offered; refused, nothing is left.
    second.kill();
    QVERIFY(second.waitForFinished(10000));
    folkrin_qt::QtEncounterHost later;
    front.Desktop().QueueMessageBoxAnswer(IDNO);
    QVERIFY(!later.OfferRecovery());
    QVERIFY(RecoveryFiles(front).isEmpty());
    QVERIFY_NO_DESKTOP_FAILURES(front.Desktop());
}

void EncounterWindowTest::writeBackAsksAboutAFileChangedOnDisk() {
    FrontEnd front;
    EncounterWindow* w = ThreeFighters(front);
    w->Model().AddCopies(*ReadNPC(front.Path(Q("slow.npc"))), 2);  // copies are never written
    SelectRows(*w, {"Fast", "Mid", "Slow 2"});
    Type(w->Table(), "s2");
    // Someone saves Mid meanwhile, with new gear.
    QTest::qWait(20);
    {
        auto mid = ReadNPC(front.Path(Q("mid.npc")));
        mid->SetGear("Rope\r\nHook");
        SaveNpcFile(CPath::FromSystem(front.Path(Q("mid.npc"))), *mid);
    }
    // No: only the unchanged files are written.
    front.Desktop().QueueMessageBoxAnswer(IDNO);
    QTest::keyClick(w->Table(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(front.Desktop().PendingCount(), size_t{0});
    QCOMPARE(int(ReadNPC(front.Path(Q("fast.npc")))->GetDamage(damageStun)), 2);
    QCOMPARE(int(ReadNPC(front.Path(Q("mid.npc")))->GetDamage(damageStun)), 0);
    // Yes: the changed one too, its gear kept.
    front.Desktop().QueueMessageBoxAnswer(IDYES);
    QTest::keyClick(w->Table(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(front.Desktop().PendingCount(), size_t{0});
    const auto mid = ReadNPC(front.Path(Q("mid.npc")));
    QCOMPARE(int(mid->GetDamage(damageStun)), 2);
    QCOMPARE(mid->GetGear(), CString("Rope\r\nHook"));
    QCOMPARE(int(ReadNPC(front.Path(Q("slow.npc")))->GetDamage(damageStun)), 0);  // only its copy was hurt
    front.Desktop().QueueMessageBoxAnswer(IDNO);
    w->close();
    QVERIFY_NO_DESKTOP_FAILURES(front.Desktop());
}

void EncounterWindowTest::initiativeSheetAsPdf() {
    FrontEnd front;
    EncounterWindow* w = ThreeFighters(front);
    QTest::keyClick(w->Table(), Qt::Key_R, Qt::ControlModifier);
    const folkrin_print::InitiativeSheet sheet = w->Sheet();
    QCOMPARE(sheet.rows.size(), size_t{3});
    QCOMPARE(sheet.rows[0].strName, std::string("Fast"));
    QVERIFY(sheet.rows[0].bMarked);
    const CString pdf = front.Path(Q("initiative.pdf"));
    front.Desktop().QueueFileDialogAnswer(pdf);
    w->Action("exportSheet")->trigger();
    QFile file(QString::fromStdString(pdf));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("%PDF"));
    front.Desktop().QueueMessageBoxAnswer(IDNO);
    w->close();
    QVERIFY_NO_DESKTOP_FAILURES(front.Desktop());
}

void EncounterWindowTest::mainWindowAndLibraryOpenIt() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    WriteFighter(front.Path(Q("razor.npc")), "Razor", 6, 2);
    WriteFighter(front.Path(Q("viper.npc")), "Viper", 5, 1);
    folkrin_qt::QtEncounterHost host;
    AfxSetEncounterHost(&host);
    folkrin_qt::QtLibraryHost library;
    AfxSetLibraryHost(&library);
    bool bWalked = false;
    desktop.QueueModalStep([&](TopWindow* main) {
        // File > New Encounter opens the window.
        QAction* create = main->findChild<QAction*>(QStringLiteral("command%1").arg(ID_FILE_NEW_ENCOUNTER));
        QVERIFY(create && create->isEnabled());
        create->trigger();
        QTRY_VERIFY(host.Window() && host.Window()->isVisible());
        // The Library's Encounter > Add Selection (Ctrl+Shift+A) adds the chosen rows.
        CRegSettings(kLibraryKey, HKEY_CURRENT_USER).WriteString(kLibraryFolderName, front.Path(Q("")));
        main->findChild<QAction*>(QStringLiteral("command%1").arg(ID_FILE_LIBRARY))->trigger();
        QTRY_VERIFY(library.Window() && library.Window()->isVisible());
        folkrin_qt::LibraryWindow& w = *library.Window();
        QTRY_COMPARE(w.Table()->model()->rowCount(), 2);
        QTRY_VERIFY(!w.IsReading());
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Table()->setFocus();
        w.Table()->selectAll();
        QTest::keyClick(w.Table(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(host.Window()->Model().Combatants().size(), size_t{2});
        QCOMPARE(host.Window()->Model().Combatants()[0].kind, CombatantKind::file);
        // Saved, the encounter is in the main window's Recent Encounters.
        desktop.QueueFileDialogAnswer(front.Path(Q("cast.encounter")));
        QVERIFY(host.Window()->Save());
        QAction* recent = main->findChild<QAction*>(QStringLiteral("command%1").arg(ID_FILE_ENCOUNTER_RECENT_FIRST));
        QVERIFY(recent);
        QCOMPARE(recent->text(), Q("&1 cast.encounter"));
        bWalked = true;
        main->close();
    });
    {
        CNPCMainFrame dlg(CPath(), nullptr);
        dlg.DoModal();
    }
    AfxSetLibraryHost(nullptr);
    AfxSetEncounterHost(nullptr);
    QVERIFY(bWalked);
    QTRY_VERIFY(!host.Window());  // closed with the main window, after it was saved
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
    QCOMPARE(desktop.PendingCount(), size_t(0));
}

void EncounterWindowTest::anEncounterOpenedAtStartGoesIntoTheMainWindowsRecentList() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    {
        EncounterWindow* w = ThreeFighters(front);
        desktop.QueueFileDialogAnswer(front.Path(Q("start.encounter")));
        QVERIFY(w->SaveAs());
        w->close();
    }
    CRegSettings(kEncounterRecentKey, HKEY_CURRENT_USER).WriteString("File1", "");
    folkrin_qt::QtEncounterHost host;
    AfxSetEncounterHost(&host);
    bool bWalked = false;
    desktop.QueueModalStep([&](TopWindow* main) {
        // As folkrin --encounter FILE does: opened with no main window asking.
        host.OpenEncounter(nullptr, CPath::FromSystem(front.Path(Q("start.encounter"))));
        QAction* recent = main->findChild<QAction*>(QStringLiteral("command%1").arg(ID_FILE_ENCOUNTER_RECENT_FIRST));
        QVERIFY(recent);
        QCOMPARE(recent->text(), Q("&1 start.encounter"));
        bWalked = true;
        main->close();
    });
    {
        // The program's application object holds its main window, as its start-up sets it.
        CNPCMainFrame dlg(CPath(), nullptr);
        theApp.m_pMainWnd = &dlg;
        dlg.DoModal();
        theApp.m_pMainWnd = nullptr;
    }
    AfxSetEncounterHost(nullptr);
    QVERIFY(bWalked);
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
}

QTEST_MAIN(EncounterWindowTest)
#include "encounter_window_test.moc"
