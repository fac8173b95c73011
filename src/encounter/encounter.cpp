/*
 * Runs a fight: combatants are added, rolled, sorted, damaged and stepped through, and every such
 * action can be undone. An action first makes sure it has something to do, then calls Begin to
 * store a copy of the whole state, edits m_state and ends with Changed, so a refused action leaves
 * no history step. The stored states share the character records through pointers to constant
 * objects, so a changed record has to be a new object. The acting order is not stored: Order sorts
 * indices from the current scores, and Next walks them from the marker.
 */
#include "encounter/encounter.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "model/damage_track.h"
#include "model/npc_file.h"
#include "platform/base/codepage.h"
#include "platform/base/exceptions.h"
#include "platform/base/natural_order.h"
#include "platform/base/system.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "Guard 3" -> ("Guard", 3); a name without a trailing " N" gives 0.
int TrailingNumber(const std::string& strName, const std::string& strBase) {
    // At least one character must follow the space, so "Guard " gives 0 just as "Guard" does.
    if (strName.size() <= strBase.size() + 1 || strName.compare(0, strBase.size(), strBase) != 0 ||
        strName[strBase.size()] != ' ') {
        return 0;
    }
    int n = 0;
    for (size_t i = strBase.size() + 1; i < strName.size(); ++i) {
        // The limit is tested before each further digit, so n ends at 1000009 at most and cannot
        // overflow. Anything but digits after the space, as in "Guard 3b", makes the name count as
        // unnumbered.
        if (!IsDigit(strName[i]) || n > 100000) return 0;
        n = n * 10 + (strName[i] - '0');
    }
    return n;
}

// The record's modified Reaction and Dice, the values initiative is rolled from.
void TakeStats(Combatant& c) {
    // The values are copied out of the record, so Roll and ActsBefore work without it; a new
    // record put in by Damage does not refresh them.
    c.nReaction = c.pRecord->GetStat(statReaction, valModified);
    c.nDice = c.pRecord->GetStat(statDice, valModified);
}

}  // namespace

std::string InitiativeText(const Combatant& c) {
    if (!c.init.bHasScore) return std::string();
    if (c.init.bTyped) return std::to_string(c.init.nScore);
    // A roll without dice keeps its brackets: Reaction 5 and no dice gives "5 + [] = 5".
    std::string text = std::to_string(c.nReaction) + " + [";
    for (size_t i = 0; i < c.init.dice.size(); ++i) {
        if (i > 0) text += ' ';
        text += std::to_string(c.init.dice[i]);
    }
    return text + "] = " + std::to_string(c.init.nScore);
}

bool ActsBefore(const Combatant& a, const Combatant& b) {
    if (a.init.nScore != b.init.nScore) return a.init.nScore > b.init.nScore;
    if (a.nReaction != b.nReaction) return a.nReaction > b.nReaction;
    if (a.nDice != b.nDice) return a.nDice > b.nDice;
    if (const int n = NaturalCompare(a.strName, b.strName); n != 0) return n < 0;
    // Ids are unique, so two different combatants never tie. std::sort does not keep equal
    // elements in place, and this last rule makes the order the same on every call.
    return a.nId < b.nId;
}

// Takes the text apart from the front: sign, track letter, digits. "-p1" gives sign -1, the
// physical track and n = 1, so nBoxes is -1. Spaces are dropped only at the two ends; "s 3" is
// refused because the space is not a digit.
std::optional<DamageOrder> ParseDamageText(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    int nSign = 1;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        nSign = text.front() == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    DamageOrder order;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of UTF-8 text can have as plain char.
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text.front())));
    if (letter == 's') {
        order.nTrack = damageStun;
    } else if (letter == 'p') {
        order.nTrack = damagePhysical;
    } else {
        return std::nullopt;
    }
    text.remove_prefix(1);
    // Three digits at most keep n within 999, the same limit as kMaxDamageBoxes.
    if (text.empty() || text.size() > 3) return std::nullopt;
    int n = 0;
    for (const char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        n = n * 10 + (c - '0');
    }
    // "s0" is refused here, so an order that is returned always changes at least one box.
    if (n < 1) return std::nullopt;
    order.nBoxes = nSign * n;
    return order;
}

std::string CombatantName(const CNPC& npc, const CPath& file) {
    std::string name = Cp1252ToUtf8(npc.GetStreetName());
    // The street name wins; with neither a street name nor a file the result is "Character", so
    // the name is not empty for a copy of an unnamed record.
    if (!name.empty() || file.empty()) return name.empty() ? std::string("Character") : name;
    name = Cp1252ToUtf8(file.Name().ToRecordText());
    // The name must be longer than the ending, so a file called just ".npc" keeps its name instead
    // of ending up with an empty one. The ending is compared in lower case, so "Guard.NPC" gives
    // "Guard".
    if (name.size() > 4) {
        std::string tail = name.substr(name.size() - 4);
        std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
        if (tail == ".npc") name.resize(name.size() - 4);
    }
    return name;
}

FileStamp StampOf(const CPath& path) {
    FileStamp stamp;
    sys::FileFacts facts;
    // Whatever is not a regular file, such as a directory, gets the same unknown stamp as a path
    // that cannot be looked at.
    if (sys::FactsOf(path, &facts) != 0 || facts.kind != sys::PathKind::regular) return stamp;
    return FileStamp{sys::VersionOf(facts), true};
}

CEncounter::CEncounter(IDice& dice) : m_dice(dice) {}

// The pointer leads into the combatant vector and holds only until combatants are added or removed
// or the state is replaced; keep the id for longer use. An id of 0, the empty marker, finds
// nobody, as ids are handed out from 1.
const Combatant* CEncounter::Find(int nId) const {
    for (const Combatant& c : m_state.combatants) {
        if (c.nId == nId) return &c;
    }
    return nullptr;
}

Combatant* CEncounter::FindMutable(int nId) {
    for (Combatant& c : m_state.combatants) {
        if (c.nId == nId) return &c;
    }
    return nullptr;
}

std::vector<size_t> CEncounter::Order() const {
    std::vector<size_t> order(m_state.combatants.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Indices are sorted rather than the combatants, which stay in the order they were added.
    std::sort(order.begin(), order.end(),
              [this](size_t a, size_t b) { return ActsBefore(m_state.combatants[a], m_state.combatants[b]); });
    return order;
}

bool CEncounter::ActsInPass(const Combatant& c, int nPass) const {
    if (c.IsDown()) return false;
    // In the first pass everyone who is up acts, even with a score of 0. Later the lowered score
    // must be above 0: a score of 10 falls to 0 in pass 2 and sits it out, while 11 falls to 1 and
    // acts.
    return nPass <= 1 || c.ScoreInPass(nPass) > 0;
}

std::string CEncounter::StatusText() const {
    if (m_state.nTurn == 0) return "Not rolled yet";
    std::string text = "Turn " + std::to_string(m_state.nTurn) + " \xC2\xB7 pass " + std::to_string(m_state.nPass);
    if (const Combatant* c = Find(m_state.nMarker)) text += " \xC2\xB7 " + c->strName;
    return text;
}

void CEncounter::Begin(std::string strAction) {
    m_undo.push_back(Step{std::move(strAction), m_state});
    // A new action starts from the present state, so the undone steps no longer follow from it.
    m_redo.clear();
    size_t nKept = 0;
    for (const Step& step : m_undo) nKept += step.state.combatants.size();
    size_t nDrop = 0;
    // Drops the oldest steps until both limits hold, but keeps the newest one whatever its size,
    // so the latest action can be undone. With 300 combatants in each state, 333 steps stay (99900
    // combatants), as one more would pass 100000.
    while (m_undo.size() - nDrop > 1 && (m_undo.size() - nDrop > kMaxHistory || nKept > kMaxHistoryCombatants)) {
        nKept -= m_undo[nDrop].state.combatants.size();
        ++nDrop;
    }
    m_undo.erase(m_undo.begin(), m_undo.begin() + static_cast<std::ptrdiff_t>(nDrop));
}

bool CEncounter::Undo() {
    if (m_undo.empty()) return false;
    // The present state moves to the other stack under the same action name before the stored one
    // takes its place. A step in m_undo thus holds the state before its action, and one in m_redo
    // the state after it.
    m_redo.push_back(Step{m_undo.back().strAction, std::move(m_state)});
    m_state = std::move(m_undo.back().state);
    m_undo.pop_back();
    Changed();
    return true;
}

// Mirror of Undo. The stored result comes back as it was, dice included; nothing is rolled again.
bool CEncounter::Redo() {
    if (m_redo.empty()) return false;
    m_undo.push_back(Step{m_redo.back().strAction, std::move(m_state)});
    m_state = std::move(m_redo.back().state);
    m_redo.pop_back();
    Changed();
    return true;
}

void CEncounter::Reset(EncounterState state) {
    m_state = std::move(state);
    // Raises the counter above every id in the new state, so that NewId cannot hand out one that
    // is in use. With ids 2 and 7 it becomes at least 8; a higher counter is kept.
    for (const Combatant& c : m_state.combatants) m_state.nNextId = std::max(m_state.nNextId, c.nId + 1);
    m_undo.clear();
    m_redo.clear();
    Changed();
}

void CEncounter::SetFileStamp(int nId, const FileStamp& stamp) {
    auto apply = [&](EncounterState& s) {
        for (Combatant& c : s.combatants) {
            if (c.nId == nId) {
                c.stamp = stamp;
                // A file that has just been written is there, so the missing mark goes as well.
                c.bMissing = false;
            }
        }
    };
    apply(m_state);
    for (Step& step : m_undo) apply(step.state);
    for (Step& step : m_redo) apply(step.state);
    Changed();
}

// Replaces the score, also one typed by hand; only a player character that already has a score is
// left alone. The dice are kept in the order rolled because InitiativeText shows them.
void CEncounter::Roll(Combatant& c) {
    if (c.kind == CombatantKind::player && c.init.bHasScore) return;
    c.init = Initiative{};
    c.init.bHasScore = true;
    int nScore = c.nReaction;
    for (int i = 0; i < c.nDice; ++i) {
        c.init.dice.push_back(m_dice.RollD6());
        nScore += c.init.dice.back();
    }
    c.init.nScore = nScore;
}

void CEncounter::RollNewOnes(size_t nFirst) {
    // Before the first roll newcomers wait for RollAll.
    if (m_state.nTurn == 0) return;
    for (size_t i = nFirst; i < m_state.combatants.size(); ++i) Roll(m_state.combatants[i]);
}

// Goes on from the highest number in use and leaves gaps open: with "Guard" and "Guard 3" present
// the next is "Guard 4". An unnumbered "Guard" counts as number 1, so the one after it is "Guard
// 2". With no Guard present the result is "Guard", or "Guard 1" when bAlwaysNumber is set.
std::string CEncounter::NumberedName(const std::string& strBase, bool bAlwaysNumber) const {
    int nLast = 0;
    bool bBaseTaken = false;
    for (const Combatant& c : m_state.combatants) {
        if (c.strName == strBase) bBaseTaken = true;
        nLast = std::max(nLast, TrailingNumber(c.strName, strBase));
    }
    if (!bAlwaysNumber && !bBaseTaken && nLast == 0) return strBase;
    if (bBaseTaken) nLast = std::max(nLast, 1);
    return strBase + " " + std::to_string(nLast + 1);
}

std::vector<std::string> CEncounter::AddFiles(const std::vector<CPath>& paths) {
    std::vector<std::string> errors;
    std::vector<Combatant> added;
    for (const CPath& path : paths) {
        Combatant c;
        c.strFile = path;
        try {
            // The stamp is taken before the file is read. If the file changes in between, the
            // stamp is the older one and the change still shows; taken afterwards, it would hide
            // it.
            c.stamp = StampOf(path);
            auto pNpc = std::make_shared<CNPC>();
            LoadNpcFile(path, *pNpc);
            c.pRecord = std::move(pNpc);
        } catch (const CMemoryException&) {
            throw;
        } catch (const CException& e) {
            errors.push_back(e.GetErrorMessage());
            continue;
        }
        c.kind = CombatantKind::file;
        c.strName = CombatantName(*c.pRecord, path);
        TakeStats(c);
        added.push_back(std::move(c));
    }
    if (added.empty()) return errors;
    Begin(added.size() == 1 ? "Add " + added.front().strName : "Add combatants");
    const size_t nFirst = m_state.combatants.size();
    for (Combatant& c : added) {
        const FileStamp stamp = c.stamp;
        // A file counts as present when the path is equal or when device and inode match, which
        // also catches another path to the same file. Both stamps must be known, or two unset
        // stamps would match each other. Files added earlier in this loop are compared too, so one
        // path given twice yields one file and one copy.
        const bool bTwice = std::any_of(m_state.combatants.begin(), m_state.combatants.end(), [&](const Combatant& o) {
            return o.kind == CombatantKind::file &&
                (o.strFile == c.strFile ||
                 (stamp.bKnown && o.stamp.bKnown && o.stamp.nDevice == stamp.nDevice &&
                  o.stamp.nInode == stamp.nInode));
        });
        if (bTwice) {
            // One file, one combatant that writes it: a second one is a copy.
            c.kind = CombatantKind::copy;
            c.strFile = CPath();
            c.stamp = FileStamp{};
            c.strName = NumberedName(c.strName, false);
        }
        c.nId = NewId();
        m_state.combatants.push_back(std::move(c));
    }
    RollNewOnes(nFirst);
    Changed();
    return errors;
}

std::vector<int> CEncounter::AddCopies(const CNPC& npc, int nCount) {
    std::vector<int> ids;
    if (nCount < 1) return ids;
    const std::string strBase = CombatantName(npc, CPath());
    Begin(nCount == 1 ? "Add copy" : "Add copies");
    // One clone serves all the copies. That works because Damage gives a combatant a new record
    // instead of writing into the shared one.
    std::shared_ptr<const CNPC> pRecord(npc.Clone());
    const size_t nFirst = m_state.combatants.size();
    for (int i = 0; i < nCount; ++i) {
        Combatant c;
        c.kind = CombatantKind::copy;
        c.pRecord = pRecord;
        // Each copy is in m_state before the next is named, so the numbers go up by themselves.
        c.strName = NumberedName(strBase, true);
        TakeStats(c);
        c.nId = NewId();
        ids.push_back(c.nId);
        m_state.combatants.push_back(std::move(c));
    }
    RollNewOnes(nFirst);
    Changed();
    return ids;
}

int CEncounter::AddPlayer(const std::string& strName, int nScore, int nReaction, int nDice) {
    Begin("Add " + strName);
    Combatant c;
    c.kind = CombatantKind::player;
    c.strName = strName;
    // A player gets a small record as well, because the condition and damage methods read pRecord
    // without testing it.
    auto pNpc = std::make_shared<CNPC>();
    // A name that code page 1252 cannot hold leaves the record's street name unset; the combatant
    // keeps the full UTF-8 name in strName.
    if (const std::optional<std::string> cp = Utf8ToCp1252(strName)) pNpc->SetStreetName(*cp);
    pNpc->SetStat(statReaction, valNatural, static_cast<SHORT>(nReaction));
    pNpc->SetStat(statReaction, valModified, static_cast<SHORT>(nReaction));
    pNpc->SetStat(statDice, valNatural, static_cast<SHORT>(nDice));
    pNpc->SetStat(statDice, valModified, static_cast<SHORT>(nDice));
    c.pRecord = std::move(pNpc);
    c.nReaction = nReaction;
    c.nDice = nDice;
    c.init.bHasScore = true;
    c.init.bTyped = true;
    c.init.nScore = nScore;
    c.nId = NewId();
    m_state.combatants.push_back(std::move(c));
    Changed();
    return m_state.combatants.back().nId;
}

void CEncounter::Remove(const std::vector<int>& ids) {
    auto named = [&](const Combatant& c) { return std::find(ids.begin(), ids.end(), c.nId) != ids.end(); };
    if (std::none_of(m_state.combatants.begin(), m_state.combatants.end(), named)) return;
    Begin(ids.size() == 1 ? "Remove combatant" : "Remove combatants");
    // The marker moves on to whoever would act next.
    if (const Combatant* marked = Find(m_state.nMarker); marked && named(*marked)) {
        // The order is worked out while the marked combatant is still in the list, since its place
        // decides who comes next. Others being removed are passed over. If nobody is left in this
        // pass the marker becomes 0, which Next takes as the end of the pass.
        const std::vector<size_t> order = Order();
        size_t nAt = 0;
        while (nAt < order.size() && m_state.combatants[order[nAt]].nId != marked->nId) ++nAt;
        int nNext = 0;
        for (size_t i = nAt + 1; i < order.size() && nNext == 0; ++i) {
            const Combatant& c = m_state.combatants[order[i]];
            if (!named(c) && ActsInPass(c, m_state.nPass)) nNext = c.nId;
        }
        m_state.nMarker = nNext;
    }
    std::erase_if(m_state.combatants, named);
    Changed();
}

// Position nFrom itself is included. The result 0 means nobody acts, which cannot be mistaken for
// an id.
int CEncounter::FirstActor(int nPass, const std::vector<size_t>& order, size_t nFrom) const {
    for (size_t i = nFrom; i < order.size(); ++i) {
        const Combatant& c = m_state.combatants[order[i]];
        if (ActsInPass(c, nPass)) return c.nId;
    }
    return 0;
}

void CEncounter::RollAll() {
    Begin("Roll initiative");
    for (Combatant& c : m_state.combatants) Roll(c);
    // Rolling again during turn 3 stays in turn 3; only the first roll moves the count from 0 to
    // 1.
    m_state.nTurn = std::max(m_state.nTurn, 1);
    m_state.nPass = 1;
    m_state.nMarker = FirstActor(1, Order(), 0);
    Changed();
}

bool CEncounter::SetScore(int nId, int nScore) {
    if (nScore < 0 || nScore > 999) return false;
    Combatant* c = FindMutable(nId);
    if (!c) return false;
    Begin("Type score");
    c = FindMutable(nId);
    // Clearing the old initiative drops its dice, so InitiativeText shows the bare number.
    c->init = Initiative{};
    c->init.bHasScore = true;
    c->init.bTyped = true;
    c->init.nScore = nScore;
    Changed();
    return true;
}

// Works in two stages: every new record is prepared on a clone, and only when all have succeeded
// are they put in as one undo step. A failure on the third combatant therefore leaves the first
// two unchanged.
bool CEncounter::Damage(const std::vector<int>& ids, DamageOrder order, std::string* pError) {
    auto fail = [&](const char* text) {
        if (pError) *pError = text;
        return false;
    };
    if (order.nBoxes == 0 || order.nBoxes > kMaxDamageBoxes || order.nBoxes < -kMaxDamageBoxes) {
        return fail("The amount must be 1 to 999 boxes.");
    }
    if (order.nTrack != damageStun && order.nTrack != damagePhysical) return fail("Damage is stun or physical.");
    std::vector<std::pair<Combatant*, std::shared_ptr<CNPC>>> changes;
    for (const int nId : ids) {
        Combatant* c = FindMutable(nId);
        // Unknown ids are skipped, and an id given twice is damaged once.
        if (!c || std::any_of(changes.begin(), changes.end(), [&](const auto& x) { return x.first == c; })) continue;
        std::shared_ptr<CNPC> pNew(c->pRecord->Clone());
        if (order.nBoxes > 0) {
            // The record's own operations: stun spills onto physical, physical into the overflow.
            const int nOverflow = pNew->GetDamage(damageOverflow);
            // Leaves room in the SHORT counter for the largest order and two full tracks before
            // the record's operations run.
            if (nOverflow > SHRT_MAX - kMaxDamageBoxes - kTrackBoxes * 2) {
                return fail("The overflow cannot grow any further.");
            }
            if (order.nTrack == damageStun) {
                pNew->AddStunDamage(static_cast<SHORT>(order.nBoxes));
            } else {
                pNew->AddPhysicalDamage(static_cast<SHORT>(order.nBoxes));
            }
        } else {
            int nLeft = -order.nBoxes;
            if (order.nTrack == damagePhysical) {
                // Overflow heals first, and only the rest reaches the track. Healing 4 with
                // overflow 3 and physical 10 takes the overflow to 0 and leaves 1, so physical
                // becomes 9.
                const int nOverflow = std::max<int>(0, pNew->GetDamage(damageOverflow));
                const int nTaken = std::min(nOverflow, nLeft);
                if (nTaken > 0) pNew->SetDamage(damageOverflow, static_cast<SHORT>(nOverflow - nTaken));
                nLeft -= nTaken;
            }
            const int nNow = pNew->GetDamage(order.nTrack);
            if (nNow > 0 && nLeft > 0) pNew->SetDamage(order.nTrack, static_cast<SHORT>(std::max(0, nNow - nLeft)));
        }
        changes.emplace_back(c, std::move(pNew));
    }
    if (changes.empty()) return fail("No combatant is selected.");
    // The history keeps the records as they were: the changes go in after the step is kept.
    std::vector<std::pair<int, std::shared_ptr<CNPC>>> byId;
    for (auto& [c, p] : changes) byId.emplace_back(c->nId, std::move(p));
    Begin(order.nBoxes > 0 ? "Damage" : "Heal");
    for (auto& [nId, p] : byId) FindMutable(nId)->pRecord = std::move(p);
    Changed();
    return true;
}

void CEncounter::Next() {
    if (m_state.nTurn == 0) {
        RollAll();
        return;
    }
    Begin("Next");
    const std::vector<size_t> order = Order();
    size_t nAt = 0;
    while (nAt < order.size() && m_state.combatants[order[nAt]].nId != m_state.nMarker) ++nAt;
    // A marker that is 0 or no longer in the list puts nAt at the end, and the pass counts as
    // finished.
    int nNext = nAt < order.size() ? FirstActor(m_state.nPass, order, nAt + 1) : 0;
    if (nNext == 0 && m_options.bPasses) {
        // Looking one pass ahead is enough: scores only fall, so if nobody acts in the next pass,
        // nobody acts in a later one. With scores 14 and 8, pass 2 has 4 and -2 and only the first
        // acts; pass 3 has nobody, and a new turn begins.
        if (const int nFirst = FirstActor(m_state.nPass + 1, order, 0); nFirst != 0) {
            ++m_state.nPass;
            nNext = nFirst;
        }
    }
    if (nNext == 0) {
        ++m_state.nTurn;
        m_state.nPass = 1;
        if (m_options.bRollEachTurn) {
            for (Combatant& c : m_state.combatants) Roll(c);
        }
        // The order is sorted again, because the rolls above may have changed it. When everyone is
        // down the marker becomes 0, and each further call starts another turn.
        nNext = FirstActor(1, Order(), 0);
    }
    m_state.nMarker = nNext;
    Changed();
}
