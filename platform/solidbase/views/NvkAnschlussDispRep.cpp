/*
 * Draws a shaft and an open head for every port of a part and files the view's version. draw reads
 * the ports afresh each time and keeps nothing, so a port joined or freed changes colour at the
 * next draw. Each filing method lets NvkDbDispRep handle its data first and then deals with its
 * own version, in the same order for writing and reading, since the data is read back in sequence.
 */
#include "NvkAnschlussDispRep.h"

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcGi.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "NvkAnschluss.h"
#include "NvkStreamAcad.h"
#include "SolidbaseDxf.h"
#include "nvkDbConnectedObject.h"

ACRX_DXF_DEFINE_MEMBERS(NvkAnschlussDispRep, NvkDbDispRep, 25, 0, 1, NVK_ANSCHLUSS_DISPREP, NorvakSolidbase)

std::wstring NvkAnschlussDispRep::GetDisplayName() { return L"Anschlusspfeile"; }

int NvkAnschlussDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    const nvkDbConnectedObject* part = nvkDbConnectedObject::cast(stream->entity());
    if (!part) return 0;
    // Scales the arrow's length only; the port's position is used as it stands.
    const double z = part->objZeinh();
    AcGiSubEntityTraits& traits = stream->subEntityTraits();
    for (int i = 0; i < part->anschlussAnzahl(); ++i) {
        const NvkAnschluss* port = part->getAnschluss(i);
        // A missing port is passed over without ending the loop, so the ports after it still get
        // their arrows.
        if (!port) continue;
        // A diameter of zero or less would give an arrow without length or one pointing backwards.
        const double diameter = port->getDurchmesser() > 0.0 ? port->getDurchmesser() : 50.0;
        const double length = diameter * z;
        const AcGeVector3d n = port->getNormal();
        const AcGeVector3d side = port->getXVec();
        const AcGePoint3d start = port->getPosition();
        const AcGePoint3d tip = start + n * length;
        const double head = length * 0.25;
        // Set before both polylines, so shaft and head share the colour, and set again for each
        // port.
        traits.setColor(port->isFree() ? kFreeColor : kConnectedColor);
        const AcGePoint3d shaft[2] = {start, tip};
        // For a port at the origin with normal -X and length 110 the tip is at x = -110 and head
        // is 27.5. The two ends of the head then lie at x = -82.5, each 13.75 to one side of the
        // shaft.
        const AcGePoint3d arrowHead[3] = {tip - n * head + side * (head * 0.5), tip, tip - n * head - side * (head * 0.5)};
        stream->polyline(2, shaft);
        stream->polyline(3, arrowHead);
    }
    return 1;
}

Acad::ErrorStatus NvkAnschlussDispRep::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = NvkDbDispRep::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    // The result of the write is not looked at above; a failure reaches the caller through the
    // filer's status.
    return filer->filerStatus();
}

Acad::ErrorStatus NvkAnschlussDispRep::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = NvkDbDispRep::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    // A version above kCurrentVersion is refused with eNewerVersion, and m_version is not set here
    // in that case.
    if ((es = readFilingVersion(filer, kCurrentVersion, version)) != Acad::eOk) return es;
    m_version = version;
    return filer->filerStatus();
}

Acad::ErrorStatus NvkAnschlussDispRep::dxfOutFields(AcDbDxfFiler* filer) const
{
    // Checked before the base class writes, so a refused file receives nothing from this view.
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = NvkDbDispRep::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return solidbase::dxfOutHeader(filer, L"NvkAnschlussDispRep", kCurrentVersion);
}

Acad::ErrorStatus NvkAnschlussDispRep::dxfInFields(AcDbDxfFiler* filer)
{
    // Refused before the base class reads anything; only filers that are not DXF files, such as a
    // bag, go on to the header.
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = NvkDbDispRep::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = solidbase::dxfInHeader(filer, L"NvkAnschlussDispRep", kCurrentVersion, version)) != Acad::eOk) return es;
    m_version = version;
    return filer->filerStatus();
}
