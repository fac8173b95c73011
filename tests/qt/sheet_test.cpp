// The Edit sheet on the real widgets: the Statistics cascade seen on the Combat tab, spin arrows and
// arrow keys, leaving a field, the Race list, the Magic fields, the Apply button, and texts in the
// records' code page with their line breaks.
#include <QMenu>
#include <QWindow>
#include <QtTest>
#include <functional>

#include "app/main_dlg.h"
#include "platform/ui/propsheet.h"
#include "qt_support.h"

using namespace qt_support;
using folkrin_qt::SheetWindow;
using folkrin_qt::TopWindow;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

// The main window runs; Edit (on a character loaded from startPath) or New (without one) opens the
// sheet, whose step runs on it; then `after` sees the main window and the record; the window closes
// without saving.
void RunSheet(FrontEnd& front, const CString& startPath, const std::function<void(SheetWindow*)>& sheetStep,
              const std::function<void(TopWindow*, const CNPC*)>& after) {
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    CNPCMainDlg* pDlg = nullptr;
    bool bSheetRan = false;
    desktop.QueueModalStep([&](TopWindow* main) {
        desktop.QueueModalStep([&](TopWindow* window) {
            auto* sheet = qobject_cast<SheetWindow*>(window);
            QVERIFY(sheet);
            bSheetRan = true;
            sheetStep(sheet);
        });
        Click(main, startPath.empty() ? IDC_NEW : IDC_EDIT);
        if (after) after(main, pDlg->GetNPC());
        desktop.QueueMessageBoxAnswer(IDNO);
        main->close();
    });
    CNPCMainDlg dlg(CPath::FromSystem(startPath), nullptr);
    pDlg = &dlg;
    dlg.DoModal();
    QVERIFY(bSheetRan);
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
}

// The platform's control of a widget, or null.
HWND HandleOf(QWidget* widget) {
    auto* view = dynamic_cast<folkrin_qt::ControlView*>(widget);
    return view ? view->Handle() : nullptr;
}

// The page the platform's sheet has active.
int ActiveIndex(SheetWindow* sheet) {
    auto* object = dynamic_cast<CPropertySheet*>(sheet->Handle() ? sheet->Handle()->Object() : nullptr);
    return object ? object->GetActiveIndex() : -1;
}

// The first tab stop of the shown page: where Tab from the tab strip goes.
QWidget* FirstTabStop(SheetWindow* sheet) {
    QTabBar* tabs = sheet->Tabs()->tabBar();
    if (!Focus(tabs)) return nullptr;
    QTest::keyClick(tabs, Qt::Key_Tab);
    return QApplication::focusWidget();
}

// The keys that go to the next and the previous page, as the desktop delivers them.
struct PageKey {
    const char* pszName;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int nStep;
};
const PageKey kPageKeys[] = {
    {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 1},
    {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
    {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, 1},
    {"Ctrl+PageUp", Qt::Key_PageUp, Qt::ControlModifier, -1},
};

folkrin_qt::SpinView* Spin(QWidget* sheet, int id) { return Control<folkrin_qt::SpinView>(sheet, id); }

bool IsEnabled(QWidget* sheet, int id) {
    QWidget* widget = Control<QWidget>(sheet, id);
    return widget && widget->isEnabled();
}

}  // namespace

class SheetTest : public QObject {
    Q_OBJECT
private slots:
    void quicknessTypedShowsReactionAndCombatPool();
    void arrowsAndArrowKeysStepTheValue();
    void leavingAFieldPutsItsValueBack();
    void pickingARaceFillsTheTabs();
    void usesMagicEnablesTheMagicFields();
    void applyFollowsTheChangedPages();
    void textsKeepTheCodePageAndLineBreaks();
    void enterAndEscapeAreTheSheetsButtons();
    void sheetOpensWhereItWasClosed();
    void undoAndPasteReachTheControl();
    void tabMovesInTemplateOrder();
    void applyHandsTheFocusToOk();
    void readOnlyFieldsLookReadOnly();
    void aLongNameShowsItsStart();
    void tabGoesFromTheTabsIntoThePageThenToTheButtons();
    void ctrlTabFromAFieldGivesTheNewPageTheFocus();
    void pageKeysSwitchPagesFromAnywhereInTheSheet();
    void altAAppliesBeforeTheNextKey();
};

