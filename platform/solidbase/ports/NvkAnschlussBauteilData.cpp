/*
 * Keeps the connection data of a port, files it to DWG and DXF, and decides whether two ports fit
 * by connection type and nominal size. Behind the static methods stands one process-wide registry
 * that turns names of special types into numbers from 1000 on and holds the partner types listed
 * for each type. Since such a number is only a position in the registry, records carry the name,
 * and reading one registers the name and yields the number valid in this process. Partner rules
 * arrive from a parts set, from a DWG file or by direct call, and those tied to a drawing are
 * dropped once it is closed. The usage tables are separate static data that initStaticData must
 * fill before the getters return any records.
 */
#include "NvkAnschlussBauteilData.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cwchar>
#include <cstdint>
#include <map>

#include "AcDbDwgFiler.h"
#include "CLeaf.h"
#include "CNode.h"
#include "ConnectionRulesOfDrawing.h"
#include "DatabaseSerial.h"
#include "AcDbDxfFiler.h"
#include "FilingVersion.h"
#include "SaneCoordinates.h"
#include "SolidbaseDxf.h"
#include "resbuf.h"

namespace {

// A partner rule and the drawing it came with (0: the whole session). A parts set's own rules
// and those read from a drawing's file hold only while that drawing is open: a later drawing,
// possibly at the same address, must not join parts by rules it never loaded.
struct PartnerRule {
    // The partner's type number; the type the rule belongs to is the key in the partners map.
    int type;
    // The serial from arxDatabaseSerial. A rule with 0 is not tested for an open drawing and lasts
    // until resetSpezialVerbindungen.
    std::uint64_t drawing;
};

// Names are only appended, except for the complete reset: removing or reordering one would change
// the meaning of special type numbers that ports already hold.
struct SpecialTypeRegistry {
    std::vector<std::wstring> names;                    // index i is type 1000 + i
    std::map<int, std::vector<PartnerRule>> partners;   // type -> partner rules in order
};

// Built on first use, so code that runs during static initialisation can register types too.
SpecialTypeRegistry& registry()
{
    static SpecialTypeRegistry instance;
    return instance;
}

// Accepts -1 to 26 and the special numbers handed out so far. With two names registered, 1000 and
// 1001 are known, while 27, 999 and 1002 are not. As -1 passes here, callers that need a real type
// must exclude it themselves.
bool isKnownType(int type)
{
    if (type >= kVerbindungUnbekannt && type <= kVerbindungLetzterFesterTyp) return true;
    if (type < kVerbindungSpezialStart) return false;
    return static_cast<std::size_t>(type - kVerbindungSpezialStart) < registry().names.size();
}

// Text made only of blanks gives an empty string, which the callers treat as no name. For "  AB "
// the first kept index is 2 and the last 3, so two characters are copied.
std::wstring trimmed(const std::wstring& text)
{
    const auto first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return std::wstring();
    const auto last = text.find_last_not_of(L" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A whole decimal number, nothing else.
bool parseInteger(const std::wstring& text, long& value)
{
    // Without this test an empty text could pass as 0, which is a valid fixed type, because the
    // end pointer would already stand on the terminator.
    if (text.empty()) return false;
    wchar_t* end = nullptr;
    // wcstol sets errno on overflow but does not clear it on success, so an older error would
    // spoil the test below.
    errno = 0;
    value = std::wcstol(text.c_str(), &end, 10);
    // The end pointer must have reached the terminator: "12" is a number, "12a" stops at the
    // letter and is refused.
    return errno == 0 && end && *end == L'\0';
}

struct UsageTables {
    bool filled = false;
    std::vector<AnschlussTyp> heating, sanitary, ventilation;
};

UsageTables& usageTables()
{
    static UsageTables tables;
    return tables;
}

// The partner rules of `type` still in force, in order of registration; rules of closed
// drawings are dropped on the way (in place: the join checks ask this for every candidate).
const std::vector<PartnerRule>* liveRules(int type)
{
    // Looks up with find, because operator[] would add an empty entry for each type merely asked
    // about. The answer is null when the type never had a rule, but an empty list when its rules
    // have all been dropped.
    auto it = registry().partners.find(type);
    if (it == registry().partners.end()) return nullptr;
    std::vector<PartnerRule>& rules = it->second;
    // The remaining rules keep their order, and those with drawing 0 are kept. The pointer
    // returned leads into the registry itself, so it must not be kept across a later registration
    // or reset.
    rules.erase(std::remove_if(rules.begin(), rules.end(),
                               [](const PartnerRule& rule) {
                                   return rule.drawing != 0 && !arxDatabaseSerialAlive(rule.drawing);
                               }),
                rules.end());
    return &rules;
}

// The partner types of the rules still in force, each once, in order of registration.
std::vector<int> livePartners(int type)
{
    // The same partner can stand in the rules once per drawing, so the rules (1, drawing 7) and
    // (1, drawing 8) give a single 1 here.
    std::vector<int> types;
    if (const std::vector<PartnerRule>* rules = liveRules(type)) {
        for (const PartnerRule& rule : *rules)
            if (std::find(types.begin(), types.end(), rule.type) == types.end()) types.push_back(rule.type);
    }
    return types;
}

}  // namespace

// Lists only the exceptions, so each number not named here counts as round, even one that was
// never registered.
bool NvkAnschlussBauteilData::istRundTyp(int type)
{
    switch (type) {
    case 5: case 9: case 10: case 11: case 12: case 13: case 15: case 16: case 18:
        return false;
    default:
        return true;
    }
}

bool NvkAnschlussBauteilData::initStaticData(const std::wstring& /*folder*/)
{
    // The tables are assigned in place and only once, so a reference obtained from a getter stays
    // valid and shows the records after this call even if it was taken before.
    UsageTables& t = usageTables();
    if (t.filled) return true;
    // Records 0 and 1 are the same in every trade: they do not tell the trade.
    const AnschlussTyp undefined{L"UDF", L"nicht definiert"};
    const AnschlussTyp notConnected{L"NA", L"nicht angeschlossen"};
    t.heating = {undefined, notConnected,
                 {L"H_VL", L"Heizung Vorlauf"},
                 {L"H_RL", L"Heizung Rücklauf"},
                 {L"H_BNN", L"Bauteilanschluss Nenndurchmesser"},
                 {L"H_BNK", L"Bauteilanschluss Kessel"},
                 {L"H_EL", L"Entlüftung"},
                 {L"H_EN", L"Entleerung"}};
    t.sanitary = {undefined, notConnected,
                  {L"S_KW", L"Kaltwasser"},
                  {L"S_WW", L"Warmwasser"},
                  {L"S_ZK", L"Zirkulation"},
                  {L"S_SW", L"Schmutzwasser"},
                  {L"S_RW", L"Regenwasser"},
                  {L"DA_S", L"Druckanschluss Sanitär"}};
    t.ventilation = {undefined, notConnected,
                     {L"L_ZUL", L"Zuluft"},
                     {L"L_ABL", L"Abluft"},
                     {L"L_AUL", L"Außenluft"},
                     {L"L_FOL", L"Fortluft"}};
    // Set last, so that a fill broken off by an exception is repeated on the next call.
    t.filled = true;
    return true;
}

const std::vector<AnschlussTyp>& NvkAnschlussBauteilData::getHzTypen() { return usageTables().heating; }
const std::vector<AnschlussTyp>& NvkAnschlussBauteilData::getSanTypen() { return usageTables().sanitary; }
const std::vector<AnschlussTyp>& NvkAnschlussBauteilData::getLuTypen() { return usageTables().ventilation; }

// Compares the doubles exactly, unlike fitsDn: two records whose DN differ by 1e-7 fit each other
// but are not equal. Special types are compared by their number, which is enough within one
// process.
bool NvkAnschlussBauteilData::operator==(const NvkAnschlussBauteilData& o) const
{
    return m_dn == o.m_dn && m_pn == o.m_pn && m_minPn == o.m_minPn && m_durchmesser == o.m_durchmesser &&
           m_breite == o.m_breite && m_hoehe == o.m_hoehe && m_flanschDicke == o.m_flanschDicke &&
           m_systemDruck == o.m_systemDruck && m_verbindungsTyp == o.m_verbindungsTyp &&
           m_verwendung == o.m_verwendung && m_berechnungsTyp == o.m_berechnungsTyp && m_swpNr == o.m_swpNr &&
           m_screwCount == o.m_screwCount && m_durchgangsflansch == o.m_durchgangsflansch &&
           m_dimensionBezeichnung == o.m_dimensionBezeichnung &&
           m_geometriePnAbhaengig == o.m_geometriePnAbhaengig;
}

// The order of the fields is the record format and must match readDwgFields step by step. A change
// to it needs a new version number, because the reader has nothing else to tell the layouts apart.
Acad::ErrorStatus NvkAnschlussBauteilData::writeDwgFields(AcDbDwgFiler* filer) const
{
    filer->writeInt32(kCurrentVersion);
    filer->writeDouble(m_dn);
    filer->writeDouble(m_pn);
    filer->writeDouble(m_minPn);
    filer->writeDouble(m_durchmesser);
    filer->writeDouble(m_breite);
    filer->writeDouble(m_hoehe);
    filer->writeDouble(m_flanschDicke);
    filer->writeDouble(m_systemDruck);
    // Takes a varying number of items: one for a fixed type, more for a special one. The fields
    // behind it can be found only if the reader consumes exactly the same items.
    writeVerbindungsTyp(filer, m_verbindungsTyp);
    filer->writeString(m_verwendung);
    filer->writeString(m_berechnungsTyp);
    filer->writeInt32(m_swpNr);
    filer->writeInt32(m_screwCount);
    filer->writeBool(m_durchgangsflansch);
    filer->writeString(m_dimensionBezeichnung);
    filer->writeBool(m_geometriePnAbhaengig);
    return filer->filerStatus();
}

namespace {

// Marks the filer as well as returning the error, so an owner that looks only at the filer status
// also sees the failure.
Acad::ErrorStatus refuseDamaged(AcDbDwgFiler* filer)
{
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
}

}  // namespace

// Reads straight into the members, so after an error the object may hold a mixture of old and new
// values and should not be used further.
Acad::ErrorStatus NvkAnschlussBauteilData::readDwgFields(AcDbDwgFiler* filer)
{
    Adesk::Int32 version = 0;
    Acad::ErrorStatus es = readFilingVersion(filer, kCurrentVersion, version);
    if (es != Acad::eOk) return es;
    filer->readDouble(&m_dn);
    filer->readDouble(&m_pn);
    filer->readDouble(&m_minPn);
    filer->readDouble(&m_durchmesser);
    filer->readDouble(&m_breite);
    filer->readDouble(&m_hoehe);
    filer->readDouble(&m_flanschDicke);
    filer->readDouble(&m_systemDruck);
    if ((es = readVerbindungsTyp(filer, m_verbindungsTyp)) != Acad::eOk) return es;
    filer->readString(m_verwendung);
    filer->readString(m_berechnungsTyp);
    Adesk::Int32 swp = 0, screws = 0;
    filer->readInt32(&swp);
    filer->readInt32(&screws);
    m_swpNr = swp;
    m_screwCount = screws;
    filer->readBool(&m_durchgangsflansch);
    filer->readString(m_dimensionBezeichnung);
    filer->readBool(&m_geometriePnAbhaengig);
    // Checked before the values are judged, so that a read error is answered with the filer's own
    // status.
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // A damaged or foreign record: sizes that are no numbers, or that no part could have, would
    // turn the body of the part into infinities.
    for (double value : {m_dn, m_pn, m_minPn, m_systemDruck})
        if (!std::isfinite(value)) return refuseDamaged(filer);
    // Lengths that shape the body must pass the stricter coordinate test; nominal size and
    // pressures above need only be finite.
    for (double size : {m_durchmesser, m_breite, m_hoehe, m_flanschDicke})
        if (!isSaneCoordinate(size)) return refuseDamaged(filer);
    return Acad::eOk;
}

Acad::ErrorStatus NvkAnschlussBauteilData::writeDxfFields(AcDbDxfFiler* filer) const
{
    filer->writeDouble(40, m_dn);
    filer->writeDouble(41, m_pn);
    filer->writeDouble(42, m_minPn);
    filer->writeDouble(43, m_durchmesser);
    filer->writeDouble(44, m_systemDruck);
    if (istSpezialTyp(m_verbindungsTyp)) {
        filer->writeInt32(91, kSpecialTypeMarker);
        // A special type takes two groups, the marker in 91 and then its name, since its number
        // would mean nothing in another process.
        filer->writeItem(AcDb::kDxfText, getInterneVerbindungsBezeichnung(m_verbindungsTyp).c_str());
    } else {
        filer->writeInt32(91, m_verbindungsTyp);
    }
    filer->writeInt32(92, m_swpNr);
    return filer->filerStatus();
}

Acad::ErrorStatus NvkAnschlussBauteilData::readDxfFields(AcDbDxfFiler* filer)
{
    Acad::ErrorStatus es = Acad::eOk;
    // The position in this array gives the group code, 40 + i, so it must follow the order of
    // writeDxfFields: index 3 is the diameter in group 43.
    double* reals[] = {&m_dn, &m_pn, &m_minPn, &m_durchmesser, &m_systemDruck};
    for (int i = 0; i < 5; ++i) {
        if ((es = solidbase::readDxfReal(filer, 40 + i, *reals[i])) != Acad::eOk) return es;
    }
    Adesk::Int32 type = 0;
    if ((es = solidbase::readDxfInt32(filer, 91, type)) != Acad::eOk) return es;
    if (type == kSpecialTypeMarker) {
        std::wstring name;
        if ((es = solidbase::readDxfText(filer, AcDb::kDxfText, name)) != Acad::eOk) return es;
        // The marker is not the type itself: the name may have been registered as 1004 in this
        // process, and that number is what the port gets.
        type = getSpezialAnschlussVerbindungsTyp(name);
    }
    m_verbindungsTyp = type;
    Adesk::Int32 swp = 0;
    if ((es = solidbase::readDxfInt32(filer, 92, swp)) != Acad::eOk) return es;
    m_swpNr = swp;
    return filer->filerStatus();
}

bool NvkAnschlussBauteilData::fitsVerbindungstyp(int ownType, int otherType)
{
    // Needed because isKnownType accepts -1; otherwise two unknown types would fit as equal.
    if (ownType == kVerbindungUnbekannt || otherType == kVerbindungUnbekannt) return false;
    // Comes before the comparison for equality, so that two equal but unregistered numbers, such
    // as 500 and 500, do not fit.
    if (!isKnownType(ownType) || !isKnownType(otherType)) return false;
    if (ownType == otherType) return true;
    // Walks the rules directly instead of calling livePartners, which would build a new list for
    // each candidate.
    auto listed = [](int special, int partner) {
        const std::vector<PartnerRule>* rules = liveRules(special);
        if (!rules) return false;
        for (const PartnerRule& rule : *rules) {
            if (rule.type == partner) return true;
        }
        return false;
    };
    // One listing on the special side is enough for both directions: if 1000 lists 1, then (1000,
    // 1) and (1, 1000) both fit.
    return (istSpezialTyp(ownType) && listed(ownType, otherType)) ||
           (istSpezialTyp(otherType) && listed(otherType, ownType));
}

bool NvkAnschlussBauteilData::fitsDn(double ownDn, double otherDn) { return std::fabs(ownDn - otherDn) <= 1e-6; }

// Pressures, diameter and cross-section play no part in this test.
bool NvkAnschlussBauteilData::fitsLogicalWith(const NvkAnschlussBauteilData& own, const NvkAnschlussBauteilData& other)
{
    return fitsVerbindungstyp(own.getVerbindungsTyp(), other.getVerbindungsTyp()) && fitsDn(own.getDn(), other.getDn());
}

std::wstring NvkAnschlussBauteilData::getVerbindungsBezeichnung(int type)
{
    if (type == kVerbindungUnbekannt) return L"unbekannt";
    if (istSpezialTyp(type)) return getInterneVerbindungsBezeichnung(type);
    return L"Typ " + std::to_wstring(type);
}

// The text leads back to the same type through getVerbindungsTypFromStrKennung, "17" to 17 and a
// registered name to its number; partner lists in files rely on this.
std::wstring NvkAnschlussBauteilData::getInterneVerbindungsBezeichnung(int type)
{
    if (istSpezialTyp(type)) {
        const auto index = static_cast<std::size_t>(type - kVerbindungSpezialStart);
        // A number without an entry, for example one kept from before a reset, gives an empty name
        // instead of reading past the list.
        return index < registry().names.size() ? registry().names[index] : std::wstring();
    }
    return std::to_wstring(type);
}

std::vector<int> NvkAnschlussBauteilData::getGueltigeVerbindungenFor(int type) { return livePartners(type); }

// Asking for a name is enough to register it; there is no lookup without this effect. Names are
// compared exactly after trimming, so a difference in case makes a new type. The third name
// registered gets 1002.
int NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(const std::wstring& name)
{
    const std::wstring key = trimmed(name);
    if (key.empty()) return kVerbindungUnbekannt;
    auto& names = registry().names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == key) return kVerbindungSpezialStart + static_cast<int>(i);
    }
    names.push_back(key);
    return kVerbindungSpezialStart + static_cast<int>(names.size() - 1);
}

