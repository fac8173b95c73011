// The Description page: real name, street name, description and the archetype flag. The sheet's
// caption follows the street name as it is typed.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/propsheet.h"

class CNPC;
class CNPCCreatePS;

class CNPCCreate0PP : public CPropertyPage {
    DECLARE_DYNCREATE(CNPCCreate0PP)
public:
    CNPCCreate0PP();
    CNPCCreate0PP(CNPC* pNPC, CNPCCreatePS* pSheet);
    ~CNPCCreate0PP() override;

    CButton m_btnArchetype;
    CEdit m_editStreetName;
    CEdit m_editRealName;
    CEdit m_editDescription;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    // Fills the controls from the record.
    virtual void LoadFromNPC();

    afx_msg void OnChangeDescription();
    afx_msg void OnChangeRealName();
    afx_msg void OnChangeStreetName();

    CNPC* m_pNPC = nullptr;
    CNPCCreatePS* m_pSheet = nullptr;

    DECLARE_MESSAGE_MAP()
};
