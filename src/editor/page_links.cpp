/*
 * Forwards calls between the two pages; pointers are tested for null, while ModifiedCombatPool
 * takes a reference and so needs an existing page.
 */
#include "editor/page_links.h"

#include "editor/combat_page.h"
#include "editor/stats_page.h"

void HandCombatPool(CNPCCreate9PP* pCombat, SHORT nNaturalPool, BOOL bUsesMagic) {
    if (!pCombat) return;
    pCombat->SetNaturalCombatPool(nNaturalPool);
    pCombat->SetUsesMagic(bUsesMagic);
}

void NaturalBodyChanged(CNPCCreate9PP* pCombat) {
    if (pCombat) pCombat->UpdateCondition();
}

SHORT ModifiedCombatPool(const CNPCCreate9PP& combat) { return combat.m_nModifiedCombat; }

int NaturalBodyOnScreen(const CNPCCreate2PP* pStats) {
    // The flag also stays FALSE on a page without a record, which then gives -1 too.
    if (!pStats || !pStats->m_bInitialized) return -1;
    return pStats->GetNaturalBodyPos();
}
