// The archetypes of a folder as the front end's Library host reads them, on the real widgets: from
// the rows of an open Library once it has read them (QtLibraryHost::ReadArchetypes), and, with no
// Library open, on a worker thread while New from Archetype's chooser is open and answers the
// keyboard. A slow folder is a gate the test controls: the worker waits there after a file, for as
// long as the test wants, whatever the machine's speed.
#include <condition_variable>
#include <memory>
#include <mutex>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "app/library_host.h"
#include "app/main_frame.h"
#include "library/library_row.h"
#include "library_support.h"
#include "qt/library/archetype_reading.h"
#include "qt/library/library_host.h"
#include "qt_support.h"
#include "settings/regsettings.h"

using namespace library_support;
using namespace qt_support;
using folkrin_qt::LibraryWindow;
using folkrin_qt::TopWindow;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

void WriteCharacter(const CString& path, const CString& streetName, const CString& race, BOOL archetype) {
    CNPC npc;
    npc.SetStreetName(streetName);
    npc.SetRealName(streetName + " Real");
    npc.SetRace(race);
    npc.SetArchetype(archetype);
    SaveNpcFile(CPath::FromUtf8(path), npc);
}

// Where the reading waits: closed, the worker stops there once it has read nAfter files, until the
// test opens it.
class Gate {
public:
    void Close(size_t nAfter) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bClosed = true;
        m_nAfter = nAfter;
    }
    void Open() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bClosed = false;
        }
        m_opened.notify_all();
    }
    bool Waiting() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nWaiting > 0;
    }
    // On the worker, after each file.
    void Pass(size_t nRead) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_bClosed || nRead != m_nAfter) return;
        ++m_nWaiting;
        m_opened.wait(lock, [this] { return !m_bClosed; });
        --m_nWaiting;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_bClosed = false;
    size_t m_nAfter = 0;
    int m_nWaiting = 0;
};

// The front end's host, its reading passing through the gate after each file.
class GatedHost : public folkrin_qt::QtLibraryHost {
public:
    explicit GatedHost(std::shared_ptr<Gate> gate) : m_gate(std::move(gate)) {}
    std::unique_ptr<CArchetypeReading> ReadArchetypesAside(const CPath& folder, CArchetypeListener& listener) override {
        ++nReadings;
        return std::make_unique<folkrin_qt::ArchetypeReading>(
            folder, listener, [gate = m_gate](const CPath& where, const ArchetypeRead& read) {
                ReadArchetypesOf(where, [&](const ArchetypeEntry* pFound, size_t nRead, size_t nTotal) {
                    const bool bGoOn = read(pFound, nRead, nTotal);
                    gate->Pass(nRead);
                    return bGoOn;
                });
            });
    }
    int nReadings = 0;

private:
    std::shared_ptr<Gate> m_gate;
};

QStringList Rows(QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
}

QStringList Names(const std::vector<ArchetypeEntry>& entries) {
    QStringList names;
    for (const ArchetypeEntry& e : entries) names << QString::fromStdString(e.strStreetName);
    return names;
}

}  // namespace

class ArchetypeReadingTest : public QObject {
    Q_OBJECT
private slots:
    void theLibrarysRowsGiveTheArchetypesOnceRead();
    void theChooserAnswersWhileASlowFolderIsRead();
};

