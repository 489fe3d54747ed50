// The fitting chains of a manifold nozzle: from its connection on the beam up to its first
// installed part (or its open end), and between two installed parts. They are built in the
// nozzle's own frame (connection at the origin, axis +z) by the adapter-chain search, and
// measured by building and throwing them away.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>

#include "AcDbExtents.h"
#include "AcDbObjectPointer.h"
#include "AcGeLineSeg3d.h"
#include "AcGeMatrix3d.h"
#include "NvkAnschluss.h"
#include "WinMessageBox.h"
#include "nvkCatalogueLookup.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohr.h"
#include "nvkTubeplanModule.h"
#include "nvkUebergangSearch.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBalkenDaten.h"
#include "nvkVerteilerBauteil.h"
#include "nvkVerteilerBauteile.h"
#include "nvkVerteilerGeometrie.h"
#include "nvkVerteilerStutzen.h"
#include "sformat.h"

namespace {

constexpr double kTiny = 1e-10;

void deleteAll(AcArray<AcDbEntity*>& chain)
{
    for (AcDbEntity* piece : chain) delete piece;
    chain.removeAll();
}

std::wstring dnPnText(const NvkAnschluss& port)
{
    return sformat(L"%.0f/%.0f", port.getDn(), port.getPn());
}

int portType(AcDbEntity* piece, int port)
{
    auto* part = nvkDbConnectedObject::cast(piece);
    const NvkAnschluss* connection = part ? part->getAnschluss(port) : nullptr;
    return connection ? connection->getVerbindungsTyp() : 1;
}

// Extent along x of all pieces together.
double widthOf(const AcArray<AcDbEntity*>& chain)
{
    bool any = false;
    double low = 0.0, high = 0.0;
    for (AcDbEntity* piece : chain) {
        AcDbExtents extents;
        if (piece->getGeomExtents(extents) != Acad::eOk) continue;
        const double a = extents.minPoint().x, b = extents.maxPoint().x;
        low = any ? std::min(low, a) : a;
        high = any ? std::max(high, b) : b;
        any = true;
    }
    return any ? high - low : 0.0;
}

// The open end's connection type for a nozzle connection kind; 0 keeps the constructed one.
int openEndType(int connection)
{
    switch (connection) {
    case nvkVerteilerStutzen::kFlange: return 17;
    case nvkVerteilerStutzen::kMaleThread: return 2;
    case nvkVerteilerStutzen::kPressFitting: return 8;
    case nvkVerteilerStutzen::kFemaleThread: return 3;
    case nvkVerteilerStutzen::kOpenEnd: return 1;
    default: return 0;
    }
}

// Names the nozzle whose chain is left out, and why.
void tellNoChain(const nvkVerteilerStutzen& nozzle, const std::wstring& reason)
{
    const std::wstring format =
        nvkTubeplanText(nozzle.returnFlag ? L"\nRücklauf-Stutzen %s:\n%s" : L"\nVorlauf-Stutzen %s:\n%s");
    MessageBoxW(nullptr, sformat(format.c_str(), nozzle.name.c_str(), reason.c_str()).c_str(),
                nvkTubeplanText(L"Verteiler").c_str(), MB_OK | MB_ICONWARNING);
}

// Carries the chain's end at the beam down by the extension (up for a negative one: the
// connection height lies inside a beam taller than twice its end bends' radius). False when
// the chain's pipe at the beam would end at or beyond its other end, or be shorter than a pipe
// can be: the chain's open end then lies inside the beam or on its face.
bool reachBeam(const nvkVerteilerGeometrie& geometry, nvkVerteilerAufbau& setUp, const nvkVerteilerStutzen& nozzle,
               AcArray<AcDbEntity*>& chain, bool fromPart, const AcGePoint3d& start, double extension)
{
    if (std::fabs(extension) <= kTiny) return true;
    AcDbEntity* beamEnd = chain.isEmpty() ? nullptr : (fromPart ? chain.last() : chain.first());
    if (auto* pipe = beamEnd ? nvkDbRohr::cast(beamEnd) : nullptr) {
        const int at = pipe->startPoint().distanceTo(start) <= pipe->endPoint().distanceTo(start) ? 0 : 1;
        const AcGePoint3d near = at == 0 ? pipe->startPoint() : pipe->endPoint();
        const AcGePoint3d far = at == 0 ? pipe->endPoint() : pipe->startPoint();
        const AcGePoint3d moved = near - AcGeVector3d(0, 0, extension);
        if ((far - moved).dotProduct(far - near) <= kTiny) return false;
        // A pipe refuses to become shorter than its least length: it would stay in the beam.
        return (at == 0 ? pipe->moveStartPoint(moved) : pipe->moveEndPoint(moved)) != 0;
    }
    // Only a reach downwards gets a pipe of its own: one "below" by a negative extension would
    // run up through the chain.
    if (extension < 0.0) return true;
    const AcDbObjectId row = geometry.getDictRecord(setUp, L"Rohre", nozzle.dn, DBL_MAX);
    AcDbEntity* made =
        row.isNull() ? nullptr
                     : createPartForDictRecord(row, 1.0, 0, start, -AcGeVector3d::kZAxis, AcGeVector3d::kYAxis);
    if (auto* piece = made ? nvkDbRohr::cast(made) : nullptr) {
        piece->moveEndPoint(piece->startPoint() - AcGeVector3d(0, 0, extension));
        piece->getAnschluss(0)->setPermanentlyOccupied(true);
        piece->getAnschluss(1)->setPermanentlyOccupied(true);
        chain.append(piece);
    } else {
        delete made;
    }
    return true;
}

}  // namespace

