/*
 * Turns a selection of pipe parts into the lines of a parts list or a position list. For the parts
 * list each part gives its own line, then insulation lines derived from its geometry, then either
 * weld seams or processing steps from its ports; connection accessories follow in a separate pass
 * over the whole selection. The position list starts from the number managers instead, grouping
 * the numbered parts by prefix and number and merging equal ones. A connection can be met from
 * both of its parts, so the collectors share it out by half quantities, by giving it to the pipe,
 * or by a set of visited ports. Objects are opened for reading through a holder that closes them
 * at the end of its scope.
 */
#include "nvkPipeListCollect.h"

#include <cmath>
#include <cwchar>
#include <cwctype>
#include <set>
#include <string>

#include "AcDbDatabase.h"
#include "BetaCode.h"
#include "Catabase.h"
#include "GeometryConstants.h"
#include "NvkAnschluss.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbNumberManager.h"
#include "nvkDbRohr.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbTStueck.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkDbUebergang.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkIsoDictRec.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsSet.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace {

// Wide formats take wide texts for "%s", as the callers' runtime does.
template <class... Args>
std::wstring format(const std::wstring& pattern, Args... args)
{
    return sformat(pattern.c_str(), args...);
}

std::wstring tr(const wchar_t* key)
{
    return nvkTubeplanText(key);
}

