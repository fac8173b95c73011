// The character record: the complete sheet of one non-player character, with its .npc serialisation
// and the damage rules that work on its counters. Fields are reached only through the virtual
// operations below; the record checks no values and no indices.
#pragma once

#include "platform/base/object.h"
#include "platform/base/types.h"

class CArchive;

// Stat index: first argument of SetStat and GetStat.
enum StatIndex : int {
    statBody = 0,
    statQuickness = 1,
    statStrength = 2,
    statCharisma = 3,
    statIntelligence = 4,
    statWillpower = 5,
    statEssence = 6,  // in hundredths: 600 is an Essence of 6.00
    statMagic = 7,
    statReaction = 8,
    statDice = 9,
};
inline constexpr int kStatCount = 10;

// Second argument of SetStat and GetStat: 0 selects the natural value, any other value the modified one.
enum StatValue : int {
    valNatural = 0,
    valModified = 1,
};

// Pool index: argument of SetPool and GetPool.
enum PoolIndex : int {
    poolCombat = 0,
    poolMagic = 1,
    poolHacking = 2,
    poolRigging = 3,
};
inline constexpr int kPoolCount = 4;

// Damage track index: argument of SetDamage and GetDamage.
enum DamageTrack : int {
    damageStun = 0,
    damagePhysical = 1,
    damageOverflow = 2,
};
inline constexpr int kDamageTrackCount = 3;

// Condition code returned by GetCondition.
enum Condition : int {
    condOK = 0,
    condUnconscious = 1,
    condDying = 2,
    condDead = 3,
};

// The race notes of a new record (those of the "Human" race).
inline constexpr const char kDefaultRaceNotes[] = "Height - 1.7m (average)\r\nWeight - 70kg (average)\r\n";

class CNPC : public CObject {
    DECLARE_SERIAL(CNPC)

public:
    CNPC();
    ~CNPC() override;

    // Reads (loading) or writes (storing) every field in the fixed .npc order.
    void Serialize(CArchive& ar) override;

    // The record's own operations, in the order of its table of virtual operations.
    virtual void SetStreetName(const CString& str);
    virtual const CString& GetStreetName() const;
    virtual void SetRealName(const CString& str);
    virtual const CString& GetRealName() const;
    virtual void SetDescription(const CString& str);
    virtual const CString& GetDescription() const;
    virtual void SetRace(const CString& str);
    virtual const CString& GetRace() const;
    virtual void SetRaceNotes(const CString& str);
    virtual const CString& GetRaceNotes() const;
    virtual void SetOtherRaceNotes(const CString& str);
    virtual const CString& GetOtherRaceNotes() const;
    virtual void SetRunMultiplier(SHORT nValue);
    virtual SHORT GetRunMultiplier() const;
    virtual void SetNaturalArmor(SHORT nValue);
    virtual SHORT GetNaturalArmor() const;
    // nStat 0..9; nWhich 0 is the natural value, any other value the modified value.
    virtual void SetStat(int nStat, int nWhich, SHORT nValue);
    virtual SHORT GetStat(int nStat, int nWhich) const;
    // A 32-bit flag, stored unchanged (2 stays 2).
    virtual void SetRaceDefaults(BOOL bValue);
    virtual BOOL GetRaceDefaults() const;
    virtual void SetThreatRating(SHORT nValue);
    virtual SHORT GetThreatRating() const;
    virtual void SetProfessionalRating(SHORT nValue);
    virtual SHORT GetProfessionalRating() const;
    // nPool 0..3.
    virtual void SetPool(int nPool, SHORT nValue);
    virtual SHORT GetPool(int nPool) const;
    // Both armor setters come before both getters.
    virtual void SetBallisticArmor(SHORT nValue);
    virtual void SetImpactArmor(SHORT nValue);
    virtual SHORT GetBallisticArmor() const;
    virtual SHORT GetImpactArmor() const;
    // nTrack 0..2.
    virtual void SetDamage(int nTrack, SHORT nBoxes);
    virtual SHORT GetDamage(int nTrack) const;
    // Damage rules, working only through GetDamage, SetDamage and GetStat.
    virtual SHORT GetWoundLevel() const;  // 0..6 from the stun and physical counters
    virtual void AddStunDamage(SHORT nBoxes);  // spills over into AddPhysicalDamage
    virtual void AddPhysicalDamage(SHORT nBoxes);  // spills over into the overflow counter
    virtual int GetCondition() const;  // condOK .. condDead
    virtual void SetSkills(const CString& str);
    virtual const CString& GetSkills() const;
    virtual void SetCyberware(const CString& str);
    virtual const CString& GetCyberware() const;
    virtual void SetBioware(const CString& str);
    virtual const CString& GetBioware() const;
    virtual void SetGear(const CString& str);
    virtual const CString& GetGear() const;
    virtual void SetSpells(const CString& str);
    virtual const CString& GetSpells() const;
    virtual void SetPowers(const CString& str);
    virtual const CString& GetPowers() const;
    // A 32-bit flag, stored unchanged.
    virtual void SetArchetype(BOOL bValue);
    virtual BOOL GetArchetype() const;
    // A new record with every field copied; the caller owns it.
    virtual CNPC* Clone() const;

    CNPC(const CNPC&) = delete;
    CNPC& operator=(const CNPC&) = delete;

private:
    CString m_strStreetName;
    CString m_strRealName;
    CString m_strDescription;
    CString m_strRace;
    CString m_strRaceNotes;
    CString m_strOtherRaceNotes;
    SHORT m_nRunMultiplier;
    SHORT m_nNaturalArmor;
    SHORT m_nNaturalStats[kStatCount];
    SHORT m_nModifiedStats[kStatCount];
    BOOL m_bRaceDefaults;
    SHORT m_nThreatRating;
    SHORT m_nProfessionalRating;
    SHORT m_nPools[kPoolCount];
    SHORT m_nBallisticArmor;
    SHORT m_nImpactArmor;
    SHORT m_nDamage[kDamageTrackCount];
    CString m_strSkills;
    CString m_strCyberware;
    CString m_strBioware;
    CString m_strGear;
    CString m_strSpells;
    CString m_strPowers;
    BOOL m_bArchetype;
};

// True when every field of the two records is equal, compared through the records' get operations.
bool SameRecord(const CNPC& a, const CNPC& b);
