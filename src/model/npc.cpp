/*
 * Keeps the values of a character sheet, moves them to and from an archive, and copies and
 * compares whole records. Serialize works on the members directly and relies on its two branches
 * naming the fields in the same order. Clone and SameRecord go through the virtual operations
 * instead, so overrides in a derived record take part in them. A new field has to be added by hand
 * to both branches of Serialize, to Clone and to SameRecord, and it changes the file format.
 */
#include "model/npc.h"

#include <memory>

#include "platform/base/archive.h"

// Serialize neither writes nor checks the schema number 1 given here, so its own output carries no
// version.
IMPLEMENT_SERIAL(CNPC, CObject, 1)

CNPC::CNPC()
    : m_strStreetName("New"),
      m_strRealName("New"),
      m_strDescription("None"),
      m_strRace("Human"),
      m_strRaceNotes(kDefaultRaceNotes),
      m_nRunMultiplier(3),
      m_nNaturalArmor(0),
      m_nNaturalStats{3, 3, 3, 3, 3, 3, 600, 0, 3, 1},
      m_nModifiedStats{3, 3, 3, 3, 3, 3, 600, 0, 3, 1},
      m_bRaceDefaults(1),
      m_nThreatRating(0),
      m_nProfessionalRating(0),
      m_nPools{4, 0, 0, 0},
      m_nBallisticArmor(0),
      m_nImpactArmor(0),
      m_nDamage{0, 0, 0},
      m_bArchetype(0) {}

CNPC::~CNPC() = default;

// The stream holds bare values without names or counts, so the order and width of the fields are
// the format. The smallest record takes 86 bytes: 12 one-byte lengths of empty texts, 33 numbers
// of 16 bits and two flags of 32 bits.
void CNPC::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strStreetName << m_strRealName << m_strDescription << m_strRace << m_strRaceNotes
           << m_strOtherRaceNotes;
        ar << m_nRunMultiplier << m_nNaturalArmor;
        // Natural and modified values alternate: Body natural, Body modified, Quickness natural
        // and so on. Writing one array after the other would give a different format.
        for (int i = 0; i < kStatCount; ++i) ar << m_nNaturalStats[i] << m_nModifiedStats[i];
        for (int i = 0; i < kPoolCount; ++i) ar << m_nPools[i];
        ar << m_bRaceDefaults << m_nThreatRating << m_nProfessionalRating;
        // These texts vary in length, so the place of the values after them can be found only by
        // reading from the front.
        ar << m_strSkills << m_strCyberware << m_strBioware << m_strGear << m_strSpells << m_strPowers;
        ar << m_nBallisticArmor << m_nImpactArmor;
        for (int i = 0; i < kDamageTrackCount; ++i) ar << m_nDamage[i];
        ar << m_bArchetype;
    } else {
        // Each field is replaced as soon as it is read. If the archive throws part way, the fields
        // already read keep their new values and the rest their old ones, so the record is then a
        // mixture.
        ar >> m_strStreetName >> m_strRealName >> m_strDescription >> m_strRace >> m_strRaceNotes >>
            m_strOtherRaceNotes;
        ar >> m_nRunMultiplier >> m_nNaturalArmor;
        for (int i = 0; i < kStatCount; ++i) ar >> m_nNaturalStats[i] >> m_nModifiedStats[i];
        for (int i = 0; i < kPoolCount; ++i) ar >> m_nPools[i];
        ar >> m_bRaceDefaults >> m_nThreatRating >> m_nProfessionalRating;
        ar >> m_strSkills >> m_strCyberware >> m_strBioware >> m_strGear >> m_strSpells >> m_strPowers;
        ar >> m_nBallisticArmor >> m_nImpactArmor;
        for (int i = 0; i < kDamageTrackCount; ++i) ar >> m_nDamage[i];
        ar >> m_bArchetype;
    }
}