bool equalsNoCase(const std::wstring& a, const std::wstring& b)
{
    // The lengths are compared first, so the loop can index both texts by the size of one.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

std::wstring replaceAll(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, or the loop would find it
    // at every position without end.
    for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Extension lengths a tee has not been given are stored as the largest double.
double usableLength(double length)
{
    // The limit lies well below the largest double, about 1.8e308, so the stored marker is caught
    // without an exact comparison. It becomes 0 and drops out of the sums it is added to.
    return std::isfinite(length) && std::fabs(length) < 1e300 ? length : 0.0;
}

// An open object that closes itself.
template <class T>
class Opened {
public:
    explicit Opened(AcDbObjectId id)
    {
        // A null id, a failed open and an object of another class all leave the holder empty, so
        // callers use it as a type check too. The pointer is reset on failure so that the
        // destructor does not close what was never opened.
        if (!id.isNull() && acdbOpenObject(m_object, id, AcDb::kForRead) != Acad::eOk) m_object = nullptr;
    }
    ~Opened()
    {
        if (m_object) m_object->close();
    }
    // A copy would close the same object a second time.
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

// ---- insulation ----

struct InsulationEntry {
    // Diameter, insulation thickness and length, all in millimetres; addInsulationLines converts
    // to metres.
    double d = 0.0;
    double t = 0.0;
    double length = 0.0;
};

// One entry for a pipe, a bend or a reducer of kind 0 or 1, two for a tee, and none for other
// parts. Entries may still have no thickness or a negative length; addInsulationLines drops those.
std::vector<InsulationEntry> insulationEntries(const nvkDbBaseObject* part)
{
    std::vector<InsulationEntry> entries;
    if (const auto* pipe = nvkDbRohr::cast(part)) {
        entries.push_back({pipe->durchmesser(), pipe->isostaerke(), pipe->length(false)});
    } else if (const auto* bend = nvkDbBogen::cast(part)) {
        // The angle must be in radians. The arc is taken at the bend radius plus the pipe radius:
        // a quarter bend with 100 and 30 gives 1.5708 * 130 = 204.2, to which the straight ends
        // are added.
        const double arc = bend->angle() * (bend->bogenRadius() + bend->rohrRadius());
        entries.push_back({bend->durchmesser(), bend->isostaerke(), arc + bend->geradeLaenge0() + bend->geradeLaenge1()});
    } else if (const auto* tee = nvkDbTStueck::cast(part)) {
        const double dA = tee->durchmesserA();
        const double tA = tee->isostaerkeA();
        entries.push_back({dA, tA, tee->laengeA() + tee->laengeE() + usableLength(tee->zusatzLaengeA()) +
                                       usableLength(tee->zusatzLaengeE())});
        // The branch loses the part that lies inside the run. With a branch length of 100, a run
        // diameter of 60 and run insulation of 20, 100 - 30 - 20 = 50 remain; a branch length of
        // 40 gives -10 and no line.
        entries.push_back({tee->durchmesserT(), tee->isostaerkeT(),
                           tee->laengeT() + usableLength(tee->zusatzLaengeT()) - dA / 2.0 - tA});
    } else if (const auto* reducer = nvkDbUebergang::cast(part)) {
        const int kind = reducer->getUebergangArt();
        if (kind == 0 || kind == 1) {
            // The diameter at port 0 stands for the whole reducer, whatever port 1 has.
            const NvkAnschluss* first = reducer->getAnschluss(0);
            entries.push_back({first ? first->getDurchmesser() : 0.0, reducer->getIsostaerke(),
                               reducer->startPoint().distanceTo(reducer->endPoint())});
        }
    }
    return entries;
}

void addInsulationLines(std::vector<std::unique_ptr<nvkPipeStuecklisteHstGroup>>& groups, const nvkDbBaseObject* part)
{
    const AcDbObjectId recordId = part->getIsoDictRecId();
    if (recordId.isNull()) return;
    for (const InsulationEntry& entry : insulationEntries(part)) {
        // Written as a negated comparison so that a thickness that is not a number is skipped as
        // well.
        if (!(entry.t > 0.0)) continue;
        // A tee's branch shorter than the run's radius and insulation lies inside the run's
        // insulation: it has none of its own, and a negative length would be subtracted from
        // the equal line of the pipes.
        if (!(entry.length > 0.0) || !std::isfinite(entry.d + entry.t + entry.length)) continue;
        Opened<nvkIsoDictRec> record(recordId);
        if (!record) return;
        // Outer surface in square metres, measured over the insulation. For d = 60, t = 20 and a
        // length of 2000 it is (30 + 20) * (2 * 2 * pi) / 1000 = 0.628.
        const double area = (entry.d / 2.0 + entry.t) * (entry.length / 1000.0 * 2.0 * kPi) / 1000.0;
        // Thickness times outer area gives cubic metres, 20 * 0.628 / 1000 = 0.0126 in the same
        // example, so gewicht() has to be a weight per cubic metre.
        const double weight = record->gewicht() * (entry.t * area / 1000.0);
        std::wstring heading;
        double quantity = 0.0;
        std::wstring unit;
        std::wstring text;
        // Kind 0 is counted in metres and names the pipe diameter in its text; kind 1 is counted
        // in square metres and names only the thickness. Other kinds give no line.
        if (record->ausgabeArt() == 0) {
            heading = tr(L"Dämmung - Schalen/Schläuche");
            quantity = entry.length / 1000.0;
            unit = tr(L"@Meter@m");
            text = format(tr(L"%s d=%.0f, für Rohrleitung ø%.1f"), record->bezeichnung().c_str(), entry.t, entry.d);
        } else if (record->ausgabeArt() == 1) {
            heading = tr(L"Dämmung - Matten");
            quantity = area;
            unit = tr(L"m²");
            text = format(tr(L"@Isolierdicke@%s d=%.0f"), record->bezeichnung().c_str(), entry.t);
        } else {
            continue;
        }
        auto* line = new nvkBauteildaten();
        line->setHeadData(3, 1500, 0, heading);
        line->setMainData(L"", L"", quantity, unit, 0.0, L"", weight);
        line->setTextData(text, text, L"", L"");
        // The line is handed over here and is neither used nor deleted afterwards.
        addToStueckliste(groups, line);
    }
}

// ---- weld seams and processing steps ----

bool isWeldType(int type)
{
    // Both ports of a connection must have one of these types to count as a seam. The welding step
    // in addProcessingLines accepts only 1 and 5.
    return type == 1 || type == 5 || type == 23;
}

std::wstring partsSetCombo(AcDbObjectId partsSetId)
{
    Opened<nvkPartsSet> set(partsSetId);
    return set ? set->getComboSelText() : std::wstring();
}

double rowWallThicknessAt(const nvkDbBaseObject* part, int port);

// A damaged row's wall (no number, endless, or not thinner than the port's radius) is no wall:
// it would be written into the seam's text and overflow its sort number.
double wallThicknessAt(const nvkDbConnectedObject* part, int port)
{
    const double wall = rowWallThicknessAt(part, port);
    const NvkAnschluss* at = part->getAnschluss(port);
    const double diameter = at ? at->getDurchmesser() : 0.0;
    // A wall of 3.2 on a diameter of 60.3 passes, one of 30.15 or more does not. A missing port
    // leaves the diameter at 0, which no positive wall can pass.
    if (!std::isfinite(wall) || !(wall > 0.0) || !std::isfinite(diameter) || !(wall < diameter / 2.0)) return 0.0;
    return wall;
}

double rowWallThicknessAt(const nvkDbBaseObject* part, int port)
{
    Opened<nvkPartsDataDictRecord> row(part->getPartRecId());
    if (!row) return 0.0;
    if (const auto* reducerRow = nvkDbUebergangDataDictRecord::cast(row.get()))
        return port == 0 ? reducerRow->wandstaerke1 : (port == 1 ? reducerRow->wandstaerke2 : 0.0);
    // A tee's row keeps the run's wall for both run ports and the branch's for the others.
    if (const auto* teeRow = nvkDbTStueckDataDictRecord::cast(row.get()))
        return port == 0 || port == 1 ? teeRow->anschlusswertA1 : teeRow->anschlusswertT1;
    // Pipes, bends and end parts have a wall of their own; the other rows (a flange's among them)
    // leave the seam to the part they are welded to.
    if (nvkDbRohrDataDictRecord::cast(row.get()) || nvkDbBogenDataDictRecord::cast(row.get()) ||
        nvkDbEndbauteilDataDictRecord::cast(row.get()))
        return row->getWandstaerke();
    return 0.0;
}

// A seam is met from both parts. Two pipes, or two parts that are not pipes, add 0.5 each and make
// 1 together; between a pipe and another part the pipe adds 1 and the other part nothing. A change
// to one side of this rule needs the matching change on the other.
void addWeldLines(std::vector<std::unique_ptr<nvkPipeStuecklisteHstGroup>>& groups, const nvkDbConnectedObject* part)
{
    const bool thisIsPipe = nvkDbRohr::cast(part) != nullptr;
    // With true the count also takes in ports added to the part beyond its own, so seams of
    // branches set onto a pipe are found.
    for (int i = 0; i < part->anschlussAnzahl(true); ++i) {
        const NvkAnschluss* port = part->getAnschluss(i);
        if (!port || port->isFree() || !port->isConnected() || !isWeldType(port->getVerbindungsTyp())) continue;
        Opened<nvkDbConnectedObject> other(port->getConBauteilId());
        if (!other) continue;
        const NvkAnschluss* otherPort = other->getAnschluss(port->getConAnsNr());
        if (!otherPort || !isWeldType(otherPort->getVerbindungsTyp())) continue;
        const bool otherIsPipe = nvkDbRohr::cast(other.get()) != nullptr;
        double quantity = 0.5;
        if (thisIsPipe && !otherIsPipe) quantity = 1.0;
        if (!thisIsPipe && otherIsPipe) continue;  // the pipe counts this seam

        // For type 5 the text comes from the partner's parts set, for the other weld types from
        // this part's own.
        const std::wstring combo =
            partsSetCombo(port->getVerbindungsTyp() == 5 ? other->getPartsSetId() : part->getPartsSetId());
        std::wstring description = replaceAll(combo, L"\r\n", L" ") + L"  ";
        long long codeSum = 0;
        // The sort number is 100 times the sum of the character codes, plus the DN, plus the wall
        // in whole millimetres. A text "AB" (65 + 66 = 131) with DN 50 and a wall of 3.6 gives
        // 13100 + 50 + 3 = 13153. It serves for ordering only, since different seams can reach the
        // same number.
        for (wchar_t c : combo) codeSum += static_cast<long long>(c);
        // A damaged port's DN still counts its seam but must not overflow the sort number.
        const double dn = port->getDn();
        long long sort = (std::isfinite(dn) && std::fabs(dn) < 1e9 ? static_cast<long long>(dn) : 0) + 100 * codeSum;
        const double own = wallThicknessAt(part, i);
        const double theirs = wallThicknessAt(other.get(), port->getConAnsNr());
        double wall = 0.0;
        // The thinner wall counts when both are known, otherwise the known one. The minimum is the
        // same from either side, so both halves of a seam carry the same wall in their text.
        if (own > 0.0 && theirs > 0.0)
            wall = std::min(own, theirs);
        else
            wall = own > 0.0 ? own : theirs;
        if (wall > 0.0) {
            description += format(L"%.2f %s", wall, tr(L"@Millimeter@mm").c_str());
            sort += static_cast<long long>(wall);
        }
        const std::wstring text = format(tr(L"Schweißnaht DN %.0f\r\n(%s)"), port->getDn(), description.c_str());
        auto* line = new nvkBauteildaten();
        line->setHeadData(3, 1505, 0, tr(L"Schweißnähte"));
        line->setBtSort(sort);
        line->setMainData(L"", L"", quantity, tr(L"St."), 0.0, L"", 0.0);
        line->setTextData(text, text, L"", L"");
        addToStueckliste(groups, line);
    }
}

// The DN goes into both article number and text, so each size has lines of its own: prefix "ABL-"
// with DN 50 gives "ABL-50" and a text ending in " - DN50".
void addStepLine(std::vector<std::unique_ptr<nvkPipeStuecklisteHstGroup>>& groups, const std::wstring& manufacturer,
                 const wchar_t* prefix, const wchar_t* step, double dn, double quantity)
{
    const std::wstring dnText = format(L"%.0f", dn);
    const std::wstring text = tr(step) + L" - DN" + dnText;
    auto* line = new nvkBauteildaten();
    line->setHeadData(3, 1600, 0, manufacturer);
    line->setMainData(L"", prefix + dnText, quantity, tr(L"St."), 0.0, L"", 0.0);
    line->setTextData(text, text, L"", L"");
    addToStueckliste(groups, line);
}

// Takes the place of addWeldLines for the customer variant. A pipe gets one cutting step; then one
// pass over the ports looks for drawn necks and a second one for welding and expanding.
void addProcessingLines(std::vector<std::unique_ptr<nvkPipeStuecklisteHstGroup>>& groups,
                        const nvkDbConnectedObject* part, const std::wstring& manufacturer,
                        const std::set<AcDbObjectId>& selected)
{
    if (const auto* pipe = nvkDbRohr::cast(part))
        addStepLine(groups, manufacturer, L"ABL-", L"Bearbeitung: Ablängen", pipe->dn(), 1.0);
    const int ports = part->anschlussAnzahl(true);
    for (int i = 0; i < ports; ++i) {
        const NvkAnschluss* port = part->getAnschluss(i);
        if (!port || !port->isConnected()) continue;
        Opened<nvkDbConnectedObject> other(port->getConBauteilId());
        // Port numbers from the partner's own count upwards are added ones. On a partner with two
        // own ports, 0 and 1, a connection to port 2 means that this part sits on a neck drawn
        // from it. The step is entered by the part that sits there, so it is counted once.
        if (other && port->getConAnsNr() >= other->anschlussAnzahl(false))
            addStepLine(groups, manufacturer, L"AUS-", L"Bearbeitung: Aushalsen", port->getDn(), 1.0);
    }
    const int ownPorts = part->anschlussAnzahl(false);
    for (int i = 0; i < ports; ++i) {
        const NvkAnschluss* port = part->getAnschluss(i);
        if (!port || !port->isConnected()) continue;
        const int type = port->getVerbindungsTyp();
        if (type != 1 && type != 5) continue;
        Opened<nvkDbConnectedObject> other(port->getConBauteilId());
        if (!other) continue;
        const NvkAnschluss* otherPort = other->getAnschluss(port->getConAnsNr());
        // The partner's port must point back to exactly this port; a link that holds in one
        // direction only gives no step.
        if (!otherPort || otherPort->getConAnsNr() != i || otherPort->getConBauteilId() != part->objectId()) continue;
        // A selected partner adds its own half when its turn comes, 0.5 + 0.5 = 1. A partner
        // outside the selection never gets a turn, so this side counts the whole weld.
        const double quantity = selected.count(port->getConBauteilId()) ? 0.5 : 1.0;
        addStepLine(groups, manufacturer, L"SCH-", L"Bearbeitung: Schweißen", port->getDn(), quantity);
        // Only the narrower side is expanded: 57.0 against 60.3 gives a step here, while the
        // partner sees a negative difference. The 0.1 keeps rounding differences out.
        if (i < ownPorts && otherPort->getDurchmesser() - port->getDurchmesser() > 0.1)
            addStepLine(groups, manufacturer, L"AUF-", L"Bearbeitung: Aufweiten", port->getDn(), 1.0);
    }
}

// ---- connection accessories ----

bool takesAccessories(const AcDbObject* part)
{
    // These parts end the walk in findPartner. Transitions are left out on purpose of the walk,
    // which passes through them to the part behind.
    return nvkDbRohr::cast(part) || nvkDbBogen::cast(part) || nvkDbTStueck::cast(part) || nvkDbEndbauteil::cast(part);
}

std::wstring textInBrackets(const std::wstring& text)
{
    // Takes what stands between the first opening bracket and the next closing one, "PN16" from
    // "DN50 (PN16)". Without a complete pair the text is empty.
    const std::size_t open = text.find(L'(');
    if (open == std::wstring::npos) return std::wstring();
    const std::size_t close = text.find(L')', open + 1);
    if (close == std::wstring::npos) return std::wstring();
    return text.substr(open + 1, close - open - 1);
}

std::wstring portKey(AcDbObjectId id, int port)
{
    // Handle in decimal and port number, so handle 0x2A with port 1 gives "42:1".
    return format(L"%lld:%d", static_cast<long long>(id.handle().value()), port);
}

// From the connection at port: the partner part and its port, walking through transitions
// entered at one of their two ends. False when the walk ends without a partner.
bool findPartner(AcDbObjectId start, int port, AcDbObjectId& partner, int& partnerPort)
{
    // Partner and partnerPort are written only when the answer is true; callers must not read them
    // otherwise.
    Opened<nvkDbConnectedObject> from(start);
    if (!from) return false;
    const NvkAnschluss* at = from->getAnschluss(port);
    if (!at || !at->isConnected()) return false;
    AcDbObjectId next = at->getConBauteilId();
    int nextPort = at->getConAnsNr();
    // A chain of transitions cannot be longer than the drawing; the bound guards a ring.
    for (int step = 0; step < 10000; ++step) {
        Opened<nvkDbConnectedObject> part(next);
        if (!part) return false;
        if (takesAccessories(part.get())) {
            partner = next;
            partnerPort = nextPort;
            return true;
        }
        // A transition entered at port 0 is left at port 1 and the other way round. Any other
        // entry, or a part of another kind, ends the walk without a partner.
        if (!nvkDbUebergang::cast(part.get()) || (nextPort != 0 && nextPort != 1)) return false;
        const NvkAnschluss* out = part->getAnschluss(nextPort == 0 ? 1 : 0);
        if (!out || !out->isConnected()) return false;
        next = out->getConBauteilId();
        nextPort = out->getConAnsNr();
    }
    return false;
}

}  // namespace

std::wstring poslisteManagerPattern(int variant)
{
    // Variant 0 gives "nvkDbDuctPosNr_*", while variant 1 gives "nvkDbDuctPosNr2*": the number in
    // the name is one higher than the variant.
    if (variant <= 0) return format(L"%s*", L"nvkDbDuctPosNr_");
    return format(L"%s%i*", L"nvkDbDuctPosNr", variant + 1);
}

// Looks up one catalogue article per connection, by the bracket texts and DNs of its two ends.
// Parts without a catalogue code, a table, a partner or a matching row are passed over silently.
void collectVerbindungszubehoer(std::vector<std::unique_ptr<nvkPipeStuecklisteHstGroup>>& manufacturers,
                                const AcDbObjectIdArray& selection)
{
    // Holds the ports at both ends of the connections met so far, across the whole selection, so a
    // connection is handled once whichever part comes first.
    std::set<std::wstring> visited;
    for (int s = 0; s < selection.length(); ++s) {
        const AcDbObjectId id = selection[s];
        std::wstring code;
        // Port texts and DNs are copied out so that the part is closed again before the catalogue
        // is searched and findPartner opens parts itself.
        std::vector<std::pair<int, std::wstring>> ports;  // own port, its text
        std::vector<double> dns;
        {
            Opened<nvkDbConnectedObject> part(id);
            if (!part || !takesAccessories(part.get())) continue;
            std::unique_ptr<nvkBauteildaten> data(part->getBauteilDaten(nvkBauteildaten::kMainData));
            if (!data) continue;
            code = data->getKDXKzl();
            for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
                const NvkAnschluss* port = part->getAnschluss(i);
                if (!port || port->isFree() || !port->isConnected()) continue;
                ports.emplace_back(i, textInBrackets(port->data().getDimensionBezeichnung()));
                dns.push_back(port->getDn());
            }
        }
        if (code.empty()) continue;
        if (matCurrentDatabaseKey() != code) matLoadDatabase(code.c_str(), 1);
        CMatTable* table = nullptr;
        const std::wstring tableName = format(L"%s\\3D-Rohrkonstruktion.Verbindungszubehoer", code.c_str());
        if (matFindTable(&table, nullptr, tableName.c_str()) != 0 || !table) continue;
        const std::wstring manufacturer = matTableManufacturer(table);

        for (std::size_t p = 0; p < ports.size(); ++p) {
            const int port = ports[p].first;
            if (!visited.insert(portKey(id, port)).second) continue;
            AcDbObjectId partner;
            int partnerPort = -1;
            if (!findPartner(id, port, partner, partnerPort)) continue;
            // Marking the far port as well makes the partner skip this connection when its own
            // turn comes.
            if (!visited.insert(portKey(partner, partnerPort)).second) continue;
            std::wstring partnerText;
            double partnerDn = 0.0;
            {
                Opened<nvkDbConnectedObject> other(partner);
                const NvkAnschluss* otherPort = other ? other->getAnschluss(partnerPort) : nullptr;
                if (!otherPort) continue;
                partnerText = textInBrackets(otherPort->data().getDimensionBezeichnung());
                partnerDn = otherPort->getDn();
            }
            const wchar_t* pattern = L"%s:DN%04.0f_%s:DN%04.0f";
            unsigned long row = matIdOfKey(format(pattern, ports[p].second.c_str(), dns[p], partnerText.c_str(), partnerDn).c_str());
            // Which end comes first depends on the selection, so the key is tried both ways: after
            // "PN16:DN0050_PN10:DN0065" comes "PN10:DN0065_PN16:DN0050".
            if (row == 0)
                row = matIdOfKey(format(pattern, partnerText.c_str(), partnerDn, ports[p].second.c_str(), dns[p]).c_str());
            if (row == 0) continue;
            unsigned long article = 0;
            if (matGetRef(article, table, row, 0, 0) != kMatOk || article == 0) continue;
            std::wstring shortText;
            std::wstring longText;
            matShortText(shortText, article);
            matLongText(longText, article);
            auto* line = new nvkBauteildaten();
            line->setHeadData(3, 1040, 0, manufacturer);
            line->setMainData(code, matKeyOfId(article), 1.0, tr(L"St."), 0.0, L"", 0.0);
            line->setTextData(shortText, longText, L"", L"");
            addToStueckliste(manufacturers, line);
        }
    }
}

// Fills the manufacturer groups. Each part is either left out completely or gives its own line
// first and the derived ones after it.
bool collectStuecklisteData(nvkPipeListGroups& groups, const AcDbObjectIdArray& selection)
{
    // Chooses between processing steps and weld seams; a list never holds both. The set of
    // selected ids is filled only for the steps, which alone read it.
    const bool customerVariant = BetaCode::Check(L"KELDRAMO");
    std::set<AcDbObjectId> selected;
    if (customerVariant)
        for (int i = 0; i < selection.length(); ++i) selected.insert(selection[i]);
    for (int s = 0; s < selection.length(); ++s) {
        Opened<nvkDbBaseObject> part(selection[s]);
        if (!part) continue;
        std::unique_ptr<nvkBauteildaten> head(part->getBauteilDaten(nvkBauteildaten::kHeadData));
        if (!head || head->getBgt() != 3) continue;
        // A raw pointer that this loop owns until addToStueckliste takes it. Any new exit in
        // between has to delete it, as the "_ohne" branch does.
        nvkBauteildaten* full = part->getBauteilDaten(nvkBauteildaten::kAllData);
        if (!full) continue;
        // Copied now, because full is handed over before the processing steps need the name.
        const std::wstring manufacturer = full->getHersteller();
        // Leaves out the part's own line together with its insulation, seams and steps. The
        // accessories pass below still goes over the whole selection, this part included.
        if (equalsNoCase(full->getArtikelnummer(), L"_ohne")) {
            delete full;
            continue;
        }
        addToStueckliste(groups.manufacturers, full);
        addInsulationLines(groups.manufacturers, part.get());
        const auto* connected = nvkDbConnectedObject::cast(part.get());
        if (!connected) continue;
        if (customerVariant)
            addProcessingLines(groups.manufacturers, connected, manufacturer, selected);
        else
            addWeldLines(groups.manufacturers, connected);
    }
    // Runs once after the loop, since a connection involves two parts and must be tracked across
    // the whole selection.
    collectVerbindungszubehoer(groups.manufacturers, selection);
    return true;
}

// Answers false, with the groups untouched, when no selected part is numbered by a matching
// manager.
bool collectPoslisteData(nvkPipeListGroups& groups, const AcDbObjectIdArray& selection, int variant)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    // The selected objects' own drawing takes precedence over the working database, which serves
    // only when the selection gives none.
    if (selection.length() > 0 && selection[0].database()) db = selection[0].database();
    const std::wstring pattern = poslisteManagerPattern(variant);
    std::vector<AcDbObjectId> managers;
    std::set<AcDbObjectId> numbered;
    // The index counts up through the matching managers until a null id marks the end.
    for (int index = 0;; ++index) {
        const AcDbObjectId managerId = nvkDbNumberManager::getInstanceFor(db, pattern, index);
        if (managerId.isNull()) break;
        managers.push_back(managerId);
        Opened<nvkDbNumberManager> manager(managerId);
        if (!manager) continue;
        AcDbObjectIdArray ids;
        manager->getNumberedEnts(ids);
        for (int i = 0; i < ids.length(); ++i) numbered.insert(ids[i]);
    }
    // Keeps the order of the selection, which the lines below follow within each number.
    std::vector<AcDbObjectId> kept;
    for (int i = 0; i < selection.length(); ++i)
        if (numbered.count(selection[i])) kept.push_back(selection[i]);
    if (kept.empty()) return false;

    for (const AcDbObjectId& managerId : managers) {
        Opened<nvkDbNumberManager> manager(managerId);
        if (!manager) continue;
        // Managers with the same prefix share one group, so their numbers end up side by side.
        nvkPipePoslistePrefixGroup* prefixGroup = nullptr;
        for (auto& group : groups.prefixes)
            if (group->prefix == manager->getPrefix()) prefixGroup = group.get();
        if (!prefixGroup) {
            groups.prefixes.push_back(std::make_unique<nvkPipePoslistePrefixGroup>());
            prefixGroup = groups.prefixes.back().get();
            prefixGroup->prefix = manager->getPrefix();
        }
        for (const AcDbObjectId& id : kept) {
            const std::wstring number = manager->getFormattedNumber(id);
            // A part is kept if any manager numbers it, so the one at hand may have no number for
            // it. A part numbered by two managers appears under both.
            if (number.empty()) continue;
            std::unique_ptr<nvkBauteildaten> data;
            {
                Opened<nvkDbBaseObject> part(id);
                if (!part) continue;
                // Fetched anew for each manager, because the data may be moved into a group below.
                data.reset(part->getBauteilDaten(nvkBauteildaten::kAllData));
            }
            if (!data) continue;
            nvkPipePoslisteBtGroup* numberGroup = nullptr;
            for (auto& group : prefixGroup->numberGroups)
                if (group->number == number) numberGroup = group.get();
            if (!numberGroup) {
                prefixGroup->numberGroups.push_back(std::make_unique<nvkPipePoslisteBtGroup>());
                numberGroup = prefixGroup->numberGroups.back().get();
                numberGroup->number = number;
            }
            bool merged = false;
            for (auto& line : numberGroup->lines) {
                // An equal part adds its quantities and weight to the existing line and its own
                // data is dropped: two equal parts of quantity 1 become one line of 2. A part that
                // differs under the same number keeps a line of its own.
                if (line->isEqualBauteilForPosliste(*data)) {
                    line->addPoslMenge(data->getPoslMenge());
                    // The item list's CSV gives the parts-list quantity: it must count this
                    // part as well, and so must the line's weight.
                    line->addStlMenge(data->getStlMenge());
                    line->addGewicht(data->getGewicht());
                    merged = true;
                    break;
                }
            }
            if (!merged) numberGroup->lines.push_back(std::move(data));
        }
    }
    // Sorting comes last, since the number groups were created in the order in which the parts
    // were met.
    sortPoslisteNumbers(groups);
    return true;
}