void SheetTest::quicknessTypedShowsReactionAndCombatPool() {
    FrontEnd front;
    RunSheet(
        front, CString(),
        [](SheetWindow* sheet) {
            ClickTab(sheet, 2);
            QCOMPARE(sheet->Tabs()->currentIndex(), 2);
            QCOMPARE(Text(sheet, 1001), Q("3"));
            TypeOver(Control<QLineEdit>(sheet, 1001), Q("5"));
            QCOMPARE(Text(sheet, 1001), Q("5"));
            QCOMPARE(Text(sheet, 1014), Q("5"));  // modified Quickness follows by the same step
            QCOMPARE(Text(sheet, 1029), Q("4"));  // natural Reaction (5 + 3) / 2
            QCOMPARE(Text(sheet, 1030), Q("4"));  // modified Reaction follows it
            ClickTab(sheet, 9);
            QCOMPARE(Text(sheet, 1049), Q("5"));  // natural Combat pool (5 + 3 + 3) / 2
            Click(sheet, IDOK);
        },
        [](TopWindow*, const CNPC* npc) {
            QVERIFY(npc);
            QCOMPARE(npc->GetStat(statQuickness, valNatural), SHORT(5));
            QCOMPARE(npc->GetStat(statQuickness, valModified), SHORT(5));
            QCOMPARE(npc->GetStat(statReaction, valModified), SHORT(4));
        });
}

void SheetTest::arrowsAndArrowKeysStepTheValue() {
    FrontEnd front;
    RunSheet(
        front, CString(),
        [](SheetWindow* sheet) {
            ClickTab(sheet, 2);
            folkrin_qt::SpinView* quickness = Spin(sheet, 1007);
            QVERIFY(quickness);
            // The arrows stand at the right edge of their field, as tall as it.
            auto* field = Control<QLineEdit>(sheet, 1001);
            QCOMPARE(quickness->geometry().left(), field->geometry().right() + 1);
            QCOMPARE(quickness->geometry().top(), field->geometry().top());
            QCOMPARE(quickness->height(), field->height());

            QTest::mouseClick(quickness->UpButton(), Qt::LeftButton);
            QCOMPARE(Text(sheet, 1001), Q("4"));
            QCOMPARE(Text(sheet, 1014), Q("4"));
            QVERIFY(Focus(field));
            QTest::keyClick(field, Qt::Key_Up);
            QCOMPARE(Text(sheet, 1001), Q("5"));
            QTest::keyClick(field, Qt::Key_Down);
            QTest::keyClick(field, Qt::Key_Down);
            QCOMPARE(Text(sheet, 1001), Q("3"));

            // Essence steps by a hundredth and is shown with two decimals.
            QTest::mouseClick(Spin(sheet, 1041)->UpButton(), Qt::LeftButton);
            QCOMPARE(Text(sheet, 1024), Q("6.01"));
            QTest::mouseClick(Spin(sheet, 1041)->DownButton(), Qt::LeftButton);
            QTest::mouseClick(Spin(sheet, 1041)->DownButton(), Qt::LeftButton);
            QCOMPARE(Text(sheet, 1024), Q("5.99"));
            Click(sheet, IDOK);
        },
        [](TopWindow*, const CNPC* npc) { QCOMPARE(npc->GetStat(statEssence, valNatural), SHORT(599)); });
}

