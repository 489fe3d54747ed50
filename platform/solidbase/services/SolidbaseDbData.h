// Per-drawing data of the library: the unit factor of the drawing (drawing units per
// millimetre), the ids of parts changed by the last edits (examined by the UI afterwards)
// and what the last point input snapped onto (a port of a part). One instance per drawing,
// made on first use and dropped with forget when the drawing goes.
#pragma once

#include <vector>

#include "AcDbObjectId.h"
#include "AcGeMatrix3d.h"

class AcDbDatabase;
class NvkAnschluss;

class SolidbaseDbData {
public:
    // The data of the drawing (the working drawing for null); null only without any drawing.
    static SolidbaseDbData* instance(AcDbDatabase* database = nullptr);
    static void forget(AcDbDatabase* database);

    double zeinh() const { return m_zeinh; }
    void setZeinh(double factor);
    // Scaling by the unit factor about the origin, and its inverse.
    AcGeMatrix3d fromBaseToRealScaleMat() const;
    AcGeMatrix3d fromRealToBaseScaleMat() const;

    void appendModifiedObjectId(AcDbObjectId id);
    void removeAllModifiedObjectIds() { m_modified.clear(); }
    const std::vector<AcDbObjectId>& modifiedObjectIds() const { return m_modified; }

    // Port snapping of the last point input: whether a port was snapped, the port's index
    // and its owning part. The port pointer is the snapper's and only valid until the next
    // input.
    void setAnschlussSnappingData(bool snapped, NvkAnschluss* port, AcDbObjectId partId, int portIndex);
    bool getAnschlussSnappingData(NvkAnschluss*& port, AcDbObjectId& partId, int& portIndex) const;

private:
    SolidbaseDbData() = default;
    double m_zeinh = 1.0;
    std::vector<AcDbObjectId> m_modified;
    bool m_snapped = false;
    NvkAnschluss* m_snapPort = nullptr;
    AcDbObjectId m_snapPartId;
    int m_snapIndex = -1;
};
