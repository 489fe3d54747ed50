/*
 * Holds the data of a cable-tray part and answers questions about its ends, cut-outs, names and
 * open side. The part owns its ports and cut-outs in two slot arrays, each with a count, and
 * nearly all queries about them go through index-checked getters that return null for a bad index.
 * Where both kinds are addressed by one number, the ports come first and the cut-outs follow.
 * Numeric dimensions sit in indexed parameter arrays whose meaning depends on the part type. Some
 * setters mark the object as changed before they write, others only store the value, so a caller
 * of the latter has to see to that itself.
 */
#include "nvkDbCableTray.h"

#include "SaneCoordinates.h"

#include <cmath>
#include <limits>

#include "AcDbDatabase.h"
#include "AcGeLine3d.h"
#include "AcGiDrawable.h"
#include "nvkBezug.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "nvkTrayClasses.h"
#include "nvkTrayModule.h"

NVK_TRAY_DEFINE_MEMBERS(nvkDbCableTray, nvkDbMediumObject, "NVKDBCABLETRAY")

namespace {

// Stands for "no such point" in the base points and arc data. Callers compare with kUnset instead
// of taking the point for a real position.
const AcGePoint3d kUnsetPoint(nvkDbCableTray::kUnset, nvkDbCableTray::kUnset, nvkDbCableTray::kUnset);

// Several types share one family, for example both kinds of transition. A type that is not listed
// gives -1, which setBauteilTyp takes as "leave the group alone".
int familyOf(int typ)
{
    switch (typ) {
    case kEtKanal:
    case kEtKanalKurz: return kEgKanal;
    case kEtStutzen: return kEgStutzen;
    case kEtBogen:
    case kEtWinkel: return kEgRichtungsaenderung;
    case kEtUebergangSym:
    case kEtUebergangAsym: return kEgUebergang;
    case kEtEtage: return kEgEtage;
    case kEtTStueck: return kEgAbzweig;
    case kEtKreuzung: return kEgDoppelabzweig;
    default: return -1;
    }
}

}  // namespace

nvkDbCableTray::nvkDbCableTray()
{
    for (double& value : m_parameterDouble) value = 0.0;
    for (Adesk::Int32& value : m_parameterInt) value = 0;
    m_parameterDouble[21] = 200.0;
    m_parameterDouble[22] = 20.0;
    // The origin would be a valid position, so the points start with the marker and stay
    // recognisable as not yet calculated.
    m_basePoint = m_basePoint2 = m_arcStart = m_arcEnd = kUnsetPoint;
    for (AcGePoint3d& centre : m_arcCenter) centre = kUnsetPoint;
    setBezugType(kBezugAchse);
    setIntValue(2);
}

nvkDbCableTray::~nvkDbCableTray() { deleteSlots(); }

// The pointers are cleared after the delete, so a second call does nothing. The counts stay as
// they are, which means that the getters can then return null even for an index below the count.
void nvkDbCableTray::deleteSlots()
{
    for (auto*& port : m_anschluesse) {
        delete port;
        port = nullptr;
    }
    for (auto*& cutOut : m_ausschnitte) {
        delete cutOut;
        cutOut = nullptr;
    }
}

// Has to run before a member is written: assertWriteEnabled checks that the object is open for
// write and lets the database record the old state for undo.
void nvkDbCableTray::markChanged()
{
    assertWriteEnabled();
    setChanged(true);
}

// ---------------- Data model ----------------

int nvkDbCableTray::bauteilTyp() const { return m_bauteilTyp; }
int nvkDbCableTray::bauteilStyle() const { return m_bauteilStyle; }
int nvkDbCableTray::bauteilGruppe() const { return m_bauteilGruppe; }
int nvkDbCableTray::loadedVersion() const { return m_loadedVersion; }

