// What the Library's front-end tests share: the rows the window shows and chooses, and a walk of the
// main window with the Library host installed.
#pragma once

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTableView>
#include <QtTest>
#include <algorithm>

#include "app/library_host.h"
#include "app/main_frame.h"
#include "qt/library/library_host.h"
#include "qt_support.h"

namespace library_support {

// The street names shown, top to bottom.
inline QStringList Shown(folkrin_qt::LibraryWindow& w) {
    QStringList names;
    QAbstractItemModel* model = w.Table()->model();
    for (int r = 0; r < model->rowCount(); ++r) names << model->index(r, 0).data().toString();
    return names;
}

// The street names of the rows chosen, top to bottom.
inline QStringList SelectedNames(folkrin_qt::LibraryWindow& w) {
    QStringList names;
    QModelIndexList rows = w.Table()->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end());
    for (const QModelIndex& index : rows) names << index.data().toString();
    return names;
}

// Runs the main window with the Library host installed; the step runs inside its modal loop and
// ends it.
template <class Step>
void RunMainWindow(folkrin_qt::QtDesktop& desktop, folkrin_qt::QtLibraryHost& host, Step step) {
    AfxSetLibraryHost(&host);
    desktop.QueueModalStep(step);
    {
        CNPCMainFrame dlg(CPath(), nullptr);
        dlg.DoModal();
    }
    AfxSetLibraryHost(nullptr);
}

}  // namespace library_support
