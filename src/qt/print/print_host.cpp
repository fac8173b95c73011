/*
 * Turns characters into sheet contents and prints, previews or exports them. Print and
 * PrintPreview first get the entries of the printing library, loading it on first use, and then
 * pass it a job whose callback renders the pages back in this code. ExportPdf renders straight to
 * memory and writes the file itself. Where the library cannot be used, the person gets an error
 * box and the command ends there.
 */
#include "qt/print/print_host.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <cstring>
#include <utility>

#include "platform/base/exceptions.h"
#include "platform/base/file.h"
#include "platform/ui/afxwin.h"
#include "print/paper.h"
#include "print/print_command.h"

namespace folkrin_qt {

namespace {

// Keeps the order of the characters; the pointers are dereferenced unchecked, so none may be null.
std::vector<SheetContent> ContentsOf(const std::vector<const CNPC*>& characters) {
    std::vector<SheetContent> contents;
    contents.reserve(characters.size());
    for (const CNPC* npc : characters) contents.push_back(MakeSheetContent(*npc));
    return contents;
}

// A single character gives its street name; none or several give the general title.
QString TitleOf(const std::vector<SheetContent>& contents) {
    if (contents.size() == 1) return QString::fromStdString(contents.front().streetName);
    return QStringLiteral("Characters");
}

// Null when no window of the program is active; the preview then takes its size from the primary
// screen.
QWidget* ParentWidget() { return QApplication::activeWindow(); }

}  // namespace

PrintingLibrary::PrintingLibrary(QStringList folders) : m_folders(std::move(folders)) {}

// The library stays loaded: what it made may still be in use when this object goes.
PrintingLibrary::~PrintingLibrary() { delete m_pLibrary; }

QString PrintingLibrary::FileName() { return QStringLiteral(FOLKRIN_PRINTING_FILE); }

QStringList PrintingLibrary::ProgramFolders() {
    const QString own = QCoreApplication::applicationDirPath();
    return {own, QDir::cleanPath(own + QStringLiteral("/" FOLKRIN_PRINTING_FOLDER))};
}

// Only success is remembered: after a failure the next call searches the folders again. pWhy is
// written on failure only and must then point to a string.
const PrintingEntries* PrintingLibrary::Entries(QString* pWhy) {
    if (m_pEntries != nullptr) return m_pEntries;
    QString path;
    for (const QString& folder : m_folders) {
        const QString candidate = QDir(folder).filePath(FileName());
        if (QFileInfo::exists(candidate)) {
            path = candidate;
            // The first file found decides: if it fails to load or is of another build, later
            // folders are not tried.
            break;
        }
    }
    if (path.isEmpty()) {
        QStringList places;
        for (const QString& folder : m_folders) places << QDir::toNativeSeparators(QDir(folder).filePath(FileName()));
        *pWhy = QStringLiteral("The printing library is missing: it is in none of these places:\n") +
            places.join(QLatin1Char('\n'));
        return nullptr;
    }
    const QString shown = QDir::toNativeSeparators(path);
    if (m_pLibrary == nullptr) m_pLibrary = new QLibrary;
    m_pLibrary->setFileName(path);
    if (!m_pLibrary->load()) {
        *pWhy = QStringLiteral("The printing library %1 cannot be loaded: %2").arg(shown, m_pLibrary->errorString());
        return nullptr;
    }
    using Entry = const PrintingEntries* (*)();
    const auto entry = reinterpret_cast<Entry>(m_pLibrary->resolve(kPrintingEntry));
    const PrintingEntries* entries = entry != nullptr ? entry() : nullptr;
    // The order matters: the interface number is compared before pszVersion is read, so a table
    // with another number is refused without relying on the rest of its fields. A missing entry
    // function ends here too, as null entries.
    if (entries == nullptr || entries->nInterface != kPrintingInterface ||
        std::strcmp(entries->pszVersion, FOLKRIN_VERSION) != 0) {
        *pWhy = QStringLiteral("The printing library %1 is not the one of this Folkrin %2.")
                    .arg(shown, QStringLiteral(FOLKRIN_VERSION));
        return nullptr;
    }
    m_pEntries = entries;
    return m_pEntries;
}

// Built at the first call, which must come after the application object exists because
// ProgramFolders asks for its directory. Building it loads nothing yet.
PrintingLibrary& ProgramPrintingLibrary() {
    static PrintingLibrary library(PrintingLibrary::ProgramFolders());
    return library;
}

const PrintingEntries* PrintingEntriesOrSay(PrintingLibrary& library) {
    QString why;
    const PrintingEntries* entries = library.Entries(&why);
    if (entries == nullptr) {
        const QString text = QStringLiteral("Printing is not available. ") + why +
            QStringLiteral("\n\nExport PDF writes the pages without it; installing Folkrin again brings it back.");
        AfxMessageBox(CString(text.toUtf8().constData()), MB_OK | MB_ICONSTOP);
    }
    return entries;
}

folkrin_print::Layout LayoutOf(PrintLayoutKind kind) {
    switch (kind) {
        case PrintLayoutKind::Roster: return folkrin_print::Layout::Roster;
        case PrintLayoutKind::Cards: return folkrin_print::Layout::Cards;
        case PrintLayoutKind::Sheet: break;
    }
    // Reached for Sheet and for a value outside the enum.
    return folkrin_print::Layout::Sheet;
}

PrintJob JobOf(std::vector<SheetContent> contents, PrintLayoutKind layout) {
    PrintJob job;
    // The title must be taken before the contents are moved into the callback below, or it would
    // be worked out from an emptied list.
    job.strTitle = TitleOf(contents);
    job.paper = folkrin_print::PageSizeOf(folkrin_print::DefaultPaper());
    job.layout = layout;
    // The callback owns the contents and only reads them, so a preview can draw them again and
    // again. It renders the layout passed in at each call, not the one first offered.
    job.draw = [contents = std::move(contents)](QPagedPaintDevice& device, PrintLayoutKind chosen) {
        if (folkrin_print::Render(device, LayoutOf(chosen), contents) < 0)
            AfxMessageBox("The pages could not be printed: the printer could not be started.", MB_OK | MB_ICONSTOP);
    };
    return job;
}

void QtPrintHost::Print(CWnd*, const std::vector<const CNPC*>& characters, PrintLayoutKind layout) {
    if (const PrintingEntries* entries = PrintingEntriesOrSay(m_library))
        entries->pPrint(JobOf(ContentsOf(characters), layout), ParentWidget());
}

// The temporary job lives until pPreview returns, which is after the preview closes, so the
// reference its paint handler holds stays valid.
void QtPrintHost::PrintPreview(CWnd*, const std::vector<const CNPC*>& characters, PrintLayoutKind layout) {
    if (const PrintingEntries* entries = PrintingEntriesOrSay(m_library))
        entries->pPreview(JobOf(ContentsOf(characters), layout), ParentWidget());
}

void QtPrintHost::ExportPdf(const std::vector<const CNPC*>& characters, PrintLayoutKind layout, const CPath& path) {
    const std::vector<SheetContent> contents = ContentsOf(characters);
    const QByteArray pdf =
        folkrin_print::PdfOf(LayoutOf(layout), folkrin_print::DefaultPaper(), contents, TitleOf(contents));
    // The whole PDF is made before the file is opened, so a failed rendering throws without
    // touching a file already at the path.
    if (pdf.isEmpty()) AfxThrowFileException(CFileException::genericException, 0, path);
    // The file is put in place whole when it is closed; a failed write leaves the old one.
    CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    file.Write(pdf.constData(), static_cast<UINT>(pdf.size()));
    file.Close();
}

}  // namespace folkrin_qt