NvkAnschluss verteilerStutzenAnschluss(nvkVerteilerAufbau& setUp, const nvkVerteilerStutzen& nozzle)
{
    const nvkVerteilerBalkenDaten* type = setUp.balkenTyp();
    NvkAnschluss start(type ? type->connectionType : 1, nozzle.pn, nozzle.dn, AcGeVector3d::kXAxis,
                       AcGeVector3d::kYAxis);
    start.setSystemDruck(nozzle.pn);
    start.setPosition(AcGePoint3d::kOrigin);
    return start;
}

NvkAnschluss verteilerStutzenEnde(const nvkVerteilerStutzen& nozzle)
{
    NvkAnschluss end(1, nozzle.pn, nozzle.dn, -AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    end.setSystemDruck(nozzle.pn);
    if (const int type = openEndType(nozzle.connection)) end.setVerbindungsTyp(type);
    return end;
}

AcDbObjectId nvkVerteilerGeometrie::stutzenPartsSet(nvkVerteilerAufbau& setUp, const nvkVerteilerStutzen& nozzle) const
{
    nvkVerteilerBalken* beam = setUp.getBalken();
    if (nozzle.ownPartsSet) return findOrLoadPartsSet(nozzle.partsSet);
    return beam ? findOrLoadPartsSet(beam->partsSet) : AcDbObjectId();
}

bool nvkVerteilerGeometrie::buildPassStueckStutzen(nvkVerteilerPassStutzen& record, AcArray<AcDbEntity*>& chain,
                                                   nvkVerteilerAufbau& setUp, nvkVerteilerStutzen& nozzle,
                                                   nvkVerteilerEinbauteil* part, double height, double extension,
                                                   int searchFlag) const
{
    record.length = record.width = 0.0;
    record.needed = 0;
    const NvkAnschluss start = verteilerStutzenAnschluss(setUp, nozzle);
    nvkVerteilerBalken* beam = setUp.getBalken();
    AcDbObjectId beamSet = beam ? findOrLoadPartsSet(beam->partsSet) : AcDbObjectId();
    AcDbObjectId nozzleSet = stutzenPartsSet(setUp, nozzle);
    if (beamSet.isNull() || nozzleSet.isNull()) return false;

    std::unique_ptr<nvkDbNetComponent> component;
    double z = nozzle.minHeight;
    if (part) {
        component.reset(createUprightComponentForBauteil(part->type));
        if (!component) record.needed = 1;
        // A part that cannot be made still has its length from the index: the open end stands
        // where its inlet would, so the chain reaches as high as it would to the part.
        if (std::fabs(part->installLength()) > kTiny) z = height - part->installLength() / 2;
    } else {
        searchFlag = 1;
    }
    NvkAnschluss end = verteilerStutzenEnde(nozzle);
    end.setPosition(AcGePoint3d(0, 0, z));
    if (component) component->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, z)));

    const int mode = searchFlag ? 2 : 1;
    const bool fromPart = component && component->getAnschluss(0) && component->getAnschluss(0)->getDn() > nozzle.dn;
    NvkAnschluss freeEnd;
    int freeNumber = -1;
    CString message;
    int found = 0;
    if (!component) {
        found = findUebergaengeFromPoint(chain, &freeEnd, freeNumber, message, 1.0, start, end, beamSet, nozzleSet,
                                         mode, 0, 0);
    } else if (!fromPart) {
        found = findUebergaengeFromAnschluss(chain, &freeEnd, freeNumber, message, 1.0, start, component.get(), 0,
                                             beamSet, nozzleSet, mode, 0, 0);
    } else {
        found = findUebergaengeToPart(chain, &freeEnd, freeNumber, message, 1.0, component.get(), 0, start,
                                      nozzleSet, beamSet, mode, 0, 0);
    }
    if (!found) {
        deleteAll(chain);
        record.connectionType1 = record.connectionType2 = 1;
        tellNoChain(nozzle, static_cast<const wchar_t*>(message));
        return false;
    }

    // The piece at the beam meets it inside the manifold's block: that port is taken for good.
    // Searched from the part, the chain ends at the beam, so that piece is its last: taking a
    // port of its first piece would leave the end at the beam open and take one the chain
    // joins with.
    AcDbEntity* beamPiece = chain.isEmpty() ? nullptr : (fromPart ? chain.last() : chain.first());
    auto* atBeam = beamPiece ? nvkDbConnectedObject::cast(beamPiece) : nullptr;
    if (atBeam && atBeam->anschlussAnzahl(false) >= 2) {
        const int at = atBeam->getAnschluss(0)->getPosition().distanceTo(start.getPosition()) <= 1.0 ? 0 : 1;
        atBeam->getAnschluss(at)->setPermanentlyOccupied(true);
    }

    if (!reachBeam(*this, setUp, nozzle, chain, fromPart, start.getPosition(), extension)) {
        deleteAll(chain);
        record.connectionType1 = record.connectionType2 = 1;
        tellNoChain(nozzle, nvkTubeplanText(L"Die Mindesthöhe reicht nicht über den Verteilerbalken hinaus."));
        return false;
    }

    if (fromPart) {
        const NvkAnschluss& inlet = *component->getAnschluss(0);
        record.length = inlet.getPosition().distanceTo(freeEnd.getPosition());
        record.dnPnText = dnPnText(inlet);
        record.connectionType1 = freeEnd.getVerbindungsTyp();
        record.connectionType2 = chain.isEmpty() ? freeEnd.getVerbindungsTyp() : portType(chain.first(), 1);
    } else {
        record.length = freeEnd.getPosition().z - start.getPosition().z;
        record.dnPnText = dnPnText(freeEnd);
        record.connectionType1 = chain.isEmpty() ? start.getVerbindungsTyp() : portType(chain.first(), 1);
        record.connectionType2 = freeEnd.getVerbindungsTyp();
    }
    record.width = widthOf(chain);
    record.needed = 1;
    return true;
}