void ArchetypeReadingTest::theLibrarysRowsGiveTheArchetypesOnceRead() {
    FrontEnd front;
    WriteCharacter(front.Path(Q("ganger.npc")), "Ganger", "Ork", TRUE);
    WriteCharacter(front.Path(Q("mage.npc")), "Mage", "Elf", TRUE);
    WriteCharacter(front.Path(Q("razor.npc")), "Razor", "Human", FALSE);
    QFile broken(front.Folder() + Q("/broken.npc"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("\x03", 1);
    broken.close();
    WriteCharacter(front.Path(Q("zz-sentry.npc")), "Sentry", "Human", TRUE);

    folkrin_qt::QtLibraryHost host;
    std::vector<ArchetypeEntry> entries;
    QVERIFY(!host.ReadArchetypes(entries));  // no Library window
    host.ShowLibrary(nullptr, CPath::FromUtf8(front.Path(Q(""))));
    LibraryWindow& w = *host.Window();
    // Still reading: the rows read reach the window through its event loop, which has not run yet.
    QVERIFY(w.IsReading());
    QVERIFY(!host.ReadArchetypes(entries));
    QVERIFY(entries.empty());

    QTRY_VERIFY(!w.IsReading());
    QVERIFY(host.ReadArchetypes(entries));
    QCOMPARE(Names(entries), (QStringList{Q("Ganger"), Q("Mage"), Q("Sentry")}));
    QCOMPARE(entries[0].strPath.Native(), front.Path(Q("ganger.npc")));
    QCOMPARE(entries[2].strPath.Native(), front.Path(Q("zz-sentry.npc")));
    QCOMPARE(entries[1].strRace, CString("Elf"));

    // The rows the filter hides count too.
    TypeOver(w.Filter(), Q("razor"));
    QTRY_COMPARE(Shown(w), QStringList{Q("Razor")});
    QVERIFY(host.ReadArchetypes(entries));
    QCOMPARE(Names(entries), (QStringList{Q("Ganger"), Q("Mage"), Q("Sentry")}));

    // A closed Library has no rows to give.
    w.close();
    QVERIFY(!host.ReadArchetypes(entries));
    QVERIFY_NO_DESKTOP_FAILURES(front.Desktop());
}

void ArchetypeReadingTest::theChooserAnswersWhileASlowFolderIsRead() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    // Read in this order; the reading waits at the gate after the first.
    WriteCharacter(front.Path(Q("a-mage.npc")), "Mage", "Elf", TRUE);
    WriteCharacter(front.Path(Q("b-samurai.npc")), "Street Samurai", "Human", TRUE);
    WriteCharacter(front.Path(Q("c-ganger.npc")), "Ganger", "Ork", TRUE);
    WriteCharacter(front.Path(Q("d-razor.npc")), "Razor", "Human", FALSE);
    const CString folder = front.Path(Q(""));
    CRegSettings(kLibraryKey, HKEY_CURRENT_USER).WriteString(kLibraryFolderName, folder);
    const auto gate = std::make_shared<Gate>();
    gate->Close(1);  // after the mage
    const QString reading = Q("Archetypes in ") + QString::fromStdString(folder) + Q(" (reading: 1 of 4 files):");
    const QString read = Q("Archetypes in ") + QString::fromStdString(folder) + Q(":");

    GatedHost host(gate);  // no Library window is opened
    bool bCancelled = false;
    bool bChosen = false;
    bool bSheet = false;
    bool bWalked = false;
    RunMainWindow(desktop, host, [&](TopWindow* main) {
        QAction* command = main->findChild<QAction*>(QStringLiteral("command%1").arg(ID_FILE_NEW_FROM_ARCHETYPE));
        QVERIFY(command);
        const auto* frame = dynamic_cast<CNPCMainFrame*>(main->Handle()->Object());
        QVERIFY(frame);

        // First the chooser is left while the reading waits.
        desktop.QueueModalStep([&](TopWindow* chooser) {
            QTRY_VERIFY(gate->Waiting());
            QTRY_COMPARE(Text(chooser, IDC_ARCHETYPE_FOLDER), reading);
            auto* combo = Control<folkrin_qt::ComboView>(chooser, IDC_ARCHETYPE_LIST);
            QCOMPARE(Rows(combo->List()), QStringList{Q("Mage (Elf)")});
            QTest::keyClick(chooser, Qt::Key_Escape);
            bCancelled = true;
        });
        command->trigger();  // the command runs once the menu would have closed
        QTRY_VERIFY(bCancelled);
        QVERIFY(!host.Window());
        QVERIFY(!frame->GetNPC());  // nothing changed
        // The reading left behind goes on once the gate opens, and is heard of no more.
        gate->Open();
        QTRY_VERIFY(!gate->Waiting());
        gate->Close(1);
        desktop.QueueModalStep([&](TopWindow* chooser) {
            QTRY_VERIFY(gate->Waiting());
            QTRY_COMPARE(Text(chooser, IDC_ARCHETYPE_FOLDER), reading);
            auto* combo = Control<folkrin_qt::ComboView>(chooser, IDC_ARCHETYPE_LIST);
            auto* ok = Control<QPushButton>(chooser, IDOK);
            QCOMPARE(Rows(combo->List()), QStringList{Q("Mage (Elf)")});
            // The chooser answers the keyboard while the reading waits.
            QVERIFY(Focus(combo->EditField()));
            TypeKeys(combo->EditField(), Q("gan"));
            QCOMPARE(Rows(combo->List()), QStringList());
            QVERIFY(!ok->isEnabled());
            for (int i = 0; i < 3; ++i) QTest::keyClick(combo->EditField(), Qt::Key_Backspace);
            QCOMPARE(Rows(combo->List()), QStringList{Q("Mage (Elf)")});
            TypeKeys(combo->EditField(), Q("el"));
            QCOMPARE(combo->List()->currentRow(), 0);
            QVERIFY(ok->isEnabled());
            QVERIFY(gate->Waiting());  // all the while the reading waited

            // The gate opens: the rest comes, in the offered order, the mage still chosen.
            gate->Open();
            QTRY_COMPARE(Text(chooser, IDC_ARCHETYPE_FOLDER), read);
            QCOMPARE(combo->EditField()->text(), Q("el"));
            QCOMPARE(Rows(combo->List()), QStringList{Q("Mage (Elf)")});
            TypeOver(combo->EditField(), Q("r"));
            QCOMPARE(Rows(combo->List()), (QStringList{Q("Ganger (Ork)"), Q("Street Samurai (Human)")}));
            TypeKeys(combo->EditField(), Q("ai"));
            QCOMPARE(Rows(combo->List()), QStringList{Q("Street Samurai (Human)")});
            QCOMPARE(combo->List()->currentRow(), 0);
            QTest::keyClick(combo->EditField(), Qt::Key_Return);
            bChosen = true;
        });
        desktop.QueueModalStep([&](TopWindow* sheet) {
            QCOMPARE(Text(sheet, IDC_STREETNAME_EDIT), Q("New"));
            bSheet = true;
            Click(sheet, IDCANCEL);
        });
        command->trigger();
        QTRY_VERIFY(bSheet);
        QVERIFY(bChosen);
        QCOMPARE(Text(main, IDC_STREETNAME), Q("New"));
        QVERIFY(frame->GetNPC());
        QCOMPARE(frame->GetNPC()->GetRace(), CString("Human"));  // the samurai's
        QVERIFY(!host.Window());  // no Library was opened for it
        QCOMPARE(host.nReadings, 2);
        bWalked = true;
        // Unsaved: the close asks first.
        desktop.QueueMessageBoxAnswer(IDNO);
        main->close();
    });
    QVERIFY(bWalked);
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
}

QTEST_MAIN(ArchetypeReadingTest)
#include "archetype_reading_test.moc"
