// The shipped desktop program itself, run offscreen in a child process and worked by the test robot
// (robot/robot.cpp): under a file-size limit, a write that goes past the limit fails like any other
// failed write (the child is the real program, so whatever it does about the limit it does alone);
// a text holding a NUL byte goes back into its file whole when nobody edited it.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/regsettings.h"
#include "model/npc.h"
#include "model/npc_file.h"
#include "../support/npc_files.h"

namespace {

constexpr rlim_t kFileSizeLimit = 10000;

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A character whose file is about twice the limit.
void WriteLargeNPC(const QString& path) {
    CNPC npc;
    npc.SetStreetName("Razor");
    npc.SetDescription(CString(2 * kFileSizeLimit, 'x'));
    SaveNpcFile(CPath::FromSystem(QFile::encodeName(path).toStdString()), npc);
}

struct Run {
    int exitCode = -1;
    bool crashed = false;
    QString report;
};

// Starts the program on the file under the limit, with the robot doing the steps; waits for its end.
Run RunProgram(const QTemporaryDir& dir, const QStringList& args, const QString& steps, bool bLimited = true) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FOLKRIN_ROBOT_LIBRARY));
    env.insert(QStringLiteral("FOLKRIN_ROBOT"), steps);
    const QString report = dir.filePath(QStringLiteral("robot.txt"));
    env.insert(QStringLiteral("FOLKRIN_ROBOT_REPORT"), report);
    env.insert(QStringLiteral("FOLKRIN_REGISTRY"), dir.filePath(QStringLiteral("registry.reg")));
    program.setProcessEnvironment(env);
    if (bLimited) {
        program.setChildProcessModifier([] {
            const rlimit limit{kFileSizeLimit, kFileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(FOLKRIN_PROGRAM), args);
    Run run;
    if (!program.waitForStarted() || !program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        run.report = QStringLiteral("the program did not start or did not end");
        return run;
    }
    run.crashed = program.exitStatus() == QProcess::CrashExit;
    run.exitCode = run.crashed ? -1 : program.exitCode();
    run.report = QString::fromUtf8(Bytes(report));
    return run;
}

// The files of the folder other than the robot's report and the settings' lock file.
QStringList FilesIn(const QTemporaryDir& dir) {
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(QStringLiteral("robot.txt"));
    names.removeAll(QStringLiteral("registry.reg.lock"));
    return names;
}

}  // namespace

class ProgramFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void saveBeyondTheLimitShowsTheErrorAndKeepsTheCharacter();
    void settingsBeyondTheLimitAtCloseAreDroppedQuietly();
    void textsWithANulByteSurviveEditOkAndSave();
    void aSaveEndedBySigtermOrSighupLeavesTheFileAndNoTemporaryFile();
};

void ProgramFaultsTest::saveBeyondTheLimitShowsTheErrorAndKeepsTheCharacter() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.npc"));
    WriteLargeNPC(path);
    const QByteArray before = Bytes(path);
    QVERIFY(before.size() > qsizetype(kFileSizeLimit));

    // Edit the street name, save (which fails), look at the window, then close without saving.
    const Run run = RunProgram(dir, {path},
                               QStringLiteral("main:click:1031; sheet:type:1041:Blade; sheet:click:1; main:click:1030; "
                                              "box:ok; main:title; main:text:1052; main:close; box:no"));
    QVERIFY2(!run.crashed, qPrintable(QStringLiteral("the program died; the robot saw:\n") + run.report));
    QVERIFY2(run.exitCode == 0,
             qPrintable(QStringLiteral("status %1; the robot saw:\n%2").arg(run.exitCode).arg(run.report)));
    const QStringList lines = run.report.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[0].startsWith(QStringLiteral("box: The disk is full or the file is too large while writing")),
             qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(QStringLiteral("t.npc")), qPrintable(lines[0]));
    // The window and the edited character stay, still marked as changed.
    QCOMPARE(lines[1], QStringLiteral("title: Duskwire NPC - t.npc *"));
    QCOMPARE(lines[2], QStringLiteral("text 1052: Blade"));
    QCOMPARE(lines[3], QStringLiteral("box: Do you want to save Blade"));
    QCOMPARE(Bytes(path), before);
    QCOMPARE(FilesIn(dir), QStringList({QStringLiteral("registry.reg"), QStringLiteral("t.npc")}));
}

