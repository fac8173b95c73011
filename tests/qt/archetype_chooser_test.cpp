// New from Archetype's chooser on the real widgets: typing narrows the list to the archetypes holding
// every word typed and chooses the first, Enter takes it; and a long list is filled a row at a time,
// never rebuilt whole for each archetype added.
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "app/archetype_dlg.h"
#include "qt_support.h"

using namespace qt_support;
using folkrin_qt::TopWindow;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

// The order matters: the first test checks the chosen index against it, with Ganger 0, Mage 1,
// Mage Hunter 2 and Street Samurai 3. The paths are only put together from the names; no file is
// written here.
std::vector<ArchetypeEntry> Cast() {
    std::vector<ArchetypeEntry> entries;
    for (const auto& [street, race] : std::vector<std::pair<const char*, const char*>>{
             {"Ganger", "Ork"}, {"Mage", "Elf"}, {"Mage Hunter", "Troll"}, {"Street Samurai", "Human"}}) {
        ArchetypeEntry e;
        e.strPath = CPath::FromUtf8(std::string("/cast/") + street + ".npc");
        e.strStreetName = street;
        e.strRace = race;
        entries.push_back(e);
    }
    return entries;
}

// Gives the rows' text from top to bottom, so a comparison checks order as well as content.
QStringList Rows(QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
}

}  // namespace

class ArchetypeChooserTest : public QObject {
    Q_OBJECT
private slots:
    void typingChoosesTheFirstMatchAndEnterTakesIt();
    void aLongListIsFilledARowAtATime();
};

void ArchetypeChooserTest::typingChoosesTheFirstMatchAndEnterTakesIt() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    CArchetypeDlg dlg(Cast(), CPath::FromUtf8("/cast"));
    bool bWalked = false;
    // Queued before DoModal, which does not return until the dialog closes; the step then drives
    // the open dialog from inside that call.
    desktop.QueueModalStep([&](TopWindow* window) {
        auto* combo = Control<folkrin_qt::ComboView>(window, IDC_ARCHETYPE_LIST);
        QVERIFY(combo);
        QCOMPARE(combo->List()->count(), 4);
        auto* ok = Control<QPushButton>(window, IDOK);
        QVERIFY(!ok->isEnabled());
        QVERIFY(Focus(combo->EditField()));
        TypeKeys(combo->EditField(), Q("mag"));
        QCOMPARE(Rows(combo->List()), (QStringList{Q("Mage (Elf)"), Q("Mage Hunter (Troll)")}));
        QCOMPARE(combo->List()->currentRow(), 0);
        // Choosing the first match must leave the typed text alone, or the next keys would be
        // added to a completed name instead of to "mag".
        QCOMPARE(combo->EditField()->text(), Q("mag"));  // as typed
        QVERIFY(ok->isEnabled());
        // The second word is matched against the race and without regard to case: "mag" fits both
        // rows left, "TROLL" only Mage Hunter.
        TypeKeys(combo->EditField(), Q(" TROLL"));
        QCOMPARE(Rows(combo->List()), QStringList{Q("Mage Hunter (Troll)")});
        QCOMPARE(combo->List()->currentRow(), 0);
        QCOMPARE(combo->EditField()->text(), Q("mag TROLL"));
        QTest::keyClick(combo->EditField(), Qt::Key_Return);
        bWalked = true;
    });
    QCOMPARE(dlg.DoModal(), IDOK);
    // A failed check inside the step returns from the lambda alone, so this flag shows that the
    // step ran to its end.
    QVERIFY(bWalked);
    // The index counts in the list handed to the dialog, not in the narrowed one, where Mage
    // Hunter was row 0.
    QCOMPARE(dlg.m_nChosen, 2);  // Mage Hunter, of the list given
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
}

void ArchetypeChooserTest::aLongListIsFilledARowAtATime() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    CArchetypeDlg dlg({}, CPath::FromUtf8("/cast"));
    bool bWalked = false;
    desktop.QueueModalStep([&](TopWindow* window) {
        auto* combo = Control<folkrin_qt::ComboView>(window, IDC_ARCHETYPE_LIST);
        QVERIFY(combo);
        // The spies count from here on, so they see just the changes made below.
        QSignalSpy resets(combo->List()->model(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(combo->List()->model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(combo->List()->model(), &QAbstractItemModel::rowsInserted);
        for (int i = 0; i < 300; ++i) dlg.m_lstArchetypes.AddString(("Guard " + std::to_string(i)).c_str());
        QCOMPARE(combo->List()->count(), 300);
        QCOMPARE(combo->List()->item(299)->text(), Q("Guard 299"));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(removed.count(), 0);
        // One insertion signal per AddString; a rebuild would show up as resets or removed rows.
        QCOMPARE(inserted.count(), 300);
        // Guard 0, Guard 1 becomes Guard 0, Captain, Guard 1; deleting row 0 then leaves Captain
        // first.
        dlg.m_lstArchetypes.InsertString(1, "Captain");
        dlg.m_lstArchetypes.DeleteString(0);
        QCOMPARE(Rows(combo->List()).mid(0, 2), (QStringList{Q("Captain"), Q("Guard 1")}));
        QCOMPARE(resets.count(), 0);
        Click(window, IDCANCEL);
        bWalked = true;
    });
    QCOMPARE(dlg.DoModal(), IDCANCEL);
    QVERIFY(bWalked);
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
}

QTEST_MAIN(ArchetypeChooserTest)
#include "archetype_chooser_test.moc"