int NvkAnschlussBauteilData::getVerbindungsTypFromStrKennung(const std::wstring& kennung)
{
    const std::wstring key = trimmed(kennung);
    if (key.empty()) return kVerbindungUnbekannt;
    long number = 0;
    if (parseInteger(key, number)) {
        // Numbers of special types are per process and never valid as text.
        if (number >= kVerbindungUnbekannt && number <= kVerbindungLetzterFesterTyp) return static_cast<int>(number);
        // A number outside the fixed range is not taken as a name either: "1005" gives -1 and
        // registers nothing.
        return kVerbindungUnbekannt;
    }
    return getSpezialAnschlussVerbindungsTyp(key);
}

bool NvkAnschlussBauteilData::addGueltigeVerbindung(int type, int partnerType)
{
    return addConnectionRuleOfDrawing(type, partnerType, nullptr);
}

// Files the rule under the first type only, not the reverse. The answer is true also when the rule
// was already there, so it means that the rule is in force, not that it is new.
bool addConnectionRuleOfDrawing(int type, int partnerType, const AcDbDatabase* drawing)
{
    if (type == kVerbindungUnbekannt || partnerType == kVerbindungUnbekannt) return false;
    if (!isKnownType(type) || !isKnownType(partnerType)) return false;
    const std::uint64_t owner = arxDatabaseSerial(drawing);
    // Only reached after both types are checked, as operator[] creates the entry and refused types
    // should leave none.
    auto& list = registry().partners[type];
    for (const PartnerRule& existing : list) {
        // A rule for the whole session already covers every drawing.
        if (existing.type == partnerType && (existing.drawing == owner || existing.drawing == 0)) return true;
    }
    // The same partner from another drawing gets an entry of its own, so closing one drawing does
    // not take the rule away from the other.
    list.push_back({partnerType, owner});
    return true;
}

