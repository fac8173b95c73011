// The Library's reading without any widget: LibraryLoader reads a folder into batches of rows and
// looks for changes, and LibraryTableModel over the model it fills passes Qt's own model checks
// (QAbstractItemModelTester) through a reading, a filter, a sort, changes and a removal.
#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QtTest>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "library/library_model.h"
#include "qt/library/library_loader.h"
#include "qt/library/library_table_model.h"
#include "support/npc_files.h"

using folkrin_qt::LibraryLoader;
using folkrin_qt::LibraryRowBatch;
using folkrin_qt::LibraryTableModel;
using folkrin_qt::LibraryUpdates;

namespace {

// A temporary folder that is deleted with its files when the object goes. Each test that uses it
// declares it ahead of the loader, so the files outlast the loader.
class Folder {
public:
    // With no name this gives the folder itself. A name may hold slashes, as in "gang/viper.npc",
    // and need not exist yet.
    CString Path(const QString& name = QString()) const {
        return name.isEmpty() ? CString(m_dir.path().toStdString()) : CString(m_dir.filePath(name).toStdString());
    }
    // The missing parent folders are made first, since a name such as "sub1/c4.npc" lies in a
    // subfolder. mkpath also succeeds when they are already there.
    void Write(const QString& name, const CString& streetName) {
        QDir(m_dir.path()).mkpath(QFileInfo(m_dir.filePath(name)).path());
        WriteNPC(Path(name), streetName);
    }

private:
    QTemporaryDir m_dir;
};

// Reads the folder into the model as the window does; true once the loader says it is done.
bool ReadInto(LibraryLoader& loader, CLibraryModel& model, const CString& folder, QString* error = nullptr) {
    model.SetFolder(CPath::FromSystem(folder));
    // The batch is a shared pointer and its rows are moved out, so no slot that runs after this
    // one may count on what the batch holds.
    QObject::connect(&loader, &LibraryLoader::rowsRead, &loader,
                     [&model](const LibraryRowBatch& rows, int, int) { model.PutRows(std::move(*rows)); });
    // The spy must exist before Read is called. Its wait runs the event loop, which is also what
    // lets the batches reach the model.
    QSignalSpy done(&loader, &LibraryLoader::finished);
    loader.Read(CPath::FromSystem(folder));
    if (!done.wait(10000)) return false;
    // The signal's first argument is the error text, empty when the reading went well. A folder
    // that cannot be read still ends in finished, so the caller gets true along with a text.
    if (error) *error = done.first().first().toString();
    // The loader is the lambda's context object, so this call finds the lambda. Without it a
    // second ReadInto on the same loader would put each batch into the model twice.
    QObject::disconnect(&loader, &LibraryLoader::rowsRead, &loader, nullptr);
    return true;
}

// The changes the loader finds against the model's files.
LibraryUpdates Look(LibraryLoader& loader, const CLibraryModel& model) {
    QSignalSpy changed(&loader, &LibraryLoader::changed);
    loader.Rescan(model.Entries());
    // A null result means that no answer came in time, while a list that is there but empty means
    // that nothing differs. Callers test the pointer before they use it.
    if (!changed.wait(10000)) return {};
    return changed.first().first().value<LibraryUpdates>();
}

// The street names of the readable rows shown, top to bottom.
QStringList Names(const QAbstractItemModel& table, const CLibraryModel& model) {
    // Row r of the table is taken to be row r of the model, so the damaged flag comes from the
    // model and the text from the table's first column.
    QStringList names;
    for (int r = 0; r < table.rowCount(); ++r)
        if (!model.RowAt(r).IsDamaged()) names << table.index(r, 0).data().toString();
    return names;
}

}  // namespace

// Qt Test runs the private slots one after another as test functions. Each builds its own folder,
// loader and model, so none leans on what another left behind.
class LibraryLoaderTest : public QObject {
    Q_OBJECT
private slots:
    void readsEveryFileInBatchesWithTheCount();
    void aFolderThatCannotBeReadIsTheError();
    void rescanFindsAddedChangedRenamedAndRemovedFiles();
    void aRescanAskedDuringAnotherIsDueAfterIt();
    void aFolderGoneOrReplacedIsReported();
    void theTableModelPassesQtsChecksThroughEveryChange();
    void theFilterDoesNotWaitForAFileItSearches();
};