void SheetTest::leavingAFieldPutsItsValueBack() {
    FrontEnd front;
    RunSheet(
        front, CString(),
        [](SheetWindow* sheet) {
            ClickTab(sheet, 2);
            auto* body = Control<QLineEdit>(sheet, 1000);
            // 57 is out of 1 to 50: the 5 typed before stays, the caret after it.
            TypeOver(body, Q("57"));
            QCOMPARE(body->text(), Q("5"));
            QCOMPARE(body->cursorPosition(), 1);
            // A letter is refused.
            QTest::keyClicks(body, Q("x"));
            QCOMPARE(body->text(), Q("5"));
            // Emptied, the field stays empty while it has the focus and gets 5 back when left.
            TypeOver(body, QString());
            QCOMPARE(body->text(), QString());
            QVERIFY(Focus(Control<QLineEdit>(sheet, 1001)));
            QCOMPARE(body->text(), Q("5"));

            // The Combat tab: Physical 10 with Overflow 4, then Physical 9 and leaving it clears
            // the Overflow.
            ClickTab(sheet, 9);
            TypeOver(Control<QLineEdit>(sheet, 1064), Q("10"));
            TypeOver(Control<QLineEdit>(sheet, 1066), Q("4"));
            QVERIFY(Focus(Control<QLineEdit>(sheet, 1064)));
            QCOMPARE(Text(sheet, 1066), Q("4"));
            TypeOver(Control<QLineEdit>(sheet, 1064), Q("9"));
            QCOMPARE(Text(sheet, 1066), Q("4"));
            QVERIFY(Focus(Control<QLineEdit>(sheet, 1062)));
            QCOMPARE(Text(sheet, 1066), Q("0"));
            Click(sheet, IDCANCEL);
        },
        nullptr);
}

void SheetTest::pickingARaceFillsTheTabs() {
    FrontEnd front;
    RunSheet(
        front, CString(),
        [](SheetWindow* sheet) {
            ClickTab(sheet, 1);
            auto* combo = Control<folkrin_qt::ComboView>(sheet, 1036);
            QVERIFY(combo);
            QStringList items;
            for (int i = 0; i < combo->List()->count(); ++i) items << combo->List()->item(i)->text();
            QCOMPARE(items, QStringList({Q("Dwarf"), Q("Elf"), Q("Human"), Q("Ork"), Q("Troll")}));
            QCOMPARE(combo->EditField()->text(), Q("Human"));
            QCOMPARE(combo->List()->currentRow(), 2);

            QListWidget* list = combo->List();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(list->item(4)).center());
            QCOMPARE(combo->EditField()->text(), Q("Troll"));
            QVERIFY(Text(sheet, 1031).contains(Q("+1 Reach")));
            QVERIFY(Text(sheet, 1031).contains(u'\n'));
            QCOMPARE(Text(sheet, 1033), Q("2"));
            QCOMPARE(Text(sheet, 1034), Q("1"));
            ClickTab(sheet, 2);
            QCOMPARE(Text(sheet, 1000), Q("8"));  // the Troll's natural Body, written at once

            // Typing in the race field after a pick resets the race's values.
            ClickTab(sheet, 1);
            QVERIFY(Focus(combo->EditField()));
            combo->EditField()->end(false);
            QTest::keyClicks(combo->EditField(), Q("x"));
            QCOMPARE(combo->EditField()->text(), Q("Trollx"));
            QCOMPARE(list->currentRow(), -1);
            QCOMPARE(Text(sheet, 1033), Q("3"));
            QCOMPARE(Text(sheet, 1034), Q("0"));
            QCOMPARE(Text(sheet, 1031), QString());
            Click(sheet, IDOK);
        },
        [](TopWindow*, const CNPC* npc) {
            QCOMPARE(QString::fromStdString(npc->GetRace()), Q("Trollx"));
            QCOMPARE(npc->GetStat(statBody, valNatural), SHORT(8));
        });
}