// Each leaf names a type by its key and lists the partners as values separated by colons: key "AB"
// with "1:CD" files fixed type 1 and special type CD under AB.
void addConnectionRulesOfSet(const CNode* types, const AcDbDatabase* drawing)
{
    if (!types) return;
    // Names first, so that partners may name types declared further down.
    for (int i = 0; i < types->NrOfLeaves(); ++i)
        NvkAnschlussBauteilData::getVerbindungsTypFromStrKennung(types->GetLeafAt(i)->GetKey());
    // The keys have their numbers by now, in order of declaration; a partner that is not declared
    // as a key is registered here and comes after them.
    for (int i = 0; i < types->NrOfLeaves(); ++i) {
        const CLeaf* leaf = types->GetLeafAt(i);
        // A key that is a standard type number lists partners of that standard type.
        const int type = NvkAnschlussBauteilData::getVerbindungsTypFromStrKennung(leaf->GetKey());
        for (int n = 1; n <= leaf->NrOfValues(L':'); ++n) {
            const std::wstring partner = leaf->GetStrLeafValue(n, L':');
            if (partner.empty()) continue;
            // The answer is ignored on purpose of the loop: a partner such as "99" becomes -1 and
            // is refused, and the remaining partners are still filed.
            addConnectionRuleOfDrawing(type, NvkAnschlussBauteilData::getVerbindungsTypFromStrKennung(partner), drawing);
        }
    }
}