// Reads 300 files spread over three subfolders, file 4 being sub1/c4.npc, so the reading has to go
// down into folders. It listens to rowsRead itself because ReadInto drops the two counts.
void LibraryLoaderTest::readsEveryFileInBatchesWithTheCount() {
    Folder folder;
    for (int i = 0; i < 300; ++i) folder.Write(QStringLiteral("sub%1/c%2.npc").arg(i % 3).arg(i), "Someone");
    LibraryLoader loader;
    CLibraryModel model;
    model.SetFolder(CPath::FromSystem(folder.Path()));
    int nBatches = 0;
    int nLastRead = 0;
    int nLastTotal = 0;
    size_t nRows = 0;
    connect(&loader, &LibraryLoader::rowsRead, this, [&](const LibraryRowBatch& rows, int nRead, int nTotal) {
        ++nBatches;
        // The running count may stay the same from batch to batch but must not fall. On a failure
        // this macro leaves only the lambda, and the test goes on.
        QVERIFY(nRead >= nLastRead);
        nLastRead = nRead;
        nLastTotal = nTotal;
        nRows += rows->size();
    });
    QSignalSpy done(&loader, &LibraryLoader::finished);
    loader.Read(CPath::FromSystem(folder.Path()));
    // Checked before the event loop has run again: Read returns with the reading still under way.
    QVERIFY(loader.IsReading());
    QVERIFY(done.wait(10000));
    QVERIFY(!loader.IsBusy());
    QCOMPARE(done.first().first().toString(), QString());
    QCOMPARE(nRows, size_t(300));
    QCOMPARE(nLastRead, 300);
    QCOMPARE(nLastTotal, 300);
    QVERIFY(nBatches >= 2);  // 256 rows at most in one
}

// A missing folder is not a timeout: finished still comes, with a text that names the path. The
// loader keeps the same text in Error(), and the model stays without rows.
void LibraryLoaderTest::aFolderThatCannotBeReadIsTheError() {
    Folder folder;
    LibraryLoader loader;
    CLibraryModel model;
    QString error;
    QVERIFY(ReadInto(loader, model, folder.Path(QStringLiteral("missing")), &error));
    QVERIFY2(error.contains(QStringLiteral("missing")), qPrintable(error));
    QCOMPARE(loader.Error(), error);
    QCOMPARE(model.TotalCount(), 0);
}

void LibraryLoaderTest::rescanFindsAddedChangedRenamedAndRemovedFiles() {
    Folder folder;
    folder.Write(QStringLiteral("a.npc"), "Alpha");
    folder.Write(QStringLiteral("b.npc"), "Bravo");
    folder.Write(QStringLiteral("c.npc"), "Charlie");
    LibraryLoader loader;
    CLibraryModel model;
    QVERIFY(ReadInto(loader, model, folder.Path()));
    QCOMPARE(model.TotalCount(), 3);

    // One change of each kind is made between the reading and the rescan, so four updates are due
    // at once.
    folder.Write(QStringLiteral("d.npc"), "Delta");
    WriteNPC(folder.Path(QStringLiteral("a.npc")), "Alpha Two", "Someone else");
    // The content stays as it was, and the loader must report one rename rather than a removal and
    // an addition.
    QVERIFY(QFile::rename(QString::fromStdString(folder.Path(QStringLiteral("b.npc"))),
                          QString::fromStdString(folder.Path(QStringLiteral("bb.npc")))));
    QVERIFY(QFile::remove(QString::fromStdString(folder.Path(QStringLiteral("c.npc")))));
    const LibraryUpdates updates = Look(loader, model);
    QVERIFY(updates);
    std::map<std::string, LibraryUpdate::Kind> kinds;
    // A removed or renamed file is filed under its old path, the others under the path of their
    // entry. So b.npc, now bb.npc, is looked up as "b.npc".
    for (const LibraryUpdate& u : *updates)
        kinds[(u.kind == LibraryUpdate::removed || u.kind == LibraryUpdate::renamed ? u.strOldRelPath
                                                                                    : u.entry.strRelPath)
                  .Native()] = u.kind;
    // The size is compared before the lookups, because operator[] would itself add a path that is
    // missing.
    QCOMPARE(kinds.size(), size_t(4));
    QCOMPARE(kinds["d.npc"], LibraryUpdate::added);
    QCOMPARE(kinds["a.npc"], LibraryUpdate::changed);
    QCOMPARE(kinds["b.npc"], LibraryUpdate::renamed);
    QCOMPARE(kinds["c.npc"], LibraryUpdate::removed);
    // Apply brings the model level with the disk, which is why the next look, made against the
    // model's new entries, must come back empty.
    model.Apply(*updates);
    QCOMPARE(model.FindFile(CPath::FromUtf8("a.npc"))->strStreetName, CString("Alpha Two"));
    // Nothing more has changed.
    const LibraryUpdates none = Look(loader, model);
    QVERIFY(none && none->empty());
}

