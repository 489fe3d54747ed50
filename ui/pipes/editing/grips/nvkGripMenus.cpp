/*
 * Builds the option menu of a pipe grip as one text in the menu grammar, together with tables that
 * turn a chosen keyword back into its catalogue number. nvkMakeGripMenu derives the part kind from
 * the grip's name, lets readState take a snapshot of the part and its catalogue lists, and then
 * appends entries without touching the part again. Texts with placeholders go through
 * nvkFormatMenuKey, which translates first and fills in the values afterwards.
 */
#include "nvkGripMenus.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>

#include "AcDbObjectPointer.h"
#include "CGripUtil.h"
#include "NvkAnschluss.h"
#include "NvkKeyWordManager.h"
#include "nvkDbBogen.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkGripCommon.h"
#include "nvkPipePorts.h"
#include "nvkPartsDataDict.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace {

// Icon numbers become text because nvkFormatMenuKey takes its values as strings.
std::wstring bitmap(int id) { return std::to_wstring(id); }

// Whether a catalogue value is the part's own. A bend keeps its angle in radians, so its degrees
// come back a few units in the last place off the catalogue's (30 as 29.999999999999996); the
// catalogue's own lookups allow for that, and so does the current entry's marker.
bool sameCatalogueValue(double a, double b)
{
    // The tolerance grows with the values but is at least 1e-9: around 30 it is 3e-8, enough for
    // 29.999999999999996 and far too small to confuse 22.5 with 23.
    return a == b || std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

enum class Kind { Rohr, Bogen, TStueck, Uebergang, Flansch, Endbauteil, None };

Kind kindOf(const CGripUtil* grip)
{
    // Dereferences the grip without a check; nvkMakeGripMenu has already returned for null. The
    // kind found here also decides the casts in readState, so a prefix must match the class of its
    // part.
    const std::wstring& n = grip->gripName;
    auto starts = [&](const wchar_t* p) { return n.rfind(p, 0) == 0; };
    if (starts(L"nvkDbRohr::")) return Kind::Rohr;
    if (starts(L"nvkDbBogen::")) return Kind::Bogen;
    if (starts(L"nvkDbTStueck::")) return Kind::TStueck;
    if (starts(L"nvkDbUebergang::")) return Kind::Uebergang;
    if (starts(L"nvkDbFlansch::")) return Kind::Flansch;
    if (starts(L"nvkDbEndbauteil::")) return Kind::Endbauteil;
    return Kind::None;
}

// Stands for a key column that is not to restrict the catalogue query.
constexpr double kUnset = 1.7976931348623157e308;

// What the menu needs of the part.
struct PartState {
    // Stays false when the part could not be opened; the other members then keep their defaults
    // and the lists are empty.
    bool opened = false;
    bool portFree = false;  // the grip's port
    double dn = 0;
    std::vector<double> dns;
    bool angleFix = false;
    double angle = 0;  // degrees
    std::vector<double> angles;
};

// level chooses the column to read, while k1 to k3 fix columns 1 to 3. The callers leave the key
// of the column being read unset, as it would otherwise narrow the list to one value. If the table
// does not open, values stays as it was.
void readList(const AcDbObjectId& tableId, int level, std::vector<double>& values, double k1 = kUnset,
              double k2 = kUnset, double k3 = kUnset)
{
    AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForRead);
    if (table.openStatus() == Acad::eOk) table->getDataArray(level, values, k1, k2, k3);
}