// Type and group are kept in step here, and getPasslaenge, kannVerlaengertWerden and the audit
// choose their path by the group. An unknown type is stored, but the group of the previous type
// remains.
void nvkDbCableTray::setBauteilTyp(int typ)
{
    m_bauteilTyp = typ;
    const int family = familyOf(typ);
    if (family > 0) m_bauteilGruppe = family;
}

void nvkDbCableTray::setBauteilStyle(int style)
{
    markChanged();
    m_bauteilStyle = style;
    m_graphicsDirty = 1;
}

// The type comes from the caller, while style, open side and divider are read from this part, so
// the text describes typ only in combination with the part's own state. A straight tray with an
// unlisted style gets an empty name.
std::wstring nvkDbCableTray::bauteilTypString(int typ) const
{
    std::wstring text;
    // The open side counts quarter turns around the profile. With an odd value the tray lies on
    // its side, so a bend in its plane is named as a vertical one.
    const bool vertical = m_indexOpenSide == 1 || m_indexOpenSide == 3;
    switch (typ) {
    case kEtKanal:
    case kEtKanalKurz:
        switch (m_bauteilStyle) {
        case kEsKabelrinne: text = nvkTrayTranslate(L"@BauteilName@Kabelrinne"); break;
        case kEsKabelleiter: text = nvkTrayTranslate(L"@BauteilName@Kabelleiter"); break;
        case kEsWandkanal: text = nvkTrayTranslate(L"@BauteilName@Wandkanal"); break;
        case kEsBodenkanal: text = nvkTrayTranslate(L"@BauteilName@Bodenkanal"); break;
        default: break;
        }
        break;
    case kEtStutzen: text = nvkTrayTranslate(L"@BauteilName@Kanalstutzen"); break;
    case kEtBogen:
        text = nvkTrayTranslate(vertical ? L"@BauteilName@Bogen vertikal" : L"@BauteilName@Bogen");
        break;
    case kEtWinkel:
        text = nvkTrayTranslate(vertical ? L"@BauteilName@Winkel vertikal" : L"@BauteilName@Winkel");
        break;
    case kEtUebergangSym:
    case kEtUebergangAsym: text = nvkTrayTranslate(L"@BauteilName@Übergang"); break;
    case kEtEtage: text = nvkTrayTranslate(L"@BauteilName@Etage"); break;
    case kEtTStueck: text = nvkTrayTranslate(L"@BauteilName@T-Stück"); break;
    case kEtKreuzung: text = nvkTrayTranslate(L"@BauteilName@Kreuzung"); break;
    default: text = nvkTrayTranslate(L"@BauteilName@undefiniert"); break;
    }
    // The addition follows the name of whatever type was chosen, as soon as parameter 20 is above
    // zero.
    if (m_parameterDouble[20] > 0.0) text += nvkTrayTranslate(L"@Kurztext-Ergaenzung@ mit Trennsteg");
    return text;
}

std::wstring nvkDbCableTray::bauteilTypKuerzel(int typ) const
{
    switch (typ) {
    case kEtKanal: return nvkTrayTranslate(L"@BauteilKürzel@L");
    case kEtKanalKurz: return nvkTrayTranslate(L"@BauteilKürzel@LT");
    case kEtStutzen: return nvkTrayTranslate(L"@BauteilKürzel@SU");
    case kEtBogen: return nvkTrayTranslate(L"@BauteilKürzel@BS");
    case kEtWinkel: return nvkTrayTranslate(L"@BauteilKürzel@WS");
    case kEtUebergangSym: return nvkTrayTranslate(L"@BauteilKürzel@US");
    case kEtUebergangAsym: return nvkTrayTranslate(L"@BauteilKürzel@UA");
    case kEtEtage: return nvkTrayTranslate(L"@BauteilKürzel@ES");
    case kEtTStueck: return nvkTrayTranslate(L"@BauteilKürzel@TG");
    case kEtKreuzung: return nvkTrayTranslate(L"@BauteilKürzel@TD");
    default: return nvkTrayTranslate(L"@BauteilKürzel@?");
    }
}

