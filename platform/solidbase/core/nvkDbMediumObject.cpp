/*
 * Keeps the system pressures and the insulation thickness of a part that carries a medium, and
 * files both with the object. A pressure lives in a list indexed by port and is copied to the port
 * when it is set; a query asks the list first and the port only for an index past the list's end.
 * The setters refuse bad values before they mark the object as changed, and the DWG reader checks
 * a whole record before it replaces a member. The DXF pair carries the thickness alone and turns
 * DXF files away.
 */
#include "nvkDbMediumObject.h"

#include <cmath>

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "NvkAnschluss.h"
#include "SaneCoordinates.h"
#include "SolidbaseDxf.h"

// No constructor is registered, so the runtime class system cannot create an object of this class
// by name.
ACRX_NO_CONS_DEFINE_MEMBERS(nvkDbMediumObject, nvkDbConnectedObject)

nvkDbMediumObject::nvkDbMediumObject() = default;

double nvkDbMediumObject::getSystemDruckAt(int index) const
{
    assertReadEnabled();
    if (index < 0) return 0.0;
    if (static_cast<std::size_t>(index) < m_systemDruck.size()) return m_systemDruck[static_cast<std::size_t>(index)];
    // With two pressures in the list, ports 0 and 1 are answered above; port 2 answers from its
    // own connection data, and an index without a port gives 0.0.
    const NvkAnschluss* port = getAnschluss(index);
    return port ? port->getSystemDruck() : 0.0;
}

Acad::ErrorStatus nvkDbMediumObject::setSystemDruckAt(int index, double pressure)
{
    // The highest index is 99999, which makes a list of exactly the 100000 entries dwgInFields
    // still accepts.
    if (index < 0 || index >= kMaxPressures || !std::isfinite(pressure)) return Acad::eInvalidInput;
    assertWriteEnabled();
    // Setting index 3 on an empty list makes four entries, with 0.0 in entries 0 to 2.
    if (static_cast<std::size_t>(index) >= m_systemDruck.size()) m_systemDruck.resize(static_cast<std::size_t>(index) + 1, 0.0);
    m_systemDruck[static_cast<std::size_t>(index)] = pressure;
    if (NvkAnschluss* port = getAnschluss(index)) port->setSystemDruck(pressure);
    return Acad::eOk;
}

double nvkDbMediumObject::getIsostaerke() const
{
    assertReadEnabled();
    return m_isostaerke;
}

Acad::ErrorStatus nvkDbMediumObject::setIsostaerke(double thickness)
{
    // The negated comparison also catches NaN, for which every comparison is false; positive
    // infinity passes it and needs the second test.
    if (!(thickness >= 0.0) || !std::isfinite(thickness)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_isostaerke = thickness;
    resetAllGeoCaches();
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbMediumObject::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbConnectedObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeInt32(static_cast<Adesk::Int32>(m_systemDruck.size()));
    for (double pressure : m_systemDruck) filer->writeDouble(pressure);
    filer->writeDouble(m_isostaerke);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbMediumObject::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkDbConnectedObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kCurrentVersion, version)) != Acad::eOk) return es;
    Adesk::Int32 count = 0;
    if (filer->readInt32(&count) != Acad::eOk) return filer->filerStatus();
    // The count is checked before the loop, so a damaged one cannot make it read and store values
    // without bound.
    if (count < 0 || count > kMaxPressures) {
        filer->setFilerStatus(Acad::eFilerError);
        return Acad::eFilerError;
    }
    std::vector<double> pressures;
    bool damaged = false;
    for (Adesk::Int32 i = 0; i < count; ++i) {
        double pressure = 0.0;
        if (filer->readDouble(&pressure) != Acad::eOk) return filer->filerStatus();
        // A bad value does not end the loop; the record is refused only after the thickness has
        // been read too.
        damaged = damaged || !isSaneCoordinate(pressure);
        pressures.push_back(pressure);
    }
    double thickness = 0.0;
    if (filer->readDouble(&thickness) != Acad::eOk) return filer->filerStatus();
    // Lists and exports print these numbers as they are: one that is no number or beyond any
    // drawing marks the record damaged, as the pipe's own thickness does.
    if (damaged || !isSaneCoordinate(thickness)) {
        filer->setFilerStatus(Acad::eDwgCorrupt);
        return Acad::eDwgCorrupt;
    }
    // These members change only after the last check, so a failed read leaves the old pressures
    // and thickness in place.
    m_systemDruck = std::move(pressures);
    m_isostaerke = thickness;
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbMediumObject::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkDbConnectedObject::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    if ((es = solidbase::dxfOutHeader(filer, L"nvkDbMediumObject", kCurrentVersion)) != Acad::eOk) return es;
    // The pressures are not written here, and dxfInFields leaves the list as it is.
    filer->writeDouble(45, m_isostaerke);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbMediumObject::dxfInFields(AcDbDxfFiler* filer)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = nvkDbConnectedObject::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = solidbase::dxfInHeader(filer, L"nvkDbMediumObject", kCurrentVersion, version)) != Acad::eOk) return es;
    double thickness = 0.0;
    if ((es = solidbase::readDxfReal(filer, 45, thickness)) != Acad::eOk) return es;
    if (!isSaneCoordinate(thickness)) {
        filer->setError(Acad::eInvalidDxfCode, L"nvkDbMediumObject: damaged insulation thickness");
        return Acad::eInvalidDxfCode;
    }
    m_isostaerke = thickness;
    return filer->filerStatus();
}
