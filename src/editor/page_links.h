// The calls between the Statistics page and the Combat page, in one place: each page reaches the other
// only through these (the sheet sets the links while it builds the pages). A null page is no link:
// the calls then do nothing, or give -1.
#pragma once

#include "platform/base/types.h"

class CNPCCreate2PP;
class CNPCCreate9PP;

// Statistics to Combat: a new natural Combat pool and the "Uses Magic" state; natural Body changed, so
// the condition is worked out again; the modified Combat pool the Statistics page stores on apply.
void HandCombatPool(CNPCCreate9PP* pCombat, SHORT nNaturalPool, BOOL bUsesMagic);
void NaturalBodyChanged(CNPCCreate9PP* pCombat);
SHORT ModifiedCombatPool(const CNPCCreate9PP& combat);

// Combat to Statistics: the natural Body on screen while the Statistics page is set up, else -1.
int NaturalBodyOnScreen(const CNPCCreate2PP* pStats);
