// A test robot for the real desktop program. Preloaded into it (LD_PRELOAD), it works the program's
// windows from inside as a person would and writes down what it saw, so that a test can run the
// shipped program itself in a child process under real limits. It changes nothing of the program's
// own set-up (signals, limits, files): whatever the program does about those, it does alone.
//
// FOLKRIN_ROBOT holds the steps, separated by ';'. Each names the window it works on and waits until
// that window is the one on top (the innermost modal window, else the main window):
//   main:... / sheet:...   the main window / the Edit sheet, with one of
//       click:ID           clicks the button with that control id
//       type:ID:TEXT       selects the whole text of the field ID and types TEXT over it, key by key
//       text:ID            writes "text ID: TEXT" (a label's or a field's text)
//       title              writes "title: TITLE"
//       close              closes the window, as its close box does
//   box:ANSWER             writes "box: TEXT" and answers the message box with ok, yes, no or cancel
// FOLKRIN_ROBOT_REPORT names the file the lines go to (UTF-8, one per line). A step that cannot be
// done writes "robot: ..." and ends the program with status 97.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <unistd.h>

namespace {

std::deque<QString> g_steps;
std::FILE* g_report = nullptr;

void Write(const QString& line) {
    if (!g_report) return;
    std::fputs(line.toUtf8().constData(), g_report);
    std::fputc('\n', g_report);
    std::fflush(g_report);
}

[[noreturn]] void GiveUp(const QString& why) {
    Write(QStringLiteral("robot: ") + why);
    std::fflush(nullptr);
    ::_exit(97);
}

// The innermost modal window, else the program's one window that is not modal (the main window).
QWidget* Top() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)) return w;
    return nullptr;
}

QWidget* ControlOf(QWidget* window, const QString& id) {
    const QString name = QStringLiteral("ctl") + id;
    // A sheet's pages repeat each other's ids: the page on show comes first.
    for (QWidget* w : window->findChildren<QWidget*>(name))
        if (w->isVisible()) return w;
    return window->findChild<QWidget*>(name);
}

QString TextOf(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* multi = qobject_cast<QPlainTextEdit*>(control)) return multi->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    return QString();
}

// Windows whose end the robot brought about (answered, closed, left with OK or Cancel): they may
// still be on top for a moment, but no later step is for them.
QList<QPointer<QWidget>> g_finished;

QString KindOf(QWidget* window) {
    if (qobject_cast<QMessageBox*>(window)) return QStringLiteral("box");
    if (window->objectName() == u"sheet") return QStringLiteral("sheet");
    if (window->objectName() == u"dlg102") return QStringLiteral("main");
    return window->objectName();
}

void Answer(QMessageBox* box, const QString& answer) {
    QMessageBox::StandardButton which = QMessageBox::NoButton;
    if (answer == u"ok") which = QMessageBox::Ok;
    if (answer == u"yes") which = QMessageBox::Yes;
    if (answer == u"no") which = QMessageBox::No;
    if (answer == u"cancel") which = QMessageBox::Cancel;
    QAbstractButton* button = box->button(which);
    if (!button) GiveUp(QStringLiteral("the message box \"%1\" has no %2 button").arg(box->text(), answer));
    Write(QStringLiteral("box: ") + box->text());
    g_finished.append(box);
    button->click();
}

void Do(QWidget* top, const QString& verb, const QString& arg) {
    if (verb == u"click") {
        auto* button = qobject_cast<QAbstractButton*>(ControlOf(top, arg));
        if (!button) GiveUp(QStringLiteral("no button %1 in \"%2\"").arg(arg, top->windowTitle()));
        if (!button->isEnabled()) GiveUp(QStringLiteral("the button %1 is disabled").arg(arg));
        // OK and Cancel end a sheet.
        if (KindOf(top) == u"sheet" && (arg == u"1" || arg == u"2")) g_finished.append(top);
        button->click();
    } else if (verb == u"type") {
        const QString id = arg.section(u':', 0, 0);
        auto* edit = qobject_cast<QLineEdit*>(ControlOf(top, id));
        if (!edit) GiveUp(QStringLiteral("no field %1 in \"%2\"").arg(id, top->windowTitle()));
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, arg.section(u':', 1));
    } else if (verb == u"title") {
        Write(QStringLiteral("title: ") + top->windowTitle());
    } else if (verb == u"text") {
        QWidget* control = ControlOf(top, arg);
        if (!control) GiveUp(QStringLiteral("no control %1 in \"%2\"").arg(arg, top->windowTitle()));
        Write(QStringLiteral("text %1: %2").arg(arg, TextOf(control)));
    } else if (verb == u"close") {
        g_finished.append(top);
        top->close();
    } else {
        GiveUp(QStringLiteral("unknown step \"%1\"").arg(verb));
    }
}

void Schedule();

// Does the next step once its window is on top, then looks again. A step that opens a modal window
// returns only once that window has ended; the steps for the new window are done meanwhile, from
// inside its own run.
void Run() {
    if (g_steps.empty()) return;
    QWidget* top = Top();
    if (!top || g_finished.contains(top)) return;
    const QString step = g_steps.front();
    const QString kind = step.section(u':', 0, 0);
    if (KindOf(top) != kind) return;  // the next window change looks again
    g_steps.pop_front();
    Schedule();
    if (kind == u"box")
        Answer(static_cast<QMessageBox*>(top), step.section(u':', 1));
    else
        Do(top, step.section(u':', 1, 1), step.section(u':', 2));
}

void Schedule() {
    QTimer::singleShot(0, qApp, [] { Run(); });
}

class ShowWatcher : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // Each window that comes or goes may be the one the next step waits for.
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && object->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(object);
            if (widget->isWindow() && !(widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip))
                Schedule();
        }
        return false;
    }
};

void Start() {
    const char* steps = std::getenv("FOLKRIN_ROBOT");
    if (!steps || !*steps) return;
    if (const char* report = std::getenv("FOLKRIN_ROBOT_REPORT"); report && *report) g_report = std::fopen(report, "a");
    for (const QString& step : QString::fromUtf8(steps).split(u';', Qt::SkipEmptyParts))
        g_steps.push_back(step.trimmed());
    qApp->installEventFilter(new ShowWatcher);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Start)
