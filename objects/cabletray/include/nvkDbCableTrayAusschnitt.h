// A cut-out of a cable-tray part: a rectangular opening in one side through which a stub or
// a joining tray connects. It is a port that also knows where it lies: its local coordinates
// on the side (x along the part from port 0, y across the side) and the rotation about the
// part's axis that selects the side (0, pi/2, pi, 3pi/2).
//
// Stored inside the part's record (only when not marked erased): the base port's fields,
// Double rotation, Point3d local coordinates. DXF: the base port's DXF fields, then 40
// rotation and 10 x, 10 y, 10 z.
#pragma once

#include "nvkDbCableTrayAnschluss.h"

class nvkDbCableTrayAusschnitt : public nvkDbCableTrayAnschluss {
public:
    nvkDbCableTrayAusschnitt();
    ~nvkDbCableTrayAusschnitt() override;

    // Takes over position, axes, local coordinates, rotation, width and height.
    nvkDbCableTrayAusschnitt& operator=(const nvkDbCableTrayAusschnitt& source);

    bool isErased() const { return m_erased != 0; }
    void setErased(bool erased) { m_erased = erased ? 1 : 0; }
    void setLocalCoordinatesIntern(const double& x, const double& y);
    void getLocalCoordinatesIntern(double& x, double& y) const;
    bool setLocalCoordinates(const double& x, const double& y, const double& rotation, bool);
    bool getLocalCoordinates(double& x, double& y, double& rotation) const;
    double rotation() const { return m_rotation; }
    void setRotation(double rotation) { m_rotation = rotation; }
    double localX() const { return m_local[0]; }
    double localY() const { return m_local[1]; }
    double localZ() const { return m_local[2]; }

    // A cut-out draws no geometry in the body view (the body leaves the opening): a free
    // cut-out sets its traits and draws its shadow. The index and inset do not change it.
    using nvkDbCableTrayAnschluss::drawBody;
    virtual Acad::ErrorStatus drawBody(NvkStreamAcad* stream, NvkDispRepTData& data, const int& index,
                                       const double& inset);

    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;

private:
    Adesk::UInt8 m_erased = 0;
    double m_local[3] = {0.0, 0.0, 0.0};
    double m_rotation = 0.0;
};
