// The six text-list pages: Skills, Cyberware, Bioware, Gear, Spells and Powers. Each edits one free
// text of the record in one multi-line edit; the text is never split or checked.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/propsheet.h"
#include "platform/base/types.h"

class CNPC;
class CNPCCreatePS;

// What the six pages share; each page names its template, its edit and the record's two operations.
class CNPCListPage : public CPropertyPage {
public:
    ~CNPCListPage() override;

    CEdit m_editList;

protected:
    using ListGetter = const CString& (CNPC::*)() const;
    using ListSetter = void (CNPC::*)(const CString&);

    CNPCListPage(UINT nIDTemplate, int nEditID, ListGetter pfnGet, ListSetter pfnSet, CNPC* pNPC, CNPCCreatePS* pSheet);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    afx_msg void OnChangeList();

    CNPC* m_pNPC;
    CNPCCreatePS* m_pSheet;

private:
    int m_nEditID;
    ListGetter m_pfnGet;
    ListSetter m_pfnSet;
};

#define FOLKRIN_DECLARE_LIST_PAGE(class_name)         \
    class class_name : public CNPCListPage {          \
        DECLARE_DYNCREATE(class_name)                 \
    public:                                           \
        class_name();                                 \
        class_name(CNPC* pNPC, CNPCCreatePS* pSheet); \
        ~class_name() override;                       \
        DECLARE_MESSAGE_MAP()                         \
    };

FOLKRIN_DECLARE_LIST_PAGE(CNPCCreate3PP)  // Skills
FOLKRIN_DECLARE_LIST_PAGE(CNPCCreate4PP)  // Cyberware
FOLKRIN_DECLARE_LIST_PAGE(CNPCCreate5PP)  // Bioware
FOLKRIN_DECLARE_LIST_PAGE(CNPCCreate6PP)  // Gear
FOLKRIN_DECLARE_LIST_PAGE(CNPCCreate7PP)  // Spells
FOLKRIN_DECLARE_LIST_PAGE(CNPCCreate8PP)  // Powers

#undef FOLKRIN_DECLARE_LIST_PAGE
