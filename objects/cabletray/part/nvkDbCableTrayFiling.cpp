// Stored format, copying and transforming of the cable-tray part.
#include "nvkDbCableTray.h"

#include "SaneCoordinates.h"

#include <cmath>

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcGeMatrix3d.h"
#include "GeometryConstants.h"
#include "SolidbaseDxf.h"
#include "nvkBezug.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSetsManager.h"

Acad::ErrorStatus nvkDbCableTray::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbMediumObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeInt32(m_bauteilTyp);
    filer->writeInt32(m_bauteilStyle);
    for (double value : m_parameterDouble) filer->writeDouble(value);
    for (Adesk::Int32 value : m_parameterInt) filer->writeInt32(value);
    filer->writeVector3d(m_bezugOffset);
    filer->writeInt32(m_anschlussAnzahl);
    for (int i = 0; i < m_anschlussAnzahl; ++i) {
        if ((es = m_anschluesse[i]->dwgOutFields(filer)) != Acad::eOk) return es;
    }
    // Cut-outs marked erased write no record, so the count written is the records written.
    Adesk::Int32 kept = 0;
    for (int i = 0; i < m_ausschnittAnzahl; ++i) {
        if (m_ausschnitte[i] && !m_ausschnitte[i]->isErased()) ++kept;
    }
    filer->writeInt32(kept);
    for (int i = 0; i < m_ausschnittAnzahl; ++i) {
        if (!m_ausschnitte[i] || m_ausschnitte[i]->isErased()) continue;
        if ((es = m_ausschnitte[i]->dwgOutFields(filer)) != Acad::eOk) return es;
    }
    filer->writeInt16(static_cast<Adesk::Int16>(getBezugType()));
    filer->writeInt8(m_indexOpenSide);
    filer->writeBool(m_hasDeckel);
    if (filer->filerType() == AcDb::kFileFiler) {
        std::wstring setName = nvkPartsSetsManager::instance()->partsSetName(getPartsSetId());
        if (setName.empty()) setName = m_partsSetName;
        std::wstring tableId;
        nvkPartsDataDict* table = nullptr;
        if (!getPartDictId().isNull() && acdbOpenObject(table, getPartDictId(), AcDb::kForRead) == Acad::eOk) {
            tableId = table->getStrId();
            table->close();
        }
        if (tableId.empty()) tableId = m_dictStrId;
        filer->writeString(setName);
        filer->writeString(tableId);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbCableTray::dwgInFields(AcDbDwgFiler* filer)
{
    markChanged();
    Acad::ErrorStatus es = nvkDbMediumObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
    m_loadedVersion = version;
    if (version != 1 && version != 2) return Acad::eNewerVersion;
    Adesk::Int32 typ = 0, style = 0;
    filer->readInt32(&typ);
    filer->readInt32(&style);
    for (double& value : m_parameterDouble) filer->readDouble(&value);
    for (Adesk::Int32& value : m_parameterInt) filer->readInt32(&value);
    filer->readVector3d(&m_bezugOffset);
    Adesk::Int32 portCount = 0;
    filer->readInt32(&portCount);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // A damaged count would run past the fixed slots: the record is refused and kept as it is.
    if (portCount < 0 || portCount > kMaxAnschluesse) return Acad::eDwgCorrupt;
    // Sizes, angles and offsets that are no numbers, or beyond any drawing, would turn the body
    // into infinities: the record is damaged.
    for (double value : m_parameterDouble)
        if (!isSaneCoordinate(value)) return Acad::eDwgCorrupt;
    if (!isSaneCoordinate(m_bezugOffset.x) || !isSaneCoordinate(m_bezugOffset.y) || !isSaneCoordinate(m_bezugOffset.z))
        return Acad::eDwgCorrupt;
    setBauteilTyp(typ);
    m_bauteilStyle = style;
    deleteSlots();
    m_anschlussAnzahl = 0;
    m_ausschnittAnzahl = 0;
    for (int i = 0; i < portCount; ++i) {
        auto* port = new nvkDbCableTrayAnschluss();
        port->setParent(this);
        port->setPortIndex(i);
        m_anschluesse[i] = port;
        m_anschlussAnzahl = i + 1;
        if ((es = port->dwgInFields(filer)) != Acad::eOk) return es;
    }
    Adesk::Int32 cutOutCount = 0;
    if (filer->readInt32(&cutOutCount) != Acad::eOk) return filer->filerStatus();
    if (cutOutCount < 0 || cutOutCount > kMaxAusschnitte) return Acad::eDwgCorrupt;
    for (int i = 0; i < cutOutCount; ++i) {
        auto* cutOut = new nvkDbCableTrayAusschnitt();
        cutOut->setParent(this);
        cutOut->setPortIndex(i);
        m_ausschnitte[i] = cutOut;
        m_ausschnittAnzahl = i + 1;
        if ((es = cutOut->dwgInFields(filer)) != Acad::eOk) return es;
    }
    Adesk::Int16 bezug = 4;
    Adesk::Int8 openSide = 2;
    bool cover = false;
    filer->readInt16(&bezug);
    filer->readInt8(&openSide);
    filer->readBool(&cover);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    setBezugType(bezug);
    // The body draws its sides and rungs by this number: a damaged value counts modulo 4, as
    // the section joints count it, so the part keeps a body on its own rings.
    m_indexOpenSide = static_cast<Adesk::Int8>(nvkTrayOpenSideOf(openSide));
    m_hasDeckel = cover;
    if (version >= 2 && filer->filerType() == AcDb::kFileFiler) {
        filer->readString(m_partsSetName);
        filer->readString(m_dictStrId);
        if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    }
    m_graphicsDirty = 1;
    recompute();
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbCableTray::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkDbMediumObject::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return solidbase::dxfOutHeader(filer, L"nvkDbCableTray", kCurrentVersion);
}

Acad::ErrorStatus nvkDbCableTray::dxfInFields(AcDbDxfFiler* filer)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    markChanged();
    Acad::ErrorStatus es = nvkDbMediumObject::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = kCurrentVersion;
    es = solidbase::dxfInHeader(filer, L"nvkDbCableTray", kCurrentVersion, version);
    if (es != Acad::eOk) return es;
    m_loadedVersion = version;
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbCableTray::copyFrom(const AcRxObject* other)
{
    Acad::ErrorStatus es = AcDbObject::copyFrom(other);
    if (es != Acad::eOk) return es;
    const nvkDbCableTray* source = nvkDbCableTray::cast(other);
    if (!source) return Acad::eInvalidInput;
    m_anschlussAnzahl = 0;
    m_ausschnittAnzahl = 0;
    for (int i = 0; i < kMaxAnschluesse; ++i) {
        delete m_anschluesse[i];
        m_anschluesse[i] = nullptr;
        if (!source->m_anschluesse[i]) continue;
        auto* port = new nvkDbCableTrayAnschluss();
        port->copyValuesFrom(*source->m_anschluesse[i]);
        port->setParent(this);
        port->setPortIndex(i);
        m_anschluesse[i] = port;
        ++m_anschlussAnzahl;
    }
    for (int i = 0; i < kMaxAusschnitte; ++i) {
        delete m_ausschnitte[i];
        m_ausschnitte[i] = nullptr;
        if (!source->m_ausschnitte[i]) continue;
        auto* cutOut = new nvkDbCableTrayAusschnitt();
        *cutOut = *source->m_ausschnitte[i];
        cutOut->setVerbindungsTyp(source->m_ausschnitte[i]->getVerbindungsTyp());
        cutOut->setParent(this);
        cutOut->setPortIndex(i);
        m_ausschnitte[i] = cutOut;
        ++m_ausschnittAnzahl;
    }
    m_bauteilTyp = source->m_bauteilTyp;
    m_bauteilGruppe = source->m_bauteilGruppe;
    m_bauteilStyle = source->m_bauteilStyle;
    setBezugType(source->getBezugType());
    for (int i = 0; i < kDoubleCount; ++i) m_parameterDouble[i] = source->m_parameterDouble[i];
    for (int i = 0; i < kIntCount; ++i) m_parameterInt[i] = source->m_parameterInt[i];
    m_basePoint = source->m_basePoint;
    m_basePoint2 = source->m_basePoint2;
    m_tangentLength1 = source->m_tangentLength1;
    m_tangentLength2 = source->m_tangentLength2;
    for (int i = 0; i < 4; ++i) m_arcCenter[i] = source->m_arcCenter[i];
    m_indexOpenSide = source->m_indexOpenSide;
    m_hasDeckel = source->m_hasDeckel;
    m_graphicsDirty = 1;
    return Acad::eOk;
}

// A mirror turns every port's Y axis round (so that its normal still points out of the part;
// bends sweep about Y and keep their side that way). Whatever the part holds along Y is named
// from the other side now: the open side, the reference edge's row and the cut-outs' faces and
// places across them follow, so that the part is the mirror image of what it was instead of
// lying upside down.
void nvkDbCableTray::followMirroredYAxis()
{
    if (m_indexOpenSide == 0) m_indexOpenSide = 2;
    else if (m_indexOpenSide == 2) m_indexOpenSide = 0;
    setBezugType(nvkBezug::spiegelbild(getBezugType(), false));
    const nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    const double z = unitFactor();
    const double height = port0 ? z * port0->getHoehe() : 0.0;
    const double width = port0 ? z * port0->getBreite() : 0.0;
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-10; };
    for (int i = 0; i < m_ausschnittAnzahl; ++i) {
        nvkDbCableTrayAusschnitt* cutOut = m_ausschnitte[i];
        if (!cutOut) continue;
        const double rotation = cutOut->rotation();
        // Side walls (0, pi) are measured across the height from the bottom edge, which is
        // now the other edge; bottom and top (pi/2, 3pi/2) change places and are measured
        // across the width from opposite edges.
        double faceWidth = height;
        double mirroredRotation = rotation;
        if (near(rotation, kPi / 2)) {
            faceWidth = width;
            mirroredRotation = 3 * kPi / 2;
        } else if (near(rotation, 3 * kPi / 2)) {
            faceWidth = width;
            mirroredRotation = kPi / 2;
        }
        cutOut->setRotation(mirroredRotation);
        cutOut->setLocalCoordinatesIntern(cutOut->localX(), faceWidth - cutOut->localY());
    }
}