int nvkVerteilerGeometrie::buildPassStueckBauteile(nvkVerteilerPassStutzen& record, AcArray<AcDbEntity*>& chain,
                                                   nvkVerteilerAufbau& setUp, nvkVerteilerStutzen& nozzle,
                                                   nvkVerteilerEinbauteil& lower, nvkVerteilerEinbauteil& upper,
                                                   double spindleHeight, int searchFlag) const
{
    record.length = 0.0;
    record.needed = 0;
    AcDbObjectId partsSet = stutzenPartsSet(setUp, nozzle);
    if (partsSet.isNull()) return 0;
    std::unique_ptr<nvkDbNetComponent> a(createUprightComponentForBauteil(lower.type));
    std::unique_ptr<nvkDbNetComponent> u(createUprightComponentForBauteil(upper.type));
    if (!a || !u) {
        if (!a && u) record.multiPiece = 1;
        record.needed = 1;
        return 1;
    }
    if (a->anschlussAnzahl(false) < 2 || u->anschlussAnzahl(false) < 1) {
        record.needed = 1;
        return 1;
    }
    u->transformBy(AcGeMatrix3d::translation(
        AcGeVector3d(0, 0, lower.installLength() / 2 + spindleHeight - upper.installLength() / 2)));
    const bool fromLower = a->getAnschluss(1)->getDn() > u->getAnschluss(0)->getDn();
    NvkAnschluss freeEnd;
    int freeNumber = -1;
    CString message;
    AcDbObjectId set1 = partsSet, set2 = partsSet;
    const int mode = searchFlag ? 2 : 1;
    const int found = fromLower ? findUebergaengeBetweenParts(chain, &freeEnd, freeNumber, message, 1.0, a.get(), 1,
                                                              u.get(), 0, set1, set2, mode, 0, 0)
                                : findUebergaengeBetweenParts(chain, &freeEnd, freeNumber, message, 1.0, u.get(), 0,
                                                              a.get(), 1, set1, set2, mode, 0, 0);
    if (!found) {
        deleteAll(chain);
        record.connectionType1 = record.connectionType2 = 1;
        record.needed = 0;
        return 0;
    }
    // The chain's own length: measured against the other part's port instead, a part longer in
    // the index than in its drawing would make the level heights grow on every pass.
    const NvkAnschluss& from = fromLower ? *a->getAnschluss(1) : *u->getAnschluss(0);
    record.length = freeEnd.getPosition().distanceTo(from.getPosition());
    record.needed = 1;
    record.connectionType1 = a->getAnschluss(1)->getVerbindungsTyp();
    record.connectionType2 = u->getAnschluss(0)->getVerbindungsTyp();
    record.multiPiece = chain.length() > 1 ? 1 : 0;
    return 1;
}