// A rescan asked for while one is running is not run by the loader afterwards. It sends rescanDue
// once, and the caller has to ask again with the entries of that time.
void LibraryLoaderTest::aRescanAskedDuringAnotherIsDueAfterIt() {
    Folder folder;
    folder.Write(QStringLiteral("a.npc"), "Alpha");
    LibraryLoader loader;
    CLibraryModel model;
    QVERIFY(ReadInto(loader, model, folder.Path()));
    QSignalSpy changed(&loader, &LibraryLoader::changed);
    QSignalSpy due(&loader, &LibraryLoader::rescanDue);
    // No event loop runs between the two calls, so the second is sure to find the first one's
    // answer not yet handled.
    loader.Rescan(model.Entries());
    loader.Rescan(model.Entries());  // busy: kept for later
    QVERIFY(changed.wait(10000));
    // rescanDue may come after changed, so it is waited for. The count of changed is compared
    // last, to show that the second call gave no answer of its own.
    QTRY_COMPARE(due.count(), 1);
    QCOMPARE(changed.count(), 1);
}

void LibraryLoaderTest::aFolderGoneOrReplacedIsReported() {
    QTemporaryDir parent;
    const QString path = parent.filePath(QStringLiteral("cast"));
    QVERIFY(QDir().mkpath(path));
    WriteNPC(CString((path + QStringLiteral("/a.npc")).toStdString()), "Alpha");
    LibraryLoader loader;
    CLibraryModel model;
    QVERIFY(ReadInto(loader, model, CString(path.toStdString())));

    // Renamed away: gone.
    QVERIFY(QDir().rename(path, parent.filePath(QStringLiteral("old"))));
    // The model still holds a.npc, but a folder that is gone is told by its own signal, with a
    // text, rather than by changed.
    QSignalSpy gone(&loader, &LibraryLoader::folderGone);
    loader.Rescan(model.Entries());
    QVERIFY(gone.wait(10000));
    QVERIFY2(gone.first().first().toString().contains(QStringLiteral("is gone")),
             qPrintable(gone.first().first().toString()));

    // A new folder of that name: another reading is due.
    QVERIFY(QDir().mkpath(path));
    QSignalSpy replaced(&loader, &LibraryLoader::folderReplaced);
    loader.Rescan(model.Entries());
    QVERIFY(replaced.wait(10000));

    // Replaced while known: read anew, or (the system gave the new folder the old one's number) its
    // files are the changes; either way the rows become the new folder's.
    QVERIFY(ReadInto(loader, model, CString(path.toStdString())));
    // The reading just before this found an empty folder, so b.npc is the one file that either
    // outcome can bring.
    QVERIFY(QDir(path).removeRecursively());
    QVERIFY(QDir().mkpath(path));
    WriteNPC(CString((path + QStringLiteral("/b.npc")).toStdString()), "Bravo");
    QSignalSpy again(&loader, &LibraryLoader::folderReplaced);
    QSignalSpy changed(&loader, &LibraryLoader::changed);
    loader.Rescan(model.Entries());
    // Exactly one of the two signals may come. The sum would be 2 if the loader reported both a
    // replaced folder and its changes.
    QTRY_VERIFY_WITH_TIMEOUT(again.count() + changed.count() == 1, 10000);
    if (again.count() == 1) {
        LibraryLoader fresh;
        QVERIFY(ReadInto(fresh, model, CString(path.toStdString())));
    } else {
        model.Apply(*changed.first().first().value<LibraryUpdates>());
    }
    QCOMPARE(model.TotalCount(), 1);
    QVERIFY(model.FindFile(CPath::FromUtf8("b.npc")));
}