Acad::ErrorStatus nvkDbCableTray::setParameterDouble(int index, double value)
{
    if (index < 0 || index >= kDoubleCount) return Acad::eInvalidInput;
    // The reader refuses a part holding such a value as damage: the saved tray would not read back.
    if (!isSaneCoordinate(value)) return Acad::eInvalidInput;
    m_parameterDouble[index] = value;
    return Acad::eOk;
}

// An index out of range reads as 0.0, which a caller cannot tell from a stored zero.
double nvkDbCableTray::getParameterDouble(int index) const
{
    return index >= 0 && index < kDoubleCount ? m_parameterDouble[index] : 0.0;
}

Acad::ErrorStatus nvkDbCableTray::setParameterInt(int index, int value)
{
    if (index < 0 || index >= kIntCount) return Acad::eInvalidInput;
    m_parameterInt[index] = value;
    return Acad::eOk;
}

int nvkDbCableTray::getParameterInt(int index) const
{
    return index >= 0 && index < kIntCount ? m_parameterInt[index] : 0;
}

// Bends and angles have a separate extension for each end, in parameter 5 for atEnd and 6
// otherwise. The types from transition to crossing share parameter 17 for all ends, so atEnd has
// no effect there. Other types ignore the call.
void nvkDbCableTray::setAnlaengung(int atEnd, double value)
{
    if (m_bauteilTyp == kEtBogen || m_bauteilTyp == kEtWinkel) {
        m_parameterDouble[atEnd ? 5 : 6] = value;
    } else if (m_bauteilTyp >= kEtUebergangSym && m_bauteilTyp <= kEtKreuzung) {
        m_parameterDouble[17] = value;
    }
}

double nvkDbCableTray::getAnlaengung(int atEnd) const
{
    if (m_bauteilTyp == kEtBogen || m_bauteilTyp == kEtWinkel) return m_parameterDouble[atEnd ? 5 : 6];
    if (m_bauteilTyp >= kEtUebergangSym && m_bauteilTyp <= kEtKreuzung) return m_parameterDouble[17];
    return 0.0;
}

int nvkDbCableTray::kanalAnschlussAnzahl() const { return m_anschlussAnzahl; }
int nvkDbCableTray::ausschnittAnzahl() const { return m_ausschnittAnzahl; }

nvkDbCableTrayAnschluss* nvkDbCableTray::getKanalAnschluss(int index) const
{
    return index >= 0 && index < m_anschlussAnzahl ? m_anschluesse[index] : nullptr;
}

nvkDbCableTrayAusschnitt* nvkDbCableTray::getKanalAusschnitt(int index) const
{
    return index >= 0 && index < m_ausschnittAnzahl ? m_ausschnitte[index] : nullptr;
}

// A negative index means the first port. An index past the last port, or an empty slot, gives 0.0;
// the height and diameter getters follow the same rule.
double nvkDbCableTray::getAnschlussBreite(int index) const
{
    const nvkDbCableTrayAnschluss* port = getKanalAnschluss(index < 0 ? 0 : index);
    return port ? port->getBreite() : 0.0;
}

double nvkDbCableTray::getAnschlussHoehe(int index) const
{
    const nvkDbCableTrayAnschluss* port = getKanalAnschluss(index < 0 ? 0 : index);
    return port ? port->getHoehe() : 0.0;
}

double nvkDbCableTray::maxAnschlussBreite() const
{
    double widest = 0.0;
    for (int i = 0; i < m_anschlussAnzahl; ++i) {
        if (m_anschluesse[i] && m_anschluesse[i]->getBreite() > widest) widest = m_anschluesse[i]->getBreite();
    }
    return widest;
}

double nvkDbCableTray::getAnschlussDurchmesser(int index) const
{
    const nvkDbCableTrayAnschluss* port = getKanalAnschluss(index < 0 ? 0 : index);
    return port ? port->getDurchmesser() : 0.0;
}

