// A minimal pipe part for the tests of the pipe-part base: two own ports from start to end
// along the axis, a DN key, and optional insulation data.
#pragma once

#include "AcArray.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "NvkAnschluss.h"
#include "TestDrawing.h"
#include "nvkDbPipeBaseObject.h"

class BaseTestPart : public nvkDbPipeBaseObject {
public:
    explicit BaseTestPart(const AcGePoint3d& start = AcGePoint3d(0, 0, 0),
                          const AcGePoint3d& end = AcGePoint3d(1000, 0, 0), double dn = 15.0, double diameter = 18.0)
        : m_dn(dn)
    {
        const AcGeVector3d axis = (end - start).normal();
        const AcGeVector3d side = axis.perpVector();
        AcArray<NvkAnschluss*> ports;
        // Port normals point out of the part: -axis at the start, +axis at the end.
        auto* a = new NvkAnschluss(1, 16.0, dn, side, side.crossProduct(axis));
        a->setPosition(start);
        auto* b = new NvkAnschluss(1, 16.0, dn, side.crossProduct(axis), side);
        b->setPosition(end);
        a->data().setDurchmesser(diameter);
        b->data().setDurchmesser(diameter);
        ports.append(a);
        ports.append(b);
        appendNewAnschluesse(ports);
    }

    double getDimValue1() const override { return m_dn; }
    int getIsoData(int, AcDbObjectId& isoRecId, double& thickness, std::wstring& description) const override
    {
        if (m_iso <= 0.0) return 0;
        isoRecId = getIsoDictRecId();
        thickness = m_iso;
        description = getIsoDescription();
        return 1;
    }
    void setTestIso(double thickness) { m_iso = thickness; }

private:
    double m_dn;
    double m_iso = 0.0;
};

// A cut-out port at the position (normal across the axis).
inline NvkAnschluss* makeCutOut(const AcGePoint3d& position)
{
    auto* port = new NvkAnschluss(1, 16.0, 10.0, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    port->setPosition(position);
    return port;
}