void SheetTest::usesMagicEnablesTheMagicFields() {
    FrontEnd front;
    RunSheet(
        front, CString(),
        [](SheetWindow* sheet) {
            ClickTab(sheet, 2);
            QVERIFY(!IsEnabled(sheet, 1026) && !IsEnabled(sheet, 1027));
            Click(sheet, 1053);
            QVERIFY(Control<QCheckBox>(sheet, 1053)->isChecked());
            QVERIFY(IsEnabled(sheet, 1026) && IsEnabled(sheet, 1027));
            QVERIFY(IsEnabled(sheet, 1028));
            QVERIFY(Control<QLineEdit>(sheet, 1028)->isReadOnly());  // natural Magic is shown, never typed
            ClickTab(sheet, 9);
            QVERIFY(IsEnabled(sheet, 1051) && IsEnabled(sheet, 1052));
            TypeOver(Control<QLineEdit>(sheet, 1051), Q("4"));
            ClickTab(sheet, 2);
            Click(sheet, 1053);
            QVERIFY(!Control<QCheckBox>(sheet, 1053)->isChecked());
            QVERIFY(!IsEnabled(sheet, 1026));
            ClickTab(sheet, 9);
            QVERIFY(!IsEnabled(sheet, 1051) && !IsEnabled(sheet, 1052));
            QCOMPARE(Text(sheet, 1051), Q("0"));
            Click(sheet, IDCANCEL);
        },
        nullptr);
}

void SheetTest::applyFollowsTheChangedPages() {
    FrontEnd front;
    RunSheet(
        front, CString(),
        [](SheetWindow* sheet) {
            QPushButton* apply = sheet->Button(ID_APPLY_NOW);
            QVERIFY(apply);
            QVERIFY(apply->isEnabled());  // the Description page counts as changed once it is filled
            QTest::mouseClick(apply, Qt::LeftButton);
            QVERIFY(!apply->isEnabled());
            ClickTab(sheet, 3);
            QVERIFY(!apply->isEnabled());  // opening a list tab changes nothing
            auto* skills = Control<QPlainTextEdit>(sheet, IDC_SKILLS);
            QVERIFY(Focus(skills));
            QTest::keyClicks(skills, Q("Pistols 4"));
            QVERIFY(apply->isEnabled());
            Click(sheet, IDCANCEL);
        },
        [](TopWindow* main, const CNPC* npc) {
            // Cancel wrote nothing more, but the Apply before it counts.
            QCOMPARE(QString::fromStdString(npc->GetSkills()), QString());
            QCOMPARE(main->windowTitle(), Q("Duskwire NPC"));
        });
}

void SheetTest::textsKeepTheCodePageAndLineBreaks() {
    FrontEnd front;
    const CString path = front.Path(Q("Zoe.npc"));
    {
        CNPC npc;
        npc.SetStreetName("Zoe");
        npc.SetSkills("Pistols 4\r\n\r\nStealth 3  \r\n");
        npc.SetGear("Rope\rKnife");  // a lone CR, as an old file may hold
        SaveNpcFile(CPath::FromUtf8(path), npc);
    }
    RunSheet(
        front, path,
        [](SheetWindow* sheet) {
            auto* street = Control<QLineEdit>(sheet, IDC_STREETNAME_EDIT);
            TypeOver(street, Q("Zoë €"));
            QCOMPARE(street->text(), Q("Zoë €"));
            QCOMPARE(sheet->windowTitle(), Q("Zoë €"));
            // A character the code page cannot hold is refused where it is typed.
            TypeKeys(street, Q("Ω"));
            QCOMPARE(street->text(), Q("Zoë €"));
            QCOMPARE(sheet->windowTitle(), Q("Zoë €"));

            auto* description = Control<QPlainTextEdit>(sheet, IDC_DESCRIPTION);
            QVERIFY(Focus(description));
            description->selectAll();
            QTest::keyClicks(description, Q("Line 1"));
            QTest::keyClick(description, Qt::Key_Return);  // a line break, not the OK button
            QTest::keyClicks(description, Q("Line 2"));
            QCOMPARE(description->toPlainText(), Q("Line 1\nLine 2"));
            QVERIFY(sheet->isVisible());

            ClickTab(sheet, 3);
            auto* skills = Control<QPlainTextEdit>(sheet, IDC_SKILLS);
            QCOMPARE(skills->toPlainText(), Q("Pistols 4\n\nStealth 3  \n"));
            QVERIFY(Focus(skills));
            skills->moveCursor(QTextCursor::End);
            QTest::keyClicks(skills, Q("Climbing 2"));

            ClickTab(sheet, 6);
            auto* gear = Control<QPlainTextEdit>(sheet, IDC_GEAR);
            QCOMPARE(gear->toPlainText(), Q("Rope\nKnife"));
            QVERIFY(Focus(gear));
            gear->moveCursor(QTextCursor::End);
            QTest::keyClicks(gear, Q("s"));
            Click(sheet, IDOK);
        },
        [](TopWindow* main, const CNPC* npc) {
            QCOMPARE(npc->GetStreetName(), CString("Zo\xEB \x80"));
            QCOMPARE(npc->GetDescription(), CString("Line 1\r\nLine 2"));
            QCOMPARE(npc->GetSkills(), CString("Pistols 4\r\n\r\nStealth 3  \r\nClimbing 2"));
            QCOMPARE(npc->GetGear(), CString("Rope\rKnifes"));  // the untouched break keeps its byte
            QCOMPARE(Text(main, IDC_STREETNAME), Q("Zoë €"));
        });
}