Acad::ErrorStatus nvkDbCableTray::subTransformBy(const AcGeMatrix3d& transform)
{
    markChanged();
    const double scale = transform.scale();
    if (std::fabs(scale - 1.0) <= 1e-10) {
        for (int i = 0; i < m_anschlussAnzahl; ++i) {
            if (m_anschluesse[i]) m_anschluesse[i]->doTransformBy(transform);
        }
        for (int i = 0; i < m_ausschnittAnzahl; ++i) {
            if (m_ausschnitte[i]) m_ausschnitte[i]->doTransformBy(transform);
        }
        if (transform.det() < 0.0) followMirroredYAxis();
    } else {
        // Millimetre parameters stay; the part grows through its unit factor. The axes follow
        // the matrix too (they are kept as unit vectors), so a scaling that also turns or
        // mirrors (an alignment with scaling, a scaled block taken apart) keeps the body
        // on its ports.
        setObjZeinh(objZeinh() * scale);
        for (int i = 0; i < m_anschlussAnzahl; ++i) {
            if (m_anschluesse[i]) m_anschluesse[i]->doTransformBy(transform);
        }
        for (int i = 0; i < m_ausschnittAnzahl; ++i) {
            nvkDbCableTrayAusschnitt* cutOut = m_ausschnitte[i];
            if (!cutOut) continue;
            cutOut->doTransformBy(transform);
            cutOut->setLocalCoordinates(cutOut->localX() * scale, cutOut->localY() * scale, cutOut->rotation(), false);
        }
        if (transform.det() < 0.0) followMirroredYAxis();
    }
    resetAllGeoCaches();
    recompute();
    return Acad::eOk;
}
