// Take-over from a changed neighbour: a tray follows the size and position of the part it is
// joined to.
#include "nvkDbCableTray.h"

#include <cmath>

#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "AcGeRay3d.h"
#include "connectedObjectTakeOverOptions.h"
#include "nvkBezug.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "nvkDbCabletrayDataDict.h"
#include "nvkDrawingUtil.h"
#include "nvkTrayModule.h"
#include "sformat.h"

// Works in a fixed order: size first, then the reference type, then the position, so that
// alignment uses the size already taken over. It answers 0 when a needed neighbour or port is
// absent or no catalogue row fits, and in the latter case reference and position are left alone.
int nvkDbCableTray::takeOverFrom(const connectedObjectTakeOverOptions& options, nvkDbBaseObject* neighbour,
                                 const NvkAnschluss* neighbourPort, std::wstring& message)
{
    markChanged();
    const bool needsPort = options.switch1 || options.switch2 || options.bezug || options.tabelle || options.dimension;
    if ((needsPort && !neighbourPort) || !neighbour) return 0;
    const nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    double w = 0.0, h = 0.0;
    if (neighbourPort) {
        // A neighbour rolled a quarter turn against this part has its width where this part has
        // its height, so the two are swapped: 300 wide and 100 high is read as w = 100 and h =
        // 300. Opposed Y axes still count as parallel.
        const bool parallel = port0 && neighbourPort->getYVec().isParallelTo(port0->getYVec());
        w = parallel ? neighbourPort->data().getBreite() : neighbourPort->data().getHoehe();
        h = parallel ? neighbourPort->data().getHoehe() : neighbourPort->data().getBreite();
    }
    if (options.dimension) {
        AcDbObjectId row;
        // A neighbour's size no tray can have (no number, negative, beyond any tray) finds no
        // row: taken over, it would be written into this part's ports and parameters.
        const auto traySize = [](double v, double least) {
            return v >= least && v <= nvkDbCabletrayDataDictRecord::kMaxTraySize;
        };
        if (traySize(w, nvkDbCabletrayDataDictRecord::kMinTraySize) && traySize(h, 0.0)) {
            // The search runs in the neighbour's parts set, first for a table and then for a row
            // in it. A height of 0 is let through, while the width has to reach kMinTraySize.
            const AcDbObjectId table = findDataDictForDimensions(neighbour->getPartsSetId(), 0.0, w, h, 0.0, 0.0);
            if (!table.isNull()) row = findRecordForDimensions(table, 0.0, w, h, 0.0, 0.0);
        }
        if (row.isNull()) {
            // Without a positive width there is no size worth naming, so the failure stays silent;
            // with a height of 0 the message gives the width alone.
            if (w > 0.0) {
                message = h <= 0.0
                              ? sformat(nvkTrayTranslate(L"Kein Bauteil mit passender Dimension %.0f vorhanden.").c_str(), w)
                              : sformat(
                                    nvkTrayTranslate(L"Kein Bauteil mit passenden Dimensionen %.0f/%.0f vorhanden.").c_str(),
                                    w, h);
            }
            return 0;
        }
        takeOverDimensions(row, neighbourPort, w, h);
    }
    // The neighbour's port names the port of this part it is joined to. Without a port, -1 matches
    // none of the branches below.
    const int c = neighbourPort ? neighbourPort->getConAnsNr() : -1;
    if (options.bezug && neighbourPort && (c == 0 || c == 1)) {
        const nvkDbConnectedObject* other = nvkDbConnectedObject::cast(neighbour);
        const nvkDbCableTrayAnschluss* ownPort = getKanalAnschluss(c);
        if (other && ownPort) {
            const int f = ownPort->getConAnsNr();
            const int seen = other->getBezugTypeAt(f);
            // The reference type is stored relative to a port's axes, so the neighbour's value is
            // converted from its frame to this port's before it is set.
            const int translated = nvkBezug::translate(neighbourPort->getXVec(), neighbourPort->getYVec(),
                                                       ownPort->getXVec(), ownPort->getYVec(), seen);
            setBezugTypeAt(c, translated);
            if (options.ausrichten) realignWithBezug(c, translated);
        }
    }
    if (neighbourPort) {
        const AcGePoint3d target = neighbourPort->getPosition();
        if (options.laengeAnpassen) {
            AcGeTol tolerance;
            // A tenth of a parameter unit, scaled to the drawing, still counts as lying on the
            // axis.
            tolerance.setEqualPoint(unitFactor() / 10.0);
            if (!options.laengeHalten && m_anschlussAnzahl >= 2 &&
                AcGeLine3d(startPoint(), endPoint()).isOn(target, tolerance)) {
                // The ray from the far end keeps the part from being turned inside out. With the
                // start at 0 and the end at 1000, a target at -200 or 300 changes the length, but
                // one at 1200 does not.
                if (c == 0 && AcGeRay3d(endPoint(), startPoint()).isOn(target, tolerance)) moveStartPoint(target);
                else if (c == 1 && AcGeRay3d(startPoint(), endPoint()).isOn(target, tolerance)) moveEndPoint(target);
            }
            // Closes whatever gap is left by moving the whole part, which is also the path when
            // the length is to be kept or the target lies off the axis.
            if (c == 0) transformBy(AcGeMatrix3d::translation(target - startPoint()));
            else if (c == 1) transformBy(AcGeMatrix3d::translation(target - endPoint()));
        } else if (c >= 0 && c < m_anschlussAnzahl && c <= 3) {
            const AcGePoint3d own = portPosition(c);
            // The port is moved onto the neighbour's axis only sideways, keeping its distance
            // along it. With the axis along X through the origin, a port at (30,5,0) goes to
            // (30,0,0).
            const AcGePoint3d closest = AcGeLine3d(target, neighbourPort->getNormal()).closestPointTo(own);
            if (m_bauteilGruppe != kEgUebergang || options.ausrichten) {
                transformBy(AcGeMatrix3d::translation(closest - own));
            }
        }
    }
    return 1;
}
