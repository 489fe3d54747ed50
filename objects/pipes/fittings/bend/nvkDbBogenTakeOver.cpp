// Take-over of a bend from a changed neighbour: table and row for the neighbour's size and the
// bend's angle, the connection-type check of its ports, reference edge, pressure, insulation and
// position.
#include <cmath>

#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "NvkAnschlussBauteilData.h"
#include "connectedObjectModifyFlags.h"
#include "nvkBezug.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkFittingCommon.h"
#include "nvkPipeShared.h"
#include "nvkPipesModule.h"
#include "sformat.h"

// Fits a bend to a neighbour in two phases. The first finds the joined port pair, the catalogue
// row for the neighbour's size at the bend's own angle, and the row end whose connection type
// fits; a failure there returns 0 with row, ports and position unchanged. The second applies
// reference edge, swap flag, row, pressure, insulation and finally position, and returns 1.
// Position comes last because the new row can alter where the ports lie. The caller must have the
// bend open for write.
int nvkDbBogen::takeOverNeighbourChange(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                                        const NvkAnschlussBauteilData* otherPortData, std::wstring& message)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    // Size, thickness, pressure and reference edge are read from the neighbour's port data;
    // position and insulation record can be handled without it.
    if (((flags.dimension || flags.isostaerke || flags.druck || flags.bezug) && !otherPortData) || !other) return 0;

    double pressure = getSystemDruckAt(0);
    double nominalPressure = 0.0;
    AcDbObjectId tableId = getPartDictId();
    NvkAnschlussBauteilData noData;
    // The table starts as the bend's own and the pressure as its present one, so values the
    // look-up leaves alone stay in force.
    if (!findDataDictForChange(flags, other, otherPortData ? *otherPortData : noData, message, pressure,
                               nominalPressure, tableId))
        return 0;

    // The own port k that the other part joins, and the other part's port there.
    int k = -1;
    int otherPort = -1;
    // The null test keeps a free port from matching a neighbour that is in no drawing, as both ids
    // would be null.
    for (int i = 0; i < 2 && k < 0; ++i) {
        const NvkAnschluss* own = getAnschluss(i);
        if (own->getConBauteilId() == other->objectId() && !other->objectId().isNull()) {
            k = i;
            otherPort = own->getConAnsNr();
        }
    }
    // The joint may be recorded on the neighbour's side; k can then name a cut-out, numbered from
    // 2, hence the later tests for 0 or 1.
    if (k < 0) {
        for (int j = 0; j < other->anschlussAnzahl(true); ++j) {
            const NvkAnschluss* port = other->getAnschluss(j);
            if (port && !objectId().isNull() && port->getConBauteilId() == objectId()) {
                k = port->getConAnsNr();
                otherPort = j;
                break;
            }
        }
    }
    const NvkAnschluss* otherAnschluss = otherPort >= 0 ? other->getAnschluss(otherPort) : nullptr;

    double dnValue = getDimValue1();
    const double angleDegrees = getDimValue2();
    // Just the size changes; the angle stays the bend's own, so DN 65 on a 90° bend needs a 65/90
    // row.
    if (flags.dimension && otherPortData) dnValue = otherPortData->getDn();

    nvkDbBogenDataDict* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk || !table) return 0;
    AcDbObjectId rowId;
    const int levels = table->getLeveldataCount();
    if (levels == 1) rowId = table->getAt(dnValue);
    else if (levels == 2) rowId = table->getAt(dnValue, angleDegrees);
    // The return waits until the table is closed.
    if (rowId.isNull())
        message = sformat(nvkPipesTranslate(L"Kein Bogen mit passender Dimension (DN %.0f/%.1f°) vorhanden.").c_str(),
                          dnValue, angleDegrees);

    int switched = getSwitchedRecordUsage();
    if (!rowId.isNull() && otherPortData && (k == 0 || k == 1)) {
        const int otherType = otherPortData->getVerbindungsTyp();
        const int typeA = table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortA);
        const int typeE = table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortE);
        // The type port k has under the current flag, and the one it would have swapped.
        const bool kIsA = (k == 0) != (switched != 0);
        // Port 0 uses end A unswapped and end E swapped. With types 1 at A and 17 at E, a
        // neighbour of type 17 at port 0 turns the flag from 0 to 1.
        const int current = kIsA ? typeA : typeE;
        const int swappedType = kIsA ? typeE : typeA;
        if (NvkAnschlussBauteilData::fitsVerbindungstyp(current, otherType)) {
        } else if (NvkAnschlussBauteilData::fitsVerbindungstyp(swappedType, otherType)) {
            switched = switched ? 0 : 1;
        } else {
            rowId = AcDbObjectId();
            message = nvkPipesTranslate(L"Verbindungstyp der Bauteile unpassend.");
        }
    }
    table->close();
    if (rowId.isNull()) return 0;

    if (flags.bezug && otherAnschluss && (k == 0 || k == 1)) {
        const int otherType = other->getBezugTypeAt(otherPort);
        const NvkAnschluss* own = getAnschluss(k);
        setBezugAt(k, nvkBezug::translate(otherAnschluss->getXVec(), otherAnschluss->getYVec(), own->getXVec(),
                                          own->getYVec(), otherType));
    }

    // The flag goes first because it decides which row end serves which port.
    setSwitchedRecordUsage(switched);
    changeRowKeepingPosition(rowId);
    setSystemDruckAt(0, pressure);

    if ((flags.isoDictRec || flags.isostaerke) && otherPort >= 0) {
        double thickness = 0.0;
        AcDbObjectId isoRecId;
        std::wstring description;
        if (findIsoDataAmAnschluss(other, otherPort, thickness, isoRecId, description)) {
            // A damaged neighbour's thickness is refused: the bend keeps its own and its text.
            if (flags.isostaerke && setIsostaerke(thickness) == Acad::eOk) {
                setIsoDescription(description);
                recomputeBezugOffsets();
            }
            // A bend without a record takes the neighbour's even when just the thickness was asked
            // for; otherwise the new insulation would not be drawn.
            if (flags.isoDictRec || getIsoDictRecId().isNull()) setIsoDictRecId(isoRecId);
        }
    }

    if (flags.position) {
        if (otherAnschluss && (k == 0 || k == 1)) {
            const AcGePoint3d own = k == 0 ? startPoint() : endPoint();
            // Own port is read after the row change: from (10,0,0) to a neighbour at the origin
            // the shift is (-10,0,0).
            translateBy(otherAnschluss->getPosition() - own);
        } else {
            transformBy(AcGeMatrix3d::kIdentity);
        }
    } else if (otherAnschluss) {
        if (k == 0 || k == 1) {
            const AcGePoint3d own = k == 0 ? startPoint() : endPoint();
            const AcGeLine3d axis(otherAnschluss->getPosition(), otherAnschluss->getNormal());
            const AcGePoint3d onAxis = axis.closestPointTo(own);
            // Moves sideways onto the neighbour's axis and keeps the distance along it: for the X
            // axis, (10,5,0) goes to (10,0,0).
            translateBy(onAxis - own);
        } else {
            transformBy(AcGeMatrix3d::kIdentity);
        }
    }
    return 1;
}
