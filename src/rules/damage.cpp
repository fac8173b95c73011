/*
 * Maps condition codes to string literals, so callers must neither free nor modify the result.
 */
#include "rules/damage.h"

const char* ConditionText(int nCondition) {
    switch (nCondition) {
        case condOK: return "OK";
        case condUnconscious: return "Unconscious";
        case condDying: return "Dying";
        case condDead: return "Dead";
        default: return "";
    }
}