void CNPC::SetStreetName(const CString& str) { m_strStreetName = str; }
// The text getters return a reference to the member itself: a later set shows through it, and it
// is valid only as long as the record lives.
const CString& CNPC::GetStreetName() const { return m_strStreetName; }
void CNPC::SetRealName(const CString& str) { m_strRealName = str; }
const CString& CNPC::GetRealName() const { return m_strRealName; }
void CNPC::SetDescription(const CString& str) { m_strDescription = str; }
const CString& CNPC::GetDescription() const { return m_strDescription; }
void CNPC::SetRace(const CString& str) { m_strRace = str; }
const CString& CNPC::GetRace() const { return m_strRace; }
void CNPC::SetRaceNotes(const CString& str) { m_strRaceNotes = str; }
const CString& CNPC::GetRaceNotes() const { return m_strRaceNotes; }
void CNPC::SetOtherRaceNotes(const CString& str) { m_strOtherRaceNotes = str; }
const CString& CNPC::GetOtherRaceNotes() const { return m_strOtherRaceNotes; }
void CNPC::SetRunMultiplier(SHORT nValue) { m_nRunMultiplier = nValue; }
SHORT CNPC::GetRunMultiplier() const { return m_nRunMultiplier; }
void CNPC::SetNaturalArmor(SHORT nValue) { m_nNaturalArmor = nValue; }
SHORT CNPC::GetNaturalArmor() const { return m_nNaturalArmor; }

// Only the chosen array changes. After SetStat(statEssence, valNatural, 550) on a new record the
// modified Essence is still 600; a caller that wants both changed calls twice.
void CNPC::SetStat(int nStat, int nWhich, SHORT nValue) {
    if (nWhich == valNatural) {
        m_nNaturalStats[nStat] = nValue;
    } else {
        m_nModifiedStats[nStat] = nValue;
    }
}

SHORT CNPC::GetStat(int nStat, int nWhich) const {
    return nWhich == valNatural ? m_nNaturalStats[nStat] : m_nModifiedStats[nStat];
}

void CNPC::SetRaceDefaults(BOOL bValue) { m_bRaceDefaults = bValue; }
BOOL CNPC::GetRaceDefaults() const { return m_bRaceDefaults; }
void CNPC::SetThreatRating(SHORT nValue) { m_nThreatRating = nValue; }
SHORT CNPC::GetThreatRating() const { return m_nThreatRating; }
void CNPC::SetProfessionalRating(SHORT nValue) { m_nProfessionalRating = nValue; }
SHORT CNPC::GetProfessionalRating() const { return m_nProfessionalRating; }
void CNPC::SetPool(int nPool, SHORT nValue) { m_nPools[nPool] = nValue; }
SHORT CNPC::GetPool(int nPool) const { return m_nPools[nPool]; }
void CNPC::SetBallisticArmor(SHORT nValue) { m_nBallisticArmor = nValue; }
void CNPC::SetImpactArmor(SHORT nValue) { m_nImpactArmor = nValue; }
SHORT CNPC::GetBallisticArmor() const { return m_nBallisticArmor; }
SHORT CNPC::GetImpactArmor() const { return m_nImpactArmor; }
// Stores the counter without spill-over: 12 set on the stun track stays 12, while
// AddStunDamage(12) on an empty track leaves 10 there and passes 2 to AddPhysicalDamage.
void CNPC::SetDamage(int nTrack, SHORT nBoxes) { m_nDamage[nTrack] = nBoxes; }
SHORT CNPC::GetDamage(int nTrack) const { return m_nDamage[nTrack]; }
void CNPC::SetSkills(const CString& str) { m_strSkills = str; }
const CString& CNPC::GetSkills() const { return m_strSkills; }
void CNPC::SetCyberware(const CString& str) { m_strCyberware = str; }
const CString& CNPC::GetCyberware() const { return m_strCyberware; }
void CNPC::SetBioware(const CString& str) { m_strBioware = str; }
const CString& CNPC::GetBioware() const { return m_strBioware; }
void CNPC::SetGear(const CString& str) { m_strGear = str; }
const CString& CNPC::GetGear() const { return m_strGear; }
void CNPC::SetSpells(const CString& str) { m_strSpells = str; }
const CString& CNPC::GetSpells() const { return m_strSpells; }
void CNPC::SetPowers(const CString& str) { m_strPowers = str; }
const CString& CNPC::GetPowers() const { return m_strPowers; }
void CNPC::SetArchetype(BOOL bValue) { m_bArchetype = bValue; }
BOOL CNPC::GetArchetype() const { return m_bArchetype; }

