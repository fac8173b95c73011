// The PDF of a render call: a PDF writer set up on a paper with no margins, handed to a function that
// draws the pages on it.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "print/paper.h"

class QIODevice;
class QPagedPaintDevice;

namespace folkrin_print {

// Draws the pages on the device; returns the number of pages, or a negative number when it fails.
using PageRender = std::function<int(QPagedPaintDevice&)>;

// Writes the PDF that render draws on the paper to the device, with the title in the file's
// properties; false if the pages cannot be drawn. A failed write shows in the device.
bool WritePdfOf(QIODevice& device, Paper paper, const QString& title, const PageRender& render);

// The PDF that render draws on the paper, as the bytes of a file; empty if it fails.
QByteArray PdfBytesOf(Paper paper, const QString& title, const PageRender& render);

}  // namespace folkrin_print