// Both lists must go together, because the next new name gets 1000 again and would inherit old
// partner rules. Special numbers still held by ports lose their meaning.
void NvkAnschlussBauteilData::resetSpezialVerbindungen()
{
    registry().names.clear();
    registry().partners.clear();
}

// A special type AB with the partners 1 and CD is filed as 1000, "AB", and in a file also 2, "1",
// "CD". Partners go by name for the same reason as the type itself.
Acad::ErrorStatus NvkAnschlussBauteilData::writeVerbindungsTyp(AcDbDwgFiler* filer, int type)
{
    if (!istSpezialTyp(type)) {
        filer->writeInt32(type);
        return filer->filerStatus();
    }
    filer->writeInt32(kSpecialTypeMarker);
    filer->writeString(getInterneVerbindungsBezeichnung(type));
    // readVerbindungsTyp makes the same test on the filer type. The two must agree, or the reader
    // would take the partner count for the next field.
    if (filer->filerType() == AcDb::kFileFiler) {
        const std::vector<int> partners = getGueltigeVerbindungenFor(type);
        filer->writeInt32(static_cast<Adesk::Int32>(partners.size()));
        for (int partner : partners) filer->writeString(getInterneVerbindungsBezeichnung(partner));
    }
    return filer->filerStatus();
}

