// A port of a cable-tray part: the rectangular end of a tray, bend, tee, cross, reducer,
// offset or stub through which it joins a neighbour. Adds to the base port an end-plate flag,
// a fitting length, the display traits of cut-outs and the tooltip text, and answers the
// outline, grip and box points the part and its views need.
//
// Stored inside the part's record: the base port's fields, Int16 flags (bit 0 end plate,
// the other bits kept as they are), Double fitting length. No version of its own; DXF
// filing writes and reads nothing.
#pragma once

#include <string>

#include "AcCmColor.h"
#include "AcDbObjectId.h"
#include "NvkAnschluss.h"

class AcDbDwgFiler;
class AcDbDxfFiler;
class NvkDispRepTData;
class NvkStreamAcad;
class nvkDbConnectedObject;
struct elektroAufmassEntry;

using AcGePoint3dArray = AcArray<AcGePoint3d>;

class nvkDbCableTrayAnschluss : public NvkAnschluss {
public:
    // Tooltip bits: type line, dimensions line, top-edge and bottom-edge height lines.
    enum TooltipBits : int { kTooltipTyp = 1, kTooltipMasse = 2, kTooltipOK = 8, kTooltipUK = 16 };

    nvkDbCableTrayAnschluss();
    ~nvkDbCableTrayAnschluss() override;

    bool hasDeckel() const { return (m_flags & 1u) != 0; }
    void setHasDeckel(bool closed);
    Adesk::UInt16 flags() const { return m_flags; }
    // The fitting length when it is above 0, else 0 (also for a value that is not a number).
    double getPasslaenge() const;
    void setPasslaenge(double length) { m_passlaenge = length; }
    void setBreite(const double& width) { data().setBreite(width); }
    void setHoehe(const double& height) { data().setHoehe(height); }
    double getBreite() const { return data().getBreite(); }
    double getHoehe() const { return data().getHoehe(); }
    // Cross-section in square metres (mm in) and perimeter in mm.
    double getFlaeche() const;
    double getUmfang() const;
    int outlineCount() const { return m_outlineCount; }

    // Takes over position, axes, size, connection type, flags, outline count and display
    // traits; fitting length and cached block ids stay.
    void copyValuesFrom(const nvkDbCableTrayAnschluss& source);

    // Module-wide switches (from "ELEKTRO_SHOWSHADOWS" and "ELEKTRO_ANSCHLUSSTOOLTIP").
    static void setShadows(int on);
    static int shadows();
    static void setModeTooltip(int mode);
    static int modeTooltip();
    static bool resetBlockDefIds() { return true; }

    // The tooltip text of the port for the module's tooltip mode.
    std::wstring getVerbindungsBezeichnung() const;
    // A closed port counts as occupied unless port snapping is on.
    bool isFree() const override;
    // Take-off of the end plate (a fresh entry when the port has none).
    elektroAufmassEntry getDeckelMassen() const;

    // Point lists of the port (the part is the port's owner); each empties the list and
    // answers the count. Ports other than the part's port 0 are seen reversed.
    int getAnschlussGripPoints(const nvkDbConnectedObject* part, AcGePoint3dArray& points) const;
    int getAnschlussBoxPoints(const nvkDbConnectedObject* part, double offset, AcGePoint3dArray& points) const;
    // The four corners, moved by inset into the part (drawing units).
    int getAnschlussOutlinePoints(const nvkDbConnectedObject* part, AcGePoint3dArray& points,
                                  const double& inset) const;

    virtual Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    virtual Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    virtual Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;
    virtual Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);

    // The port's share of the part's body view (the stream's entity is the part): the end
    // plate as a face 20 mm inside the port plane, at an inset above 0 (drawing units) a
    // section joint outline without the open side, the outline edges when the viewport
    // shows edges, and the shadow of an open port. eNotApplicable without a part.
    virtual Acad::ErrorStatus drawBody(NvkStreamAcad* stream, NvkDispRepTData& data, const double& inset);
    // The shadow symbol of an open port (or of the cut of a clipped view) facing the viewer.
    virtual Acad::ErrorStatus drawShadow(NvkStreamAcad* stream, NvkDispRepTData& data, nvkDbConnectedObject* part,
                                         bool portIsFree, bool forCutOut);
    // The cached id of the visible or hidden shadow block (null until found).
    AcDbObjectId shadowBlockId(bool visible) const { return visible ? m_shadowBlockId : m_hiddenShadowBlockId; }

    // Slot number in the owning part (set by the part).
    int portIndex() const { return m_portIndex; }
    void setPortIndex(int index) { m_portIndex = index; }

protected:
    bool isReversedIn(const nvkDbConnectedObject* part) const;
    const AcCmColor& cutOutColor() const { return m_color; }
    const AcCmColor& cutOutAltColor() const { return m_altColor; }
    Adesk::Int32 cutOutLineweight() const { return m_lineweight; }
    AcDbObjectId cutOutMaterialId() const { return m_materialId; }

private:
    Adesk::UInt16 m_flags = 0;
    double m_passlaenge = 0.0;
    mutable int m_outlineCount = 0;
    AcCmColor m_color;
    Adesk::Int32 m_lineweight = 25;
    AcCmColor m_altColor;
    AcDbObjectId m_materialId;
    AcDbObjectId m_shadowBlockId;
    AcDbObjectId m_hiddenShadowBlockId;
    int m_portIndex = -1;
};