void SheetTest::enterAndEscapeAreTheSheetsButtons() {
    FrontEnd front;
    // Enter in a name field is the default button, OK: the typed name is written.
    RunSheet(
        front, CString(),
        [](SheetWindow* sheet) {
            auto* street = Control<QLineEdit>(sheet, IDC_STREETNAME_EDIT);
            TypeOver(street, Q("Jinx [*]"));
            QCOMPARE(sheet->windowHandle()->title(), Q("Jinx [*]"));
            QTest::keyClick(street, Qt::Key_Return);
            QVERIFY(sheet->Handle() == nullptr || sheet->Handle()->IsModalEnded());
        },
        [](TopWindow* main, const CNPC* npc) {
            QCOMPARE(QString::fromStdString(npc->GetStreetName()), Q("Jinx [*]"));
            QCOMPARE(Text(main, IDC_STREETNAME), Q("Jinx [*]"));
        });
    // Escape is Cancel: nothing is written.
    RunSheet(
        front, CString(),
        [](SheetWindow* sheet) {
            auto* street = Control<QLineEdit>(sheet, IDC_STREETNAME_EDIT);
            TypeOver(street, Q("Lost"));
            QTest::keyClick(street, Qt::Key_Escape);
            QVERIFY(sheet->Handle() == nullptr || sheet->Handle()->IsModalEnded());
        },
        [](TopWindow*, const CNPC* npc) { QCOMPARE(QString::fromStdString(npc->GetStreetName()), Q("New")); });
}

void SheetTest::sheetOpensWhereItWasClosed() {
    FrontEnd front;
    RunSheet(
        front, CString(),
        [](SheetWindow* sheet) {
            sheet->move(321, 123);
            Click(sheet, IDOK);
        },
        nullptr);
    QPoint again;
    RunSheet(
        front, CString(),
        [&](SheetWindow* sheet) {
            again = sheet->frameGeometry().topLeft();
            Click(sheet, IDCANCEL);
        },
        nullptr);
    QCOMPARE(again, QPoint(321, 123));
}