bool nvkVerteilerGeometrie::messePassStueckStutzen(nvkVerteilerPassStutzen& record, nvkVerteilerAufbau& setUp,
                                                   nvkVerteilerStutzen& nozzle, nvkVerteilerEinbauteil* part,
                                                   double height, double extension, int searchFlag) const
{
    AcArray<AcDbEntity*> chain;
    const bool found = buildPassStueckStutzen(record, chain, setUp, nozzle, part, height, extension, searchFlag);
    deleteAll(chain);
    return found;
}

int nvkVerteilerGeometrie::messePassStueckBauteile(nvkVerteilerPassStutzen& record, nvkVerteilerAufbau& setUp,
                                                   nvkVerteilerStutzen& nozzle, nvkVerteilerEinbauteil& lower,
                                                   nvkVerteilerEinbauteil& upper, double spindleHeight,
                                                   int searchFlag) const
{
    AcArray<AcDbEntity*> chain;
    const int result = buildPassStueckBauteile(record, chain, setUp, nozzle, lower, upper, spindleHeight, searchFlag);
    deleteAll(chain);
    return result;
}

nvkDbRohr* nvkVerteilerGeometrie::findRohrAtPoint(const AcDbObjectIdArray& ids, const AcGePoint3d& point) const
{
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk || !entity) continue;
        auto* pipe = nvkDbRohr::cast(entity);
        if (pipe) {
            const AcGeLineSeg3d axis(pipe->startPoint(), pipe->endPoint());
            if (axis.isOn(point, AcGeContext::gTol) && pipe->upgradeOpen() == Acad::eOk) return pipe;
        }
        entity->close();
    }
    return nullptr;
}