// Sets the type only when everything has been read, so it keeps its old value on an error. Names
// and rules registered up to that point stay in the registry.
Acad::ErrorStatus NvkAnschlussBauteilData::readVerbindungsTyp(AcDbDwgFiler* filer, int& type)
{
    Adesk::Int32 raw = 0;
    if (filer->readInt32(&raw) != Acad::eOk) return filer->filerStatus();
    if (raw != kSpecialTypeMarker) {
        type = raw;
        return filer->filerStatus();
    }
    std::wstring name;
    if (filer->readString(name) != Acad::eOk) return filer->filerStatus();
    const int special = getSpezialAnschlussVerbindungsTyp(name);
    if (filer->filerType() == AcDb::kFileFiler) {
        Adesk::Int32 count = 0;
        if (filer->readInt32(&count) != Acad::eOk) return filer->filerStatus();
        if (count < 0) {
            filer->setFilerStatus(Acad::eFilerError);
            return Acad::eFilerError;
        }
        // Each partner is read before the next is asked for, so a damaged count ends at
        // the first missing item instead of looping on.
        for (Adesk::Int32 i = 0; i < count; ++i) {
            std::wstring partnerName;
            if (filer->readString(partnerName) != Acad::eOk) return filer->filerStatus();
            // The rule is tied to the drawing being read and ends with it. A partner filed as "17"
            // becomes the fixed type again, while a name is registered if it is new.
            addConnectionRuleOfDrawing(special, getVerbindungsTypFromStrKennung(partnerName), filer->database());
        }
    }
    type = special;
    return filer->filerStatus();
}