// For a straight tray the index is ignored and both ends are added up, because both lengthen the
// same piece: 30 and 20 give 50 for whichever index. Fittings answer for the one port asked for.
double nvkDbCableTray::getPasslaenge(int index) const
{
    if (m_bauteilGruppe == kEgKanal) {
        double sum = 0.0;
        for (int i = 0; i < 2; ++i) {
            if (const nvkDbCableTrayAnschluss* port = getKanalAnschluss(i)) sum += port->getPasslaenge();
        }
        return sum;
    }
    const nvkDbCableTrayAnschluss* port = getKanalAnschluss(index);
    return port ? port->getPasslaenge() : 0.0;
}

// A missing port gives the origin, not the kUnset marker, so the result does not reveal whether
// the port exists. Start, end and both branch points inherit this.
AcGePoint3d nvkDbCableTray::portPosition(int index) const
{
    const nvkDbCableTrayAnschluss* port = getKanalAnschluss(index);
    return port ? port->getPosition() : AcGePoint3d::kOrigin;
}

AcGePoint3d nvkDbCableTray::abzweigpoint() const { return portPosition(2); }
AcGePoint3d nvkDbCableTray::abzweig2point() const { return portPosition(3); }

// Returns the nearest port without any distance limit, or -1 when there is none. At equal distance
// the lower index wins because only a strictly smaller distance replaces the best one.
int nvkDbCableTray::anschlussIndex(const AcGePoint3d& point) const
{
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (int i = 0; i < m_anschlussAnzahl; ++i) {
        if (!m_anschluesse[i]) continue;
        const double distance = m_anschluesse[i]->getPosition().distanceTo(point);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Finds the port closest to a line, not to the point: a port lying far away along the direction
// can win over one beside the point. The result is null when no port passes the filters, and index
// is then left untouched.
NvkAnschluss* nvkDbCableTray::getAnschlussOn(int& index, const AcGePoint3d& point, const AcGeVector3d& direction,
                                             bool onlyFree, int nearOnly, bool withCutOuts) const
{
    // The line runs endlessly both ways, so ports behind the point are considered too.
    const AcGeLine3d line(point, direction);
    double bestDistance = std::numeric_limits<double>::max();
    int best = -1;
    const auto consider = [&](const nvkDbCableTrayAnschluss* port, int number) {
        if (!port) return;
        if (onlyFree && !port->isFree()) return;
        const double distance = line.closestPointTo(port->getPosition()).distanceTo(port->getPosition());
        // The limit is a quarter of the port width in drawing units: a width of 400 with a unit
        // factor of 0.001 allows less than 0.1. Written as a negated "less than", the test also
        // rejects a distance that is not a number.
        if (nearOnly && !(distance < port->getBreite() / 4.0 * unitFactor())) return;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = number;
        }
    };
    for (int i = 0; i < m_anschlussAnzahl; ++i) consider(m_anschluesse[i], i);
    if (withCutOuts) {
        // Cut-outs are numbered after the ports, as getAnschluss expects it: with two ports,
        // cut-out 1 gets number 3. Erased ones are passed over.
        for (int i = 0; i < m_ausschnittAnzahl; ++i) {
            if (m_ausschnitte[i] && !m_ausschnitte[i]->isErased()) consider(m_ausschnitte[i], m_anschlussAnzahl + i);
        }
    }
    if (best < 0) return nullptr;
    index = best;
    return best < m_anschlussAnzahl ? static_cast<NvkAnschluss*>(m_anschluesse[best])
                                    : static_cast<NvkAnschluss*>(m_ausschnitte[best - m_anschlussAnzahl]);
}

char nvkDbCableTray::getIndexOpenSide() const { return static_cast<char>(m_indexOpenSide); }

// Gives the open side as seen from a direction at one port. k counts the quarter turns from the
// port's Y axis to the vector and is subtracted from the stored side. A vector along none of the
// four axes, or a missing port, leaves k at 0 and so returns the stored side.
char nvkDbCableTray::getIndexOpenSide(int portNumber, const AcGeVector3d& vector) const
{
    const NvkAnschluss* port = getAnschluss(portNumber);
    int k = 0;
    if (port) {
        if (vector.isCodirectionalTo(port->getYVec())) k = 0;
        else if (vector.isCodirectionalTo(port->getXVec())) k = 1;
        else if (vector.isCodirectionalTo(-port->getYVec())) k = 2;
        else if (vector.isCodirectionalTo(-port->getXVec())) k = 3;
    }
    int side = m_indexOpenSide - k;
    // With open side 1 and a vector against the Y axis, k is 2 and the difference -1, which
    // becomes side 3.
    if (side < 0) side += 4;
    return static_cast<char>(side);
}

// The second modulo is needed because the remainder in C++ keeps the sign: -1 gives -1, then 3,
// and stays 3, while 5 gives 1, then 5, and ends as 1.
int nvkTrayOpenSideOf(int side) { return ((side % 4) + 4) % 4; }

void nvkDbCableTray::setIndexOpenSide(char side)
{
    markChanged();
    // Only the four sides of the profile exist: another value counts modulo 4.
    m_indexOpenSide = static_cast<Adesk::Int8>(nvkTrayOpenSideOf(side));
}

bool nvkDbCableTray::hasDeckel() const { return m_hasDeckel; }

void nvkDbCableTray::setHasDeckel(bool cover)
{
    markChanged();
    m_hasDeckel = cover;
}

bool nvkDbCableTray::isGraphicsDirty() const { return m_graphicsDirty != 0; }

// The flag is set first, so that recompute already sees the new value. The recalculation depends
// on recomputeNow alone and also runs when dirty is false.
void nvkDbCableTray::setGraphicsDirty(bool dirty, bool recomputeNow)
{
    m_graphicsDirty = dirty ? 1 : 0;
    if (recomputeNow) recompute();
}

// Tells whether a real branch hangs on one of the cut-outs. This opens the connected neighbours
// for read, so one that cannot be opened is passed over and does not count.
bool nvkDbCableTray::hasStutzen() const
{
    for (int i = 0; i < m_ausschnittAnzahl; ++i) {
        const nvkDbCableTrayAusschnitt* cutOut = m_ausschnitte[i];
        // The base version is called on purpose: the port's own isFree reports a closed port as
        // taken, but here only an actual connection matters.
        if (!cutOut || cutOut->NvkAnschluss::isFree() || cutOut->getConBauteilId().isNull()) continue;
        nvkDbConnectedObject* neighbour = nullptr;
        if (acdbOpenObject(neighbour, cutOut->getConBauteilId(), AcDb::kForRead) != Acad::eOk) continue;
        // Counted without the neighbour's cut-outs: a part with a single end is no branch.
        const bool isBranch = neighbour->anschlussAnzahl(false) > 1;
        // Closed before the return below, since an object left open would block later attempts to
        // open it for write.
        neighbour->close();
        if (isBranch) return true;
    }
    return false;
}

// Only a straight tray can grow, and only at its ends. The port is recognised by its address, so
// one that is not among the cut-outs is taken for an end without further check.
bool nvkDbCableTray::kannVerlaengertWerden(const NvkAnschluss* port) const
{
    if (m_bauteilGruppe != kEgKanal) return false;
    for (int i = 0; i < m_ausschnittAnzahl; ++i) {
        if (m_ausschnitte[i] == port) return false;
    }
    return true;
}

const AcGeVector3d& nvkDbCableTray::richtVec() const { return m_richtVec; }
const AcGePoint3d& nvkDbCableTray::basePoint() const { return m_basePoint; }
const AcGePoint3d& nvkDbCableTray::basePoint2() const { return m_basePoint2; }
// Centres are numbered from 1 to 4, so centre 1 lies in slot 0. Another number reads as the unset
// point, and setArcCenter ignores it.
AcGePoint3d nvkDbCableTray::arcCenter(int index) const
{
    return index >= 1 && index <= 4 ? m_arcCenter[index - 1] : kUnsetPoint;
}

void nvkDbCableTray::setArcCenter(int index, const AcGePoint3d& centre)
{
    if (index >= 1 && index <= 4) m_arcCenter[index - 1] = centre;
}

const AcGePoint3d& nvkDbCableTray::arcStart() const { return m_arcStart; }
const AcGePoint3d& nvkDbCableTray::arcEnd() const { return m_arcEnd; }
double nvkDbCableTray::axisRadius() const { return m_axisRadius; }
double nvkDbCableTray::tangentLength1() const { return m_tangentLength1; }
double nvkDbCableTray::tangentLength2() const { return m_tangentLength2; }
const AcGeVector3d& nvkDbCableTray::bezugOffset() const { return m_bezugOffset; }
const std::wstring& nvkDbCableTray::partsSetName() const { return m_partsSetName; }
const std::wstring& nvkDbCableTray::dictStrId() const { return m_dictStrId; }

// ---------------- Connected-object queries ----------------

int nvkDbCableTray::anschlussAnzahl(bool mitAusschnitten) const
{
    return m_anschlussAnzahl + (mitAusschnitten ? m_ausschnittAnzahl : 0);
}

NvkAnschluss* nvkDbCableTray::getAnschluss(int index)
{
    if (index < 0) return nullptr;
    if (index < m_anschlussAnzahl) return m_anschluesse[index];
    const int cutOut = index - m_anschlussAnzahl;
    return cutOut < m_ausschnittAnzahl ? m_ausschnitte[cutOut] : nullptr;
}

// Shares the index logic of the version above. The cast does no harm because that version only
// reads the arrays.
const NvkAnschluss* nvkDbCableTray::getAnschluss(int index) const
{
    return const_cast<nvkDbCableTray*>(this)->getAnschluss(index);
}

AcGePoint3d nvkDbCableTray::startPoint() const { return portPosition(0); }
AcGePoint3d nvkDbCableTray::endPoint() const { return portPosition(1); }
AcGePoint3d nvkDbCableTray::midPoint() const { return m_basePoint; }

// Only corners and branches have an axis point; a straight part answers with the marker, although
// midPoint returns its base point.
AcGePoint3d nvkDbCableTray::axisPoint() const { return isCornerOrBranch() ? m_basePoint : kUnsetPoint; }

AcGeVector3d nvkDbCableTray::normal() const { return m_normal; }

// Defined by exclusion: a type added later counts as a fitting unless it is listed here.
int nvkDbCableTray::isFitting() const
{
    return !(m_bauteilTyp == kEtKanal || m_bauteilTyp == kEtKanalKurz || m_bauteilTyp == kEtStutzen);
}

int nvkDbCableTray::ausschnitteAufAchse() const { return m_anschlussAnzahl > 1 ? 1 : 0; }

// More than two ports make a branch. With two ports the part is a corner as soon as parameter 15
// is not zero.
bool nvkDbCableTray::isCornerOrBranch() const { return m_anschlussAnzahl > 2 || m_parameterDouble[15] != 0.0; }

// The second end looks the opposite way, so left and right of the reference are mirrored there.
// Branches and cut-outs report the part's own reference type.
int nvkDbCableTray::getBezugTypeAt(int index) const
{
    if (index == 1) return nvkBezug::spiegelbild(getBezugType(), true);
    return getBezugType();
}

Adesk::UInt32 nvkDbCableTray::subSetAttributes(AcGiDrawableTraits* traits)
{
    return nvkDbMediumObject::subSetAttributes(traits) | 8u;
}

// Called for erasing and for restoring alike, and both count as a change of the part.
Acad::ErrorStatus nvkDbCableTray::subErase(bool erasing)
{
    setChanged(true);
    return AcDbObject::subErase(erasing);
}

Acad::ErrorStatus nvkDbCableTray::subGetPlane(AcGePlane&, int&) const { return Acad::eNotApplicable; }
