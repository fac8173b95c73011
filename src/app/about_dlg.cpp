/*
 * Builds the About box from its dialog template, without fields of its own.
 */
#include "app/about_dlg.h"

#include "res/templates.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }
