// An encounter: the characters of one fight, their initiative, the order in which they act, the
// damage they take, and the undo history of every change. Headless: the Encounter window and
// `folkrin-npc initiative` are views over this model.
//
// Initiative. A combatant's score is its modified Reaction plus the sum of as many six-sided dice as
// its modified Dice value, or a score typed by hand. The highest score acts first; ties go to the
// higher Reaction, then to the higher Dice, then by name in natural order ("Guard 2" before
// "Guard 10"). With passes on, when everyone has acted each score drops by 10 and those still above
// 0 act again in the same turn, in the same order. An Unconscious, Dying or Dead combatant is
// skipped. A new turn rolls again when that option is on.
//
// Damage goes through the record's own operations (CNPC::AddStunDamage, which spills onto
// AddPhysicalDamage, which spills into the overflow counter); healing lowers a counter, never below 0
// (physical healing takes the overflow first, as it lies beyond a full physical track).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encounter/dice.h"
#include "model/npc.h"
#include "platform/base/path.h"
#include "platform/base/system.h"
#include "platform/base/types.h"

enum class CombatantKind {
    file,  // stands for a .npc file; its damage can be written back into it
    copy,  // one of several numbered copies of a character, or a file added a second time
    player,  // a player character typed in by name, with a score and no sheet
};

struct Initiative {
    bool bHasScore = false;  // rolled or typed
    bool bTyped = false;  // typed by hand (no dice)
    int nScore = 0;  // the score of the turn, before the drops of later passes
    std::vector<int> dice;  // the dice of the roll, in the order rolled
};

// What the encounter remembers of a file when it read it, to tell whether it changed since.
struct FileStamp : sys::FileVersion {
    bool bKnown = false;
    bool operator==(const FileStamp&) const = default;
};

struct Combatant {
    int nId = 0;  // unique within the encounter, never reused
    CombatantKind kind = CombatantKind::copy;
    std::string strName;  // UTF-8
    CPath strFile;  // a file combatant's file (an absolute path in the window)
    bool bMissing = false;  // a file combatant whose file could not be read when the encounter was opened
    FileStamp stamp;  // of strFile, when it was read or last written back
    // The combatant's own copy of the record (shared with the undo history until it changes).
    std::shared_ptr<const CNPC> pRecord;
    // Modified Reaction and Dice: the record's, or those typed for a player character.
    int nReaction = 0;
    int nDice = 0;
    Initiative init;

    SHORT Damage(int nTrack) const { return pRecord->GetDamage(nTrack); }
    int GetCondition() const { return pRecord->GetCondition(); }
    SHORT GetWoundLevel() const { return pRecord->GetWoundLevel(); }
    // Unconscious, Dying or Dead: shown greyed and skipped in the order.
    bool IsDown() const { return GetCondition() != condOK; }
    // The score in a pass (1, 2, ...): the score less 10 for each pass before it.
    int ScoreInPass(int nPass) const { return init.nScore - 10 * (nPass - 1); }
};

// The score with its dice, as shown: "5 + [3] = 8", "5 + [3 6] = 14"; a typed score alone ("12"),
// "" before any score.
std::string InitiativeText(const Combatant& c);

// The order rules between two combatants: true when a acts before b.
bool ActsBefore(const Combatant& a, const Combatant& b);

// Amount of damage typed in the table: "s3" adds 3 stun, "p2" 2 physical, "-p1" heals 1 physical
// ("+" may lead, letters in either case, 1 to 999 boxes).
struct DamageOrder {
    int nTrack = damageStun;  // damageStun or damagePhysical
    int nBoxes = 0;  // negative heals
};
std::optional<DamageOrder> ParseDamageText(std::string_view text);
inline constexpr int kMaxDamageBoxes = 999;

struct EncounterOptions {
    bool bPasses = true;  // scores drop by 10 and those above 0 act again in the same turn
    bool bRollEachTurn = true;  // a new turn rolls every combatant again
};

// Everything an action changes, and what undo brings back.
struct EncounterState {
    std::vector<Combatant> combatants;  // in the order they were added
    int nTurn = 0;  // 0 until the first roll
    int nPass = 0;
    int nMarker = 0;  // the id of the combatant whose turn it is, 0 for none
    int nNextId = 1;
};

class CEncounter {
public:
    // The dice are borrowed and must outlive the encounter.
    explicit CEncounter(IDice& dice);

    // --- what is shown ---
    const EncounterState& State() const { return m_state; }
    const std::vector<Combatant>& Combatants() const { return m_state.combatants; }
    const Combatant* Find(int nId) const;
    // The combatants in acting order (indices into Combatants()), down ones included in their place.
    std::vector<size_t> Order() const;
    // Whether the combatant acts in the current pass (not down, and in a later pass above 0).
    bool ActsInPass(const Combatant& c, int nPass) const;
    // "Turn 2 · pass 1 · Guard 3"; "Not rolled yet" before the first roll.
    std::string StatusText() const;
    // Grows with every change (also undo and redo); for views and the recovery file.
    uint64_t Revision() const { return m_nRevision; }
    const EncounterOptions& Options() const { return m_options; }
    void SetOptions(const EncounterOptions& options) { m_options = options; }

    // --- actions: each is one step of undo ---
    // Reads the files (through the one character-file helper) and adds one combatant each; a file
    // already in the encounter comes in as a numbered copy. Files that cannot be read are left out and
    // named in the result ("path: cause"); the others still come in. In a running encounter the new
    // combatants are rolled at once.
    std::vector<std::string> AddFiles(const std::vector<CPath>& paths);
    // n numbered copies of a record ("Guard 1" ... "Guard 4", numbers going on from copies already
    // there); none of them stands for a file. Returns their ids.
    std::vector<int> AddCopies(const CNPC& npc, int nCount);
    // A player character: a name and a score (Reaction and Dice only break ties).
    int AddPlayer(const std::string& strName, int nScore, int nReaction = 0, int nDice = 0);
    void Remove(const std::vector<int>& ids);
    // Rolls every combatant (a player character keeps its score) and starts the turn at its first pass.
    void RollAll();
    // A score typed by hand (0 to 999); the order follows at once.
    bool SetScore(int nId, int nScore);
    // Damage (nBoxes > 0) or healing (nBoxes < 0) on every combatant named. False, and nothing
    // changes, when no id is known, the amount is out of range, or the overflow would exceed what the
    // record holds; *pError then says why.
    bool Damage(const std::vector<int>& ids, DamageOrder order, std::string* pError = nullptr);
    // Moves the marker to the next combatant that acts: on through the pass, then the next pass, then
    // a new turn (rolled again when the option is on). Before the first roll it rolls.
    void Next();

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // The name of the action undo or redo would take back ("Roll initiative", "Damage", ...).
    std::string UndoText() const { return m_undo.empty() ? std::string() : m_undo.back().strAction; }
    std::string RedoText() const { return m_redo.empty() ? std::string() : m_redo.back().strAction; }
    bool Undo();
    bool Redo();

    // --- not actions ---
    // Replaces the whole state (reading a file): the history is cleared.
    void Reset(EncounterState state);
    // The file's stamp after a write back, in the state and in every state of the history, so that
    // undo does not make the file look changed.
    void SetFileStamp(int nId, const FileStamp& stamp);
    // The steps of history kept: at most kMaxHistory, and at most kMaxHistoryCombatants combatants in
    // all the states they keep (so that a large encounter keeps fewer steps); older ones are dropped.
    static constexpr size_t kMaxHistory = 1000;
    static constexpr size_t kMaxHistoryCombatants = 100000;

private:
    struct Step {
        std::string strAction;
        EncounterState state;
    };
    void Begin(std::string strAction);  // keeps the state before an action
    void Changed() { ++m_nRevision; }
    Combatant* FindMutable(int nId);
    int NewId() { return m_state.nNextId++; }
    void Roll(Combatant& c);
    void RollNewOnes(size_t nFirst);
    // The first combatant in order after position nAfter (or from the start) that acts in the pass.
    int FirstActor(int nPass, const std::vector<size_t>& order, size_t nFrom) const;
    std::string NumberedName(const std::string& strBase, bool bAlwaysNumber) const;

    IDice& m_dice;
    EncounterOptions m_options;
    EncounterState m_state;
    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    uint64_t m_nRevision = 0;
};

// A record's street name as UTF-8 for a combatant's name; the file's name without ".npc" when the
// street name is empty.
std::string CombatantName(const CNPC& npc, const CPath& file);
// The stamp of a file as it is now (bKnown false when it cannot be looked at).
FileStamp StampOf(const CPath& path);
