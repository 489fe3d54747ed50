/*
 * Describes one end of a cable tray: its cover, sizes, tooltip, grip and outline points, and how
 * it is stored in the drawing. Size, position and axes come from the base port, while this class
 * adds a flag word and a fitting length. Points are calculated by a geometry helper that must be
 * given the port before it is queried. The direction in which they are listed depends on whether
 * the port is the first one of its part. Shadow and tooltip settings are shared by all ports of
 * the running program.
 */
#include "nvkDbCableTrayAnschluss.h"

#include "SaneCoordinates.h"

#include <algorithm>
#include <cmath>

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "CAnschlussGeo.h"
#include "SolidbaseUiWrapper.h"
#include "elektroAufmassEntry.h"
#include "nvkDbConnectedObject.h"
#include "nvkGeschossManager.h"
#include "nvkTrayModule.h"
#include "nvkTrayPortGeometry.h"
#include "sformat.h"

namespace {

int g_shadows = 1;
// Each drawing's settings give the tooltip mode (7 by default); without a settings store the
// ports show no tooltip text.
int g_tooltipMode = 0;

// The helper works on the port it was last given, so setAnschluesse has to come directly before
// each query; otherwise the points of another port would be returned.
CAnschlussGeo& portGeometry() { return nvkTrayPortGeometry(); }

}  // namespace

nvkDbCableTrayAnschluss::nvkDbCableTrayAnschluss()
{
    m_color.setColorIndex(7);
    m_altColor.setColorIndex(7);
    setForm(kRechteckig);
}

nvkDbCableTrayAnschluss::~nvkDbCableTrayAnschluss() = default;

// The cover is bit 0 of the flag word and the other bits are kept: 6 becomes 7 when closed and 6
// again when opened. The cast is needed because the bit operation yields a wider type.
void nvkDbCableTrayAnschluss::setHasDeckel(bool closed)
{
    if (closed) {
        m_flags = static_cast<Adesk::UInt16>(m_flags | 1u);
    } else {
        m_flags = static_cast<Adesk::UInt16>(m_flags & ~1u);
    }
}

// A negative length counts as none. Only this getter hides it: the stored value stays as it is and
// is also what dwgOutFields writes.
double nvkDbCableTrayAnschluss::getPasslaenge() const { return m_passlaenge > 0.0 ? m_passlaenge : 0.0; }

// The divisor turns square millimetres into square metres: 400 by 100 gives 0.04.
double nvkDbCableTrayAnschluss::getFlaeche() const { return getBreite() * getHoehe() / 1000000.0; }

double nvkDbCableTrayAnschluss::getUmfang() const { return 2.0 * getHoehe() + 2.0 * getBreite(); }

// Takes over shape, position and display properties. The port keeps its own m_portIndex and
// m_passlaenge, so it does not change its place in the part.
void nvkDbCableTrayAnschluss::copyValuesFrom(const nvkDbCableTrayAnschluss& source)
{
    setPosition(source.getPosition());
    setCoords(source.getXVec(), source.getYVec());
    setBreite(source.getBreite());
    setHoehe(source.getHoehe());
    setVerbindungsTyp(source.getVerbindungsTyp());
    setForm(source.getForm());
    m_flags = source.m_flags;
    m_outlineCount = source.m_outlineCount;
    m_color = source.m_color;
    m_lineweight = source.m_lineweight;
    m_altColor = source.m_altColor;
    m_materialId = source.m_materialId;
}

void nvkDbCableTrayAnschluss::setShadows(int on) { g_shadows = on; }
int nvkDbCableTrayAnschluss::shadows() { return g_shadows; }
void nvkDbCableTrayAnschluss::setModeTooltip(int mode) { g_tooltipMode = mode; }
int nvkDbCableTrayAnschluss::modeTooltip() { return g_tooltipMode; }

// A closed end is not offered for connecting, even if nothing is attached to it. While the object
// snap for ports is active the cover is disregarded and only the connection state decides.
bool nvkDbCableTrayAnschluss::isFree() const
{
    if (SolidbaseUiWrapper::isAnschlussOsnapActive() || !hasDeckel()) return NvkAnschluss::isFree();
    return false;
}

// Only the first port of a part runs forwards; every other one, cut-outs included, counts as
// reversed. Without a part the port's own index has to decide.
bool nvkDbCableTrayAnschluss::isReversedIn(const nvkDbConnectedObject* part) const
{
    if (!part) return m_portIndex > 0;
    return part->getAnschluss(0) != this;
}