CNPC* CNPC::Clone() const {
    // The smart pointer frees the half-filled copy if copying a text throws for lack of memory.
    // The copy is a plain CNPC even when this record is of a derived type.
    auto pCopy = std::make_unique<CNPC>();
    pCopy->SetStreetName(GetStreetName());
    pCopy->SetRealName(GetRealName());
    pCopy->SetDescription(GetDescription());
    pCopy->SetRace(GetRace());
    pCopy->SetRaceNotes(GetRaceNotes());
    pCopy->SetOtherRaceNotes(GetOtherRaceNotes());
    pCopy->SetRunMultiplier(GetRunMultiplier());
    pCopy->SetNaturalArmor(GetNaturalArmor());
    for (int i = 0; i < kStatCount; ++i) pCopy->SetStat(i, valNatural, GetStat(i, valNatural));
    for (int i = 0; i < kStatCount; ++i) pCopy->SetStat(i, valModified, GetStat(i, valModified));
    for (int i = 0; i < kPoolCount; ++i) pCopy->SetPool(i, GetPool(i));
    pCopy->SetRaceDefaults(GetRaceDefaults());
    pCopy->SetThreatRating(GetThreatRating());
    pCopy->SetProfessionalRating(GetProfessionalRating());
    pCopy->SetSkills(GetSkills());
    pCopy->SetCyberware(GetCyberware());
    pCopy->SetBioware(GetBioware());
    pCopy->SetGear(GetGear());
    pCopy->SetSpells(GetSpells());
    pCopy->SetPowers(GetPowers());
    pCopy->SetBallisticArmor(GetBallisticArmor());
    pCopy->SetImpactArmor(GetImpactArmor());
    // The counters are set, not added, so no spill-over rule runs on the copy.
    for (int i = 0; i < kDamageTrackCount; ++i) pCopy->SetDamage(i, GetDamage(i));
    pCopy->SetArchetype(GetArchetype());
    return pCopy.release();
}

// Stops at the first difference. The flags are compared as numbers, so 1 and 2 in the same flag
// make two records differ although both count as true.
bool SameRecord(const CNPC& a, const CNPC& b) {
    if (a.GetStreetName() != b.GetStreetName() || a.GetRealName() != b.GetRealName() ||
        a.GetDescription() != b.GetDescription() || a.GetRace() != b.GetRace() ||
        a.GetRaceNotes() != b.GetRaceNotes() || a.GetOtherRaceNotes() != b.GetOtherRaceNotes() ||
        a.GetRunMultiplier() != b.GetRunMultiplier() || a.GetNaturalArmor() != b.GetNaturalArmor()) {
        return false;
    }
    for (int i = 0; i < kStatCount; ++i) {
        if (a.GetStat(i, valNatural) != b.GetStat(i, valNatural)) return false;
        if (a.GetStat(i, valModified) != b.GetStat(i, valModified)) return false;
    }
    for (int i = 0; i < kPoolCount; ++i) {
        if (a.GetPool(i) != b.GetPool(i)) return false;
    }
    for (int i = 0; i < kDamageTrackCount; ++i) {
        if (a.GetDamage(i) != b.GetDamage(i)) return false;
    }
    return a.GetRaceDefaults() == b.GetRaceDefaults() && a.GetThreatRating() == b.GetThreatRating() &&
        a.GetProfessionalRating() == b.GetProfessionalRating() && a.GetSkills() == b.GetSkills() &&
        a.GetCyberware() == b.GetCyberware() && a.GetBioware() == b.GetBioware() && a.GetGear() == b.GetGear() &&
        a.GetSpells() == b.GetSpells() && a.GetPowers() == b.GetPowers() &&
        a.GetBallisticArmor() == b.GetBallisticArmor() && a.GetImpactArmor() == b.GetImpactArmor() &&
        a.GetArchetype() == b.GetArchetype();
}