void SheetTest::undoAndPasteReachTheControl() {
    FrontEnd front;
    RunSheet(
        front, CString(),
        [](SheetWindow* sheet) {
            auto* street = Control<QLineEdit>(sheet, IDC_STREETNAME_EDIT);
            QVERIFY(Focus(street));
            street->end(false);
            QTest::keyClicks(street, Q("ie"));
            QCOMPARE(sheet->windowTitle(), Q("Newie"));
            QTest::keyClick(street, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(street->text(), Q("New"));
            QCOMPARE(sheet->windowTitle(), Q("New"));
            // A paste into a digits-only field is taken whole (its leading digits count).
            ClickTab(sheet, 2);
            auto* body = Control<QLineEdit>(sheet, 1000);
            QVERIFY(Focus(body));
            body->selectAll();
            body->insert(Q("12ab"));
            QCOMPARE(body->text(), Q("12ab"));
            Click(sheet, IDOK);
        },
        [](TopWindow*, const CNPC* npc) {
            QCOMPARE(QString::fromStdString(npc->GetStreetName()), Q("New"));
            QCOMPARE(npc->GetStat(statBody, valNatural), SHORT(3));  // the spin never took "12ab"
        });
}

void SheetTest::tabMovesInTemplateOrder() {
    FrontEnd front;
    RunSheet(
        front, CString(),
        [](SheetWindow* sheet) {
            ClickTab(sheet, 2);
            // Natural Body, then modified Body, then natural Quickness: the order of the template.
            QVERIFY(Focus(Control<QLineEdit>(sheet, 1000)));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), Control<QWidget>(sheet, 1012));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), Control<QWidget>(sheet, 1001));
            // The race field, then the other race notes: the race notes are not a tab stop.
            ClickTab(sheet, 1);
            auto* combo = Control<folkrin_qt::ComboView>(sheet, 1036);
            QVERIFY(Focus(combo->EditField()));
            QTest::keyClick(combo->EditField(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), Control<QWidget>(sheet, 1032));
            Click(sheet, IDCANCEL);
        },
        nullptr);
}

void SheetTest::applyHandsTheFocusToOk() {
    FrontEnd front;
    RunSheet(
        front, CString(),
        [](SheetWindow* sheet) {
            ClickTab(sheet, 9);
            QPushButton* apply = sheet->Button(ID_APPLY_NOW);
            folkrin_qt::PushButtonView* ok = sheet->Button(IDOK);
            QVERIFY(apply && ok);
            QVERIFY(apply->isEnabled());
            const QString pool = Text(sheet, 1050);
            QVERIFY(Focus(apply));
            QTest::mouseClick(apply, Qt::LeftButton);
            QVERIFY(!apply->isEnabled());
            // The focus goes to OK, in the widgets and in the platform alike, not into a pool field.
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ok));
            QCOMPARE(sheet->Handle()->Focus(), ok->Handle());
            QTest::keyClicks(QApplication::focusWidget(), Q("7"));
            QCOMPARE(Text(sheet, 1050), pool);  // the modified Combat pool is untouched
            Click(sheet, IDCANCEL);
        },
        nullptr);
}

void SheetTest::readOnlyFieldsLookReadOnly() {
    FrontEnd front;
    RunSheet(
        front, CString(),
        [](SheetWindow* sheet) {
            const auto looksReadOnly = [](QWidget* widget) {
                return widget->palette().color(QPalette::Active, QPalette::Base) ==
                    widget->palette().color(QPalette::Active, QPalette::Window);
            };
            ClickTab(sheet, 2);
            auto* quickness = Control<QLineEdit>(sheet, 1001);
            auto* reaction = Control<QLineEdit>(sheet, 1029);
            auto* essence = Control<QLineEdit>(sheet, 1024);
            QVERIFY(quickness && reaction && essence);
            QVERIFY(reaction->isReadOnly() && essence->isReadOnly());
            QVERIFY(looksReadOnly(reaction));
            QVERIFY(looksReadOnly(essence));
            QVERIFY(!looksReadOnly(quickness));
            ClickTab(sheet, 1);
            auto* notes = Control<QPlainTextEdit>(sheet, 1031);
            auto* other = Control<QPlainTextEdit>(sheet, 1032);
            QVERIFY(notes && other);
            QVERIFY(looksReadOnly(notes));
            QVERIFY(!looksReadOnly(other));
            Click(sheet, IDCANCEL);
        },
        nullptr);
}