PartState readState(const CGripUtil* grip, Kind kind)
{
    PartState st;
    nvkDbConnectedObject* part = nullptr;
    if (acdbOpenObject(part, grip->entityId, AcDb::kForRead) != Acad::eOk) return st;
    st.opened = true;
    const int port = nvkGrips::portOfGrip(grip);
    // Middle and stretch grips have no port, so portFree stays false and they offer no connecting
    // entries.
    if (port >= 0) {
        const NvkAnschluss* p = part->getAnschluss(port);
        st.portFree = p && !nvkLinkedPartner(p).joined();
    }
    const AcDbObjectId table = part->getPartDictId();
    const std::wstring& name = grip->gripName;
    auto gripIs = [&](const wchar_t* tail) { return name.size() > std::wcslen(tail) && name.ends_with(tail); };
    // The part is open throughout this switch and is closed once behind it, so a case must leave
    // by break and not by return.
    switch (kind) {
    case Kind::Rohr:
        st.dn = static_cast<nvkDbRohr*>(part)->dn();
        readList(table, 1, st.dns);
        break;
    case Kind::Bogen: {
        auto* bend = static_cast<nvkDbBogen*>(part);
        st.dn = bend->dn();
        st.angleFix = bend->isAngleFix() != 0;
        st.angle = bend->angle() * 180.0 / 3.14159265358979323846;
        // With fixed angles each list is narrowed by the other value: the diameters that exist at
        // the present angle, and the angles that exist at the present diameter.
        if (st.angleFix) {
            readList(table, 1, st.dns, kUnset, st.angle);
            readList(table, 2, st.angles, st.dn);
        } else {
            readList(table, 1, st.dns);
        }
        break;
    }
    case Kind::TStueck: {
        auto* tee = static_cast<nvkDbTStueck*>(part);
        const double a = tee->dnA(), e = tee->dnE(), t = tee->dnT();
        // The two other diameters are held, except that equal run ends leave the opposite end
        // open. For 100/80/50 the start grip lists sizes with end 80 and branch 50; for 100/100/50
        // it lists sizes with branch 50 whatever the end, so the run is not tied to its old size.
        if (gripIs(L"::MoveStartGrip")) {
            st.dn = a;
            readList(table, 1, st.dns, kUnset, a != e ? e : kUnset, t);
        } else if (gripIs(L"::MoveEndGrip")) {
            st.dn = e;
            readList(table, 2, st.dns, a != e ? a : kUnset, kUnset, t);
        } else if (gripIs(L"::MoveTGrip")) {
            st.dn = t;
            readList(table, 3, st.dns, a, e);
        }
        break;
    }
    case Kind::Uebergang: {
        const NvkAnschluss* p0 = part->getAnschluss(0);
        const NvkAnschluss* p1 = part->getAnschluss(1);
        const double d0 = p0 ? p0->getDn() : 0, d1 = p1 ? p1->getDn() : 0;
        if (gripIs(L"::MoveStartGrip")) {
            st.dn = d0;
            readList(table, 1, st.dns, kUnset, d0 != d1 ? d1 : kUnset);
        } else if (gripIs(L"::MoveEndGrip")) {
            st.dn = d1;
            // With unequal ends the second column is read for the present first diameter. With
            // equal ends the unrestricted first column is used, so both end grips offer the same
            // list.
            if (d0 != d1) readList(table, 2, st.dns, d0);
            else readList(table, 1, st.dns);
        }
        break;
    }
    case Kind::Flansch:
    case Kind::Endbauteil: {
        const NvkAnschluss* p0 = part->getAnschluss(0);
        st.dn = p0 ? p0->getDn() : 0;
        readList(table, 1, st.dns);
        break;
    }
    case Kind::None:
        break;
    }
    part->close();
    return st;
}

void addDnMenu(nvkGripMenu& menu, const PartState& st)
{
    // Opens a submenu that the closing ">" after the loop ends; the entries in between nest inside
    // it.
    menu.text += nvkTubeplanText(L"<SM_DIM|Dimension");
    for (double dn : st.dns) {
        const std::wstring v = basekit::formatNumber(L"%.0f", dn);
        const bool current = sameCatalogueValue(dn, st.dn);
        menu.text += current ? nvkFormatMenuKey(L"@s.H.1@<DN %.0f|DN %.0f||%i>", {v, v, bitmap(26157)})
                             : nvkFormatMenuKey(L"@s.H.1@<DN %.0f|DN %.0f>", {v, v});
        // The key must be spelled like the keyword in the menu text. An answer "DN 65" is then
        // looked up here and gives the catalogue's own number instead of the rounded text.
        menu.dnEntries[L"DN " + v] = dn;
    }
    menu.text += L">";
}

void addAngleMenu(nvkGripMenu& menu, const PartState& st)
{
    menu.text += nvkTubeplanText(L"<Winkel|Winkel");
    for (double a : st.angles) {
        // The catalogue angle unrounded, so that 22.5 and 87.5 degrees can be chosen.
        const std::wstring v = basekit::formatNumber(L"%g", a);
        const bool current = sameCatalogueValue(a, st.angle);
        // The %.0f only marks the place: v is inserted as ready text, so 22.5 becomes the keyword
        // "ANG22.5" and is not rounded. It has to agree with the key stored below.
        menu.text += current ? nvkFormatMenuKey(L"@s.H.1@<ANG%.0f|Winkel %.0f°||%i>", {v, v, bitmap(26157)})
                             : nvkFormatMenuKey(L"@s.H.1@<ANG%.0f|Winkel %.0f°>", {v, v});
        menu.angleEntries[L"ANG" + v] = a;
    }
    menu.text += L">";
}

std::wstring entry(const wchar_t* key, int icon) { return nvkFormatMenuKey(key, {bitmap(icon)}); }

}  // namespace