// Builds the tooltip from the bits of the mode, one line for each bit that is set. With mode 0 the
// text is empty.
std::wstring nvkDbCableTrayAnschluss::getVerbindungsBezeichnung() const
{
    std::wstring text;
    const auto appendLine = [&text](const std::wstring& line) {
        // The line break goes in front of a line and only when text exists, so the tooltip neither
        // starts nor ends with an empty line, whichever bits are set.
        if (!text.empty()) text += L"\n";
        text += line;
    };
    if (g_tooltipMode & kTooltipTyp) text = nvkTrayTranslate(L"@Anschluss-Tooltip@Kabelkanal");
    if (g_tooltipMode & kTooltipMasse) appendLine(sformat(L"%.0fx%.0f", getBreite(), getHoehe()));
    if (g_tooltipMode & (kTooltipOK | kTooltipUK)) {
        CAnschlussGeo& geometry = portGeometry();
        geometry.setAnschluesse(this);
        AcGePoint3dArray grips;
        geometry.getGripPoints(0, grips, false);
        // Starting from the port's own height gives usable values even if the helper delivers no
        // grip points.
        double top = getPosition().z;
        double bottom = getPosition().z;
        for (int i = 0; i < grips.length(); ++i) {
            top = std::max(top, grips[i].z);
            bottom = std::min(bottom, grips[i].z);
        }
        // The points are in drawing units and the storey heights are not: with a factor of 0.001,
        // a z of 2.75 becomes 2750 before it is formatted.
        const double z = CAnschlussGeo::unitFactorOf(*this);
        // Heights in the storey the port is in, which need not be the current one.
        const nvkGeschossManager* storeys = nvkGeschossManager::instance();
        const auto inItsStorey = [storeys](double value) {
            std::wstring height;
            storeys->getHoehenString(value, 0, height);
            return height;
        };
        if (g_tooltipMode & kTooltipOK) {
            appendLine(sformat(nvkTrayTranslate(L"@Anschluss-Tooltip@OK=%s").c_str(),
                                     inItsStorey(top / z).c_str()));
        }
        if (g_tooltipMode & kTooltipUK) {
            appendLine(sformat(nvkTrayTranslate(L"@Anschluss-Tooltip@UK=%s").c_str(),
                                     inItsStorey(bottom / z).c_str()));
        }
    }
    return text;
}

// Gives the quantity entry for the plate closing this end. An open end returns an entry with
// nothing filled in, so a caller can recognise it by the area.
elektroAufmassEntry nvkDbCableTrayAnschluss::getDeckelMassen() const
{
    elektroAufmassEntry entry;
    if (!hasDeckel()) return entry;
    entry.flaeche = getFlaeche();
    entry.beschreibung = nvkTrayTranslate(L"@Boden@BO");
    entry.hoehe = getHoehe();
    entry.breite = getBreite();
    return entry;
}

int nvkDbCableTrayAnschluss::getAnschlussGripPoints(const nvkDbConnectedObject* part, AcGePoint3dArray& points) const
{
    CAnschlussGeo& geometry = portGeometry();
    geometry.setAnschluesse(this);
    return geometry.getGripPoints(0, points, isReversedIn(part));
}

int nvkDbCableTrayAnschluss::getAnschlussBoxPoints(const nvkDbConnectedObject* part, double offset,
                                                   AcGePoint3dArray& points) const
{
    CAnschlussGeo& geometry = portGeometry();
    geometry.setAnschluesse(this);
    return geometry.getAlignmentPoints(0, offset, points, isReversedIn(part));
}

// The list is emptied first, so a failed calculation leaves no points of an earlier call behind.
// In that case the result is 0 and m_outlineCount keeps its last value.
int nvkDbCableTrayAnschluss::getAnschlussOutlinePoints(const nvkDbConnectedObject* part, AcGePoint3dArray& points,
                                                       const double& inset) const
{
    points.removeAll();
    CAnschlussGeo& geometry = portGeometry();
    geometry.setAnschluesse(this);
    AcGePoint3dArray outline;
    if (geometry.getAnschlussPoints(0, 0.0, 4, outline, isReversedIn(part)) <= 0) return 0;
    // A positive inset moves the outline against the port normal; the shape itself does not
    // change.
    const AcGeVector3d shift = -getNormal() * inset;
    for (int i = 0; i < outline.length(); ++i) points.append(outline[i] + shift);
    m_outlineCount = points.length();
    return m_outlineCount;
}

// The order is part of the file format: base fields, flags, fitting length. dwgInFields has to
// read exactly the same sequence, or every value after the first difference would be misread.
Acad::ErrorStatus nvkDbCableTrayAnschluss::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = writeDwgFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt16(static_cast<Adesk::Int16>(m_flags));
    filer->writeDouble(m_passlaenge);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbCableTrayAnschluss::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = readDwgFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int16 flags = 0;
    if (filer->readInt16(&flags) != Acad::eOk) return filer->filerStatus();
    // The flags travel as a signed 16-bit number and are cast back without loss: 40000 is written
    // as -25536 and becomes 40000 again.
    m_flags = static_cast<Adesk::UInt16>(flags);
    if (filer->readDouble(&m_passlaenge) != Acad::eOk) return filer->filerStatus();
    // A fitting length that is no number or beyond any drawing would put the end plate there.
    if (!isSaneCoordinate(m_passlaenge)) {
        // The status is also set on the filer, so that a caller who checks only the filer learns
        // of the damage and stops reading.
        filer->setFilerStatus(Acad::eDwgCorrupt);
        return Acad::eDwgCorrupt;
    }
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbCableTrayAnschluss::dxfOutFields(AcDbDxfFiler* filer) const { return filer->filerStatus(); }

Acad::ErrorStatus nvkDbCableTrayAnschluss::dxfInFields(AcDbDxfFiler* filer) { return filer->filerStatus(); }