void SheetTest::aLongNameShowsItsStart() {
    FrontEnd front;
    const CString path = front.Path(Q("Long.npc"));
    const CString longName = "Alexandra Montgomery-Fitzwilliam of the Seventh Ward, called the Quiet One";
    WriteNPC(path, "Quiet", longName);
    RunSheet(
        front, path,
        [&](SheetWindow* sheet) {
            auto* name = Control<QLineEdit>(sheet, IDC_REALNAME);
            QVERIFY(name);
            QCOMPARE(name->text(), QString::fromStdString(longName));
            QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) > name->width());
            // The sheet opens on the first characters of the field, not scrolled to its end.
            QCOMPARE(name->cursorPosition(), 0);
            QVERIFY(!name->hasFocus());
            Click(sheet, IDCANCEL);
        },
        nullptr);
}

void SheetTest::tabGoesFromTheTabsIntoThePageThenToTheButtons() {
    FrontEnd front;
    RunSheet(
        front, CString(),
        [](SheetWindow* sheet) {
            for (int tab : {0, 2}) {
                ClickTab(sheet, tab);
                QTabBar* tabs = sheet->Tabs()->tabBar();
                QVERIFY(Focus(tabs));
                QTest::keyClick(tabs, Qt::Key_Tab);
                // The first field of the page's template, not OK.
                QWidget* first = QApplication::focusWidget();
                QVERIFY(first != nullptr);
                QVERIFY(sheet->PageSurface(tab)->isAncestorOf(first));
                if (tab == 0) QCOMPARE(first, Control<QWidget>(sheet, 1040));  // Real Name
                if (tab == 2) QCOMPARE(first, Control<QWidget>(sheet, 1000));
                // Back from OK lands in the page, not on the tabs.
                QWidget* ok = sheet->Button(IDOK);
                QVERIFY(Focus(ok));
                QTest::keyClick(ok, Qt::Key_Backtab);
                QVERIFY(sheet->PageSurface(tab)->isAncestorOf(QApplication::focusWidget()));
            }
            Click(sheet, IDCANCEL);
        },
        nullptr);
}

