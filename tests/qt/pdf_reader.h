// The poppler tools (pdfinfo, pdftotext) run on a PDF a test wrote; what they print.
//
// Under Wine the build machine's programs are out of a test's reach, so there the PDF is read back on
// the build machine: FOLKRIN_PDF_READER names a folder that the Windows stage of the test command
// watches (scripts/windows-tests); a test puts a request there (the tool and its arguments, one per
// line) and waits for the answer (the output, then a file with the exit status).
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUuid>

namespace qt_support {

// The standard output of the tool, or an empty text when it failed or gave no answer in a minute.
inline QString RunPdfTool(const QString& tool, const QStringList& args) {
    const QString folder = qEnvironmentVariable("FOLKRIN_PDF_READER");
    if (folder.isEmpty()) {
        QProcess p;
        p.start(tool, args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    const QDir dir(folder);
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    {
        QFile request(dir.filePath(id + QStringLiteral(".part")));
        if (!request.open(QIODevice::WriteOnly)) return {};
        QByteArray lines = tool.toUtf8() + '\n';
        for (const QString& arg : args) lines += arg.toUtf8() + '\n';
        if (request.write(lines) != lines.size()) return {};
        request.close();
        if (!request.rename(dir.filePath(id + QStringLiteral(".request")))) return {};
    }
    QFile done(dir.filePath(id + QStringLiteral(".done")));
    const QDeadlineTimer deadline(60000);
    while (!done.exists()) {
        if (deadline.hasExpired()) return {};
        QThread::msleep(20);
    }
    QFile out(dir.filePath(id + QStringLiteral(".out")));
    const bool ok = done.open(QIODevice::ReadOnly) && done.readAll().trimmed() == "0" && out.open(QIODevice::ReadOnly);
    const QString text = ok ? QString::fromUtf8(out.readAll()) : QString();
    done.close();
    out.close();
    done.remove();
    out.remove();
    return text;
}

}  // namespace qt_support
