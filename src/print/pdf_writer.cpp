/*
 * Sets up a PDF writer and runs a render callback on it, writing to a given device or to memory.
 */
#include "print/pdf_writer.h"

#include <QBuffer>
#include <QIODevice>
#include <QMarginsF>
#include <QPdfWriter>

namespace folkrin_print {

bool WritePdfOf(QIODevice& device, Paper paper, const QString& title, const PageRender& render) {
    QPdfWriter writer(&device);
    writer.setPageSize(PageSizeOf(paper));
    // Page setup comes before render, which starts painting on the writer.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("Folkrin"));
    writer.setTitle(title);
    return render(writer) >= 0;
}

QByteArray PdfBytesOf(Paper paper, const QString& title, const PageRender& render) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool bDrawn = WritePdfOf(buffer, paper, title, render);
    buffer.close();
    // Bytes written before a failure are dropped, so callers never get part of a PDF.
    return bDrawn ? bytes : QByteArray();
}

}  // namespace folkrin_print