void SheetTest::ctrlTabFromAFieldGivesTheNewPageTheFocus() {
    FrontEnd front;
    RunSheet(
        front, CString(),
        [](SheetWindow* sheet) {
            ClickTab(sheet, 1);
            QWidget* start = FirstTabStop(sheet);
            QVERIFY(start && sheet->PageSurface(1)->isAncestorOf(start));
            // Forward: the first field of the Statistics page has the focus, for the widgets and for
            // the platform, with its text selected for typing over.
            QTest::keyClick(start, Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(sheet->Tabs()->currentIndex(), 2);
            auto* body = Control<QLineEdit>(sheet, 1000);
            QVERIFY(body && body->isVisible());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(body));
            QCOMPARE(sheet->Handle()->Focus(), HandleOf(body));
            QTest::keyClicks(QApplication::focusWidget(), Q("4"));
            QCOMPARE(Text(sheet, 1000), Q("4"));
            // Backward twice: the first field of the Description page, Real Name.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(sheet->Tabs()->currentIndex(), 1);
            QVERIFY(sheet->PageSurface(1)->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(sheet->Tabs()->currentIndex(), 0);
            QWidget* realName = Control<QWidget>(sheet, 1040);
            QCOMPARE(QApplication::focusWidget(), realName);
            QCOMPARE(sheet->Handle()->Focus(), HandleOf(realName));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QTest::keyClicks(QApplication::focusWidget(), Q("Q"));
            QCOMPARE(Text(sheet, 1040), Q(" Q"));
            Click(sheet, IDOK);
        },
        [](TopWindow*, const CNPC* npc) {
            QCOMPARE(npc->GetStat(statBody, valNatural), SHORT(4));
            QCOMPARE(QString::fromStdString(npc->GetRealName()), Q(" Q"));
        });
}

void SheetTest::pageKeysSwitchPagesFromAnywhereInTheSheet() {
    FrontEnd front;
    RunSheet(
        front, CString(),
        [](SheetWindow* sheet) {
            const int nPages = sheet->Tabs()->count();
            QVERIFY(nPages > 2);
            ClickTab(sheet, 2);
            TypeOver(Control<QLineEdit>(sheet, 1001), Q("5"));  // Apply is enabled, and can have the focus
            QPushButton* apply = sheet->Button(ID_APPLY_NOW);
            QVERIFY(apply && apply->isEnabled());
            const std::vector<QWidget*> buttons{sheet->Button(IDOK), sheet->Button(IDCANCEL), apply};
            for (const PageKey& k : kPageKeys) {
                // On a button, and on the tab strip, the page changes and the focus stays where it is.
                std::vector<QWidget*> places = buttons;
                places.push_back(sheet->Tabs()->tabBar());
                for (QWidget* place : places) {
                    const int before = sheet->Tabs()->currentIndex();
                    QVERIFY(Focus(place));
                    QTest::keyClick(place, k.key, k.modifiers);
                    QVERIFY2(sheet->Tabs()->currentIndex() == (before + k.nStep + nPages) % nPages, k.pszName);
                    QVERIFY2(QApplication::focusWidget() == place, k.pszName);
                    QCOMPARE(ActiveIndex(sheet), sheet->Tabs()->currentIndex());
                    if (HWND hwnd = HandleOf(place)) QCOMPARE(sheet->Handle()->Focus(), hwnd);
                }
                // In a field, the page changes and the new page's first tab stop has the focus.
                QWidget* field = FirstTabStop(sheet);
                QVERIFY(field);
                const int before = sheet->Tabs()->currentIndex();
                QTest::keyClick(field, k.key, k.modifiers);
                const int after = sheet->Tabs()->currentIndex();
                QVERIFY2(after == (before + k.nStep + nPages) % nPages, k.pszName);
                QWidget* focus = QApplication::focusWidget();
                QVERIFY2(focus && focus->isVisible() && sheet->PageSurface(after)->isAncestorOf(focus), k.pszName);
                QCOMPARE(focus, FirstTabStop(sheet));
            }
            // From the first page back to the last one.
            ClickTab(sheet, 0);
            QVERIFY(Focus(sheet->Button(IDOK)));
            QTest::keyClick(sheet->Button(IDOK), Qt::Key_PageUp, Qt::ControlModifier);
            QCOMPARE(sheet->Tabs()->currentIndex(), nPages - 1);
            Click(sheet, IDCANCEL);
        },
        nullptr);
}

void SheetTest::altAAppliesBeforeTheNextKey() {
    FrontEnd front;
    RunSheet(
        front, CString(),
        [](SheetWindow* sheet) {
            QPushButton* apply = sheet->Button(ID_APPLY_NOW);
            folkrin_qt::PushButtonView* ok = sheet->Button(IDOK);
            QVERIFY(apply && ok);
            auto* realName = Control<QLineEdit>(sheet, 1040);
            TypeOver(realName, Q("Ann"));
            QVERIFY(apply->isEnabled());
            // A key typed at once after Alt+A, before anything else could happen, comes after the
            // apply: it goes where a click on Apply leaves the focus, not into the field applied.
            QTest::keyClick(realName, Qt::Key_A, Qt::AltModifier);
            QTest::keyClicks(realName, Q("e"));
            QTRY_VERIFY(!apply->isEnabled());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ok));
            QCOMPARE(sheet->Handle()->Focus(), ok->Handle());
            QCOMPARE(Text(sheet, 1040), Q("Ann"));
            QVERIFY(!apply->isEnabled());
            Click(sheet, IDCANCEL);
        },
        [](TopWindow*, const CNPC* npc) { QCOMPARE(QString::fromStdString(npc->GetRealName()), Q("Ann")); });
}

QTEST_MAIN(SheetTest)
#include "sheet_test.moc"