void LibraryLoaderTest::theTableModelPassesQtsChecksThroughEveryChange() {
    Folder folder;
    folder.Write(QStringLiteral("razor.npc"), "Razor");
    folder.Write(QStringLiteral("ghost.npc"), "Ghost");
    folder.Write(QStringLiteral("gang/viper.npc"), "Viper");
    {
        QFile broken(QString::fromStdString(folder.Path(QStringLiteral("broken.npc"))));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The length is passed because the second byte is zero and would otherwise end the string.
        // The block closes the file, and so writes it out, before the loader reads the folder.
        broken.write("\x05\x00", 2);
    }
    CLibraryModel model;
    LibraryTableModel table(model);
    // Attached while the table is still empty, so that it follows each signal from the first row
    // on. In this mode a broken model rule fails the running test.
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    LibraryLoader loader;
    QVERIFY(ReadInto(loader, model, folder.Path()));
    // Three readable files and the damaged one, which gets a row too.
    QCOMPARE(table.rowCount(), 4);
    QVERIFY(table.columnCount() > 10);

    model.SetFilter("real");  // not the damaged row
    QCOMPARE(table.rowCount(), 0);
    model.SetFilter("");
    // The order set here stays in force for the updates applied further down.
    table.sort(0, Qt::DescendingOrder);
    QCOMPARE(Names(table, model),
             (QStringList{QStringLiteral("Viper"), QStringLiteral("Razor"), QStringLiteral("Ghost")}));

    folder.Write(QStringLiteral("echo.npc"), "Echo");
    WriteNPC(folder.Path(QStringLiteral("razor.npc")), "Blade");
    QVERIFY(QFile::remove(QString::fromStdString(folder.Path(QStringLiteral("ghost.npc")))));
    const LibraryUpdates updates = Look(loader, model);
    // One file added, one changed, one removed.
    QVERIFY(updates && updates->size() == 3);
    // Rows are inserted, moved and removed under the sort: Echo lands below Viper, and Razor, now
    // Blade, sinks beneath Echo.
    model.Apply(*updates);
    QCOMPARE(Names(table, model),
             (QStringList{QStringLiteral("Viper"), QStringLiteral("Echo"), QStringLiteral("Blade")}));
    model.SetColumns({ColumnId::streetName, ColumnId::body});
    QCOMPARE(table.columnCount(), 2);
    model.Clear();
    QCOMPARE(table.rowCount(), 0);
}