void ProgramFaultsTest::settingsBeyondTheLimitAtCloseAreDroppedQuietly() {
    QTemporaryDir dir;
    qputenv("FOLKRIN_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("registry.reg"))));
    CRegSettings("Software\\Ostrevan\\Duskwire\\Folkrin", HKEY_CURRENT_USER)
        .WriteString("Notes", CString(kFileSizeLimit + 100, 'n').c_str());
    qunsetenv("FOLKRIN_REGISTRY");
    const QByteArray before = Bytes(dir.filePath(QStringLiteral("registry.reg")));
    QVERIFY(before.size() > qsizetype(kFileSizeLimit));

    const Run run = RunProgram(dir, {}, QStringLiteral("main:title; main:close"));
    QVERIFY2(!run.crashed, qPrintable(QStringLiteral("the program died; the robot saw:\n") + run.report));
    QVERIFY2(run.exitCode == 0,
             qPrintable(QStringLiteral("status %1; the robot saw:\n%2").arg(run.exitCode).arg(run.report)));
    QCOMPARE(run.report, QStringLiteral("title: Duskwire NPC\n"));
    QCOMPARE(Bytes(dir.filePath(QStringLiteral("registry.reg"))), before);
    QCOMPARE(FilesIn(dir), QStringList({QStringLiteral("registry.reg")}));
}

void ProgramFaultsTest::textsWithANulByteSurviveEditOkAndSave() {
    using namespace std::string_literals;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.npc"));
    CNPC npc;
    npc.SetStreetName("Zo\0e"s);
    npc.SetRealName("Jack\0Ryder"s);
    npc.SetGear("g\0h"s);
    SaveNpcFile(CPath::FromSystem(QFile::encodeName(path).toStdString()), npc);
    const QByteArray before = Bytes(path);

    const Run run = RunProgram(dir, {path},
                               QStringLiteral("main:text:1052; main:click:1031; sheet:click:1; main:title; "
                                              "main:click:1030; main:title; main:close"),
                               false);
    QVERIFY2(!run.crashed, qPrintable(QStringLiteral("the program died; the robot saw:\n") + run.report));
    QVERIFY2(run.exitCode == 0,
             qPrintable(QStringLiteral("status %1; the robot saw:\n%2").arg(run.exitCode).arg(run.report)));
    QCOMPARE(run.report, QStringLiteral("text 1052: Zo\ntitle: Duskwire NPC - t.npc *\ntitle: Duskwire NPC - t.npc\n"));
    QCOMPARE(Bytes(path), before);
}

// The program saves a loaded character and is held in the middle of that save (the preloaded
// shim holds its first fsync, the one of the temporary file); it is then sent the signal for real.
void ProgramFaultsTest::aSaveEndedBySigtermOrSighupLeavesTheFileAndNoTemporaryFile() {
    for (const int sig : {SIGTERM, SIGHUP}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.npc"));
        WriteNPC(QFile::encodeName(path).toStdString(), "Razor");
        const QByteArray before = Bytes(path);
        const QByteArray mark = QFile::encodeName(dir.filePath(QStringLiteral("held")));
        const QByteArray registry = QFile::encodeName(dir.filePath(QStringLiteral("registry.reg")));
        const QByteArray report = QFile::encodeName(dir.filePath(QStringLiteral("robot.txt")));
        const QByteArray file = QFile::encodeName(path);
        const pid_t pid = ::fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("LD_PRELOAD", FOLKRIN_ROBOT_LIBRARY " " FOLKRIN_PAUSE_LIBRARY, 1);
            ::setenv("FOLKRIN_ROBOT", "main:click:1030", 1);
            ::setenv("FOLKRIN_ROBOT_REPORT", report.constData(), 1);
            ::setenv("FOLKRIN_REGISTRY", registry.constData(), 1);
            ::setenv("FOLKRIN_PAUSE_AT_FSYNC", "1", 1);
            ::setenv("FOLKRIN_PAUSE_MARK", mark.constData(), 1);
            ::execl(FOLKRIN_PROGRAM, FOLKRIN_PROGRAM, file.constData(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        bool bHeld = false;
        for (int i = 0; i < 3000 && !bHeld; ++i) {
            bHeld = QFile::exists(QFile::decodeName(mark));
            if (!bHeld) QTest::qWait(10);
        }
        bool bTemporary = false;
        for (const QString& name : FilesIn(dir)) bTemporary = bTemporary || name.endsWith(QStringLiteral(".tmp"));
        ::kill(pid, bHeld ? sig : SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        QVERIFY2(bHeld, "the program never reached the save");
        QVERIFY(bTemporary);  // the save was under way
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == sig, qPrintable(QString::number(status)));
        QStringList left = FilesIn(dir);
        left.removeAll(QStringLiteral("held"));
        QCOMPARE(left, QStringList{QStringLiteral("t.npc")});
        QCOMPARE(Bytes(path), before);
    }
}

QTEST_GUILESS_MAIN(ProgramFaultsTest)
#include "program_faults_test.moc"
