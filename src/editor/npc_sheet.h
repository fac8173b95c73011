// The Edit sheet: the modal property sheet with the ten pages that edit one character record in place.
#pragma once

#include "platform/ui/propsheet.h"
#include "platform/base/types.h"

class CNPC;
class CRegSettings;

class CNPCCreatePS : public CPropertySheet {
    DECLARE_DYNAMIC(CNPCCreatePS)
public:
    static constexpr int kPageCount = 10;

    // The record and the settings store are borrowed; either may be null.
    CNPCCreatePS(LPCTSTR pszCaption, CNPC* pNPC, CRegSettings* pSettings, CWnd* pParentWnd = nullptr,
                 UINT iSelectPage = 0);
    ~CNPCCreatePS() override;

    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    // Builds the ten pages, links those that need each other and adds them in tab order.
    virtual void CreatePages(CNPC* pNPC);

    // TRUE once any page has written its values into the record (OK or Apply).
    BOOL m_bApplied;

    // The page object at that tab index (0 to 9), or null.
    CPropertyPage* GetNPCPage(int nIndex) const;

protected:
    // Moves the sheet to the position kept under "Edit NPC", if there is one.
    void RestorePosition();
    // Keeps the sheet's position under "Edit NPC".
    void SavePosition();

    CPropertyPage* m_pPages[kPageCount] = {};
    CRegSettings* m_pSettings = nullptr;
    RECT m_rcWindow{};

    DECLARE_MESSAGE_MAP()
};