void LibraryLoaderTest::theFilterDoesNotWaitForAFileItSearches() {
#ifdef _WIN32
    QSKIP("needs a FIFO");
#else
    Folder folder;
    // A character of more distinct words than a row keeps: the filter searches its file for the rest.
    std::string words;
    // The loop ends once the text reaches 307200 bytes, which happens with w45472. So w40000,
    // which the filter asks for later, is in the file but far down in it.
    for (int i = 0; words.size() < (size_t{300} << 10); ++i) words += "w" + std::to_string(i) + " ";
    CNPC npc;
    npc.SetStreetName("Many");
    npc.SetSpells(words);
    const CString path = folder.Path(QStringLiteral("many.npc"));
    SaveNpcFile(CPath::FromUtf8(path), npc);
    folder.Write(QStringLiteral("other.npc"), "Other");
    LibraryLoader loader;
    CLibraryModel model;
    QVERIFY(ReadInto(loader, model, folder.Path()));
    // Without this flag the filter would never turn to the file, and the rest of the test would
    // prove nothing.
    QVERIFY(model.FindFile(CPath::FromUtf8("many.npc")) != nullptr &&
            model.FindFile(CPath::FromUtf8("many.npc"))->bSearchFile);
    // The model hands its file searches to the loader. The answer comes back as a signal whose
    // ticket tells the model which search it belongs to.
    model.SetFileSearch(&loader);
    connect(&loader, &LibraryLoader::fileSearched, &loader,
            [&model](quint64 nTicket, bool bMatches) { model.TakeFileMatch(nTicket, bMatches); });

    // The file becomes a FIFO that gives its bytes only once the filter has answered; held open
    // for writing, so that a reader waits for the bytes rather than finding its end.
    QFile saved(QString::fromStdString(path));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    saved.close();
    // mkfifo fails on a path that exists, so the file has to go once its bytes are in memory.
    QVERIFY(saved.remove());
    QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
    // Opened for reading as well, because a non-blocking open for writing alone fails while there
    // is no reader. Non-blocking writes take what fits, and poll does the waiting.
    const int writer = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(writer >= 0);
    // Guards bAnswered and events, which the feeder thread and the test share.
    std::mutex mutex;
    std::condition_variable answered;
    bool bAnswered = false;
    QStringList events;
    std::thread feeder([&] {
        std::unique_lock<std::mutex> lock(mutex);
        // Were the filter to wait for the file, it would wait for ever: after a while the bytes come
        // anyway, and the order of events tells.
        answered.wait_for(lock, std::chrono::seconds(20), [&] { return bAnswered; });
        // Noted under the lock and before the first byte is written. The lock is then let go, so
        // that the test can go on while the bytes flow.
        events << QStringLiteral("bytes given");
        lock.unlock();
        // Given as long as a reader takes them.
        for (qsizetype at = 0; at < bytes.size();) {
            struct pollfd out {
                writer, POLLOUT, 0
            };
            if (::poll(&out, 1, 20000) <= 0) break;
            // A FIFO holds a limited amount, so one write may take only a part, and at moves on by
            // what was taken. A timeout or an error ends the loop, so the thread cannot hang here.
            const ssize_t n = ::write(writer, bytes.constData() + at, static_cast<size_t>(bytes.size() - at));
            if (n <= 0) break;
            at += n;
        }
        ::close(writer);
    });
    // A failed check returns from the test at once, and destroying a thread not yet joined would
    // end the program. The guard wakes the feeder and joins it on each way out, while the mutex
    // and the condition still exist.
    const auto joinFeeder = qScopeGuard([&] {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            bAnswered = true;
        }
        answered.notify_all();
        feeder.join();
    });
    model.SetFilter("many w40000");
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // Noted only after SetFilter has returned. Had it waited for the file, the feeder's 20
        // seconds would have run out and "bytes given" would stand first.
        events << QStringLiteral("filter answered");
        bAnswered = true;
    }
    answered.notify_all();
    // Taken before the event loop runs again: many.npc is not shown until its file has been
    // searched.
    const int nShownAtOnce = model.RowCount();
    // Runs the event loop so that the match can reach the model. The limit lies above the feeder's
    // 20 seconds, so a late feeder shows up as a wrong order of events.
    QTRY_COMPARE_WITH_TIMEOUT(model.RowCount(), 1, 30000);
    // Copied under the lock, as the feeder may still be running.
    const QStringList seen = [&] {
        const std::lock_guard<std::mutex> lock(mutex);
        return events;
    }();
    QCOMPARE(seen, (QStringList{QStringLiteral("filter answered"), QStringLiteral("bytes given")}));
    QCOMPARE(nShownAtOnce, 0);
    QCOMPARE(model.RowAt(0).entry.strRelPath.Native(), CString("many.npc"));
    QCOMPARE(model.SearchingCount(), 0);
#endif
}

// Gives the test a main with an application object but no GUI. The signal waits need its event
// loop.
QTEST_GUILESS_MAIN(LibraryLoaderTest)
#include "library_loader_test.moc"