std::wstring nvkFormatMenuKey(const std::wstring& key, std::initializer_list<std::wstring> values)
{
    // The key is translated with its placeholders still in it, so one translation serves every
    // value.
    const std::wstring text = nvkTubeplanText(key);
    std::wstring out;
    auto next = values.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%') {
            std::size_t length = 0;
            // Finds out whether a known conversion starts here. "<DN %.0f|DN %.0f>" with "65" and
            // "65" becomes "<DN 65|DN 65>". Inserted values go straight to out and are not scanned
            // again, so a percent sign in one is not taken for a placeholder.
            for (const wchar_t* c : {L"%.0f", L"%i", L"%d", L"%g"}) {
                const std::size_t n = std::wcslen(c);
                if (text.compare(i, n, c) == 0) length = n;
            }
            if (length) {
                // Values are escaped: a "<", ">" or "|" in them cannot add, close or rename entries.
                if (next != values.end()) out += NKWM::EscapeMenuText(CString(*next++)).str();
                // One less than the length, because the loop adds the last step itself.
                i += length - 1;
                continue;
            }
            // "%%" gives one percent sign; a single one that starts no known conversion is copied
            // as it is.
            if (i + 1 < text.size() && text[i + 1] == L'%') {
                out += L'%';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

nvkGripMenu nvkMakeGripMenu(const CGripUtil* grip)
{
    nvkGripMenu menu;
    // A null grip gives an empty text, without even the "|CMD|" head that an unknown part kind
    // gets.
    if (!grip) return menu;
    const Kind kind = kindOf(grip);
    const PartState st = readState(grip, kind);
    const std::wstring& name = grip->gripName;
    const int port = nvkGrips::portOfGrip(grip);
    const bool portGrip = port >= 0;
    // An alias of menu.text: the helpers that take menu append to the same string, so the order of
    // the calls below is the order of the entries.
    std::wstring& m = menu.text;
    m = L"|CMD|";
    const wchar_t* sep = L"<SEPARATOR>";
    switch (kind) {
    case Kind::Rohr:
        if (portGrip && st.portFree) {
            m += entry(L"@s.H.1@<KONS-X|Mit Achspunkt anschließen||%i>", 26140);
            m += entry(L"@s.H.1@<KONS-E|Mit Endpunkt anschließen||%i>", 26139);
            m += sep;
        }
        m += entry(L"@s.H.1@<MOVE|Rohrleitung verschieben||%i>", 26143);
        if (portGrip) m += entry(L"@s.H.1@<STRETCH|Rohrleitung verziehen||%i>", 26142);
        m += sep;
        addDnMenu(menu, st);
        break;
    case Kind::Bogen:
        if (portGrip && st.portFree) {
            m += entry(L"@s.H.1@<KONS|Hier anschließen||%i>", 26145);
            m += sep;
        }
        m += entry(L"@s.H.1@<DIMEDIT|Achsmaße ändern||%i>", 26150);
        m += entry(L"@s.H.1@<MOVE|Bogen verschieben||%i>", 26143);
        if (portGrip) m += entry(L"@s.H.1@<ROTATE|Bogen verdrehen||%i>", 26147);
        m += sep;
        addDnMenu(menu, st);
        // An unopened part has angleFix false by default and would otherwise be offered the free
        // angle entry.
        if (portGrip && st.opened) {
            // A single catalogue angle leaves nothing to choose, so the submenu needs at least
            // two.
            if (st.angleFix && st.angles.size() > 1) addAngleMenu(menu, st);
            else if (!st.angleFix) m += nvkTubeplanText(L"@s.H.1@<DRAG-ANGLE|Winkel einstellen>");
        }
        break;
    case Kind::TStueck:
        if (portGrip && st.portFree) {
            m += entry(L"@s.H.1@<KONS|Hier anschließen||%i>", 26145);
            m += sep;
        }
        m += entry(L"@s.H.1@<DIMEDIT|Achsmaße ändern||%i>", 26150);
        m += entry(L"@s.H.1@<MOVE|T-Stück verschieben||%i>", 26143);
        if (portGrip) m += entry(L"@s.H.1@<ROTATE|T-Stück verdrehen||%i>", 26147);
        m += sep;
        // readState fills the list only for the three port grips, so other grips of a tee get no
        // diameter submenu.
        if (portGrip) addDnMenu(menu, st);
        break;
    case Kind::Uebergang:
    case Kind::Flansch:
        if (portGrip && st.portFree) {
            m += entry(L"@s.H.1@<KONS|Hier anschließen||%i>", 26145);
            m += sep;
        }
        m += entry(L"@s.H.1@<DIMEDIT|Achsmaße ändern||%i>", 26150);
        m += entry(L"@s.H.1@<MOVE|Bauteil verschieben||%i>", 26143);
        if (portGrip) m += entry(L"@s.H.1@<ROTATE|Bauteil verdrehen||%i>", 26147);
        m += sep;
        // A flange has its list whichever grip is used; a transition has one only for its two end
        // grips.
        if (kind == Kind::Flansch || portGrip) addDnMenu(menu, st);
        break;
    case Kind::Endbauteil:
        if (name == L"nvkDbEndbauteil::MoveStartGrip" && st.portFree) {
            m += entry(L"@s.H.1@<KONS|Hier anschließen||%i>", 26145);
            m += sep;
        }
        m += entry(L"@s.H.1@<DIMEDIT|Achsmaße ändern||%i>", 26150);
        m += entry(L"@s.H.1@<MOVE|Bauteil verschieben||%i>", 26143);
        m += sep;
        addDnMenu(menu, st);
        break;
    case Kind::None:
        return menu;
    }
    // Reached by each known part kind, so the properties entry closes their menus.
    m += nvkFormatMenuKey(L"@s.H.1@<EDIT|Eigenschaften...||%d>", {bitmap(26144)});
    return menu;
}
