// Insert side of the insert-and-move manager: setting a part into a straight run.
#include "InsertAndMoveManager.h"
#include "SanePointInput.h"

#include <memory>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcEdInput.h"
#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "AcRxClass.h"
#include "NvkAnschluss.h"
#include "nvkDbConnectedObject.h"

namespace {

void say(CString* message, const wchar_t* text)
{
    if (message) *message = text;
}

struct RunEnd {
    AcGePoint3d position;
    AcDbObjectId partner;
    int partnerPort = -1;
};

// Drops a part the manager was handed but could not insert.
void dropPart(nvkDbConnectedObject* part, bool appendedHere)
{
    if (appendedHere) {
        part->erase();
        part->close();
    } else if (part->objectId().isNull()) {
        delete part;
    }
}

// Re-links the neighbour's port that pointed at the run to (newPart, newPort); both open here.
void relinkNeighbour(const RunEnd& end, nvkDbConnectedObject* newPart, int newPort)
{
    if (end.partner.isNull() || !newPart) return;
    nvkDbConnectedObject* neighbour = nullptr;
    if (acdbOpenObject(neighbour, end.partner, AcDb::kForWrite) != Acad::eOk) return;
    NvkAnschluss* port = neighbour->getAnschluss(end.partnerPort);
    NvkAnschluss* own = newPart->getAnschluss(newPort);
    if (port && own && port->getPosition().isEqualTo(own->getPosition(), NvkAnschluss::getTol())) {
        neighbour->connectTo(end.partnerPort, newPart, newPort);
    } else if (port) {
        port->clearConnection();
    }
    neighbour->close();
}

// Two ports of the same size and of connection types that join.
bool portsFit(const NvkAnschluss& a, const NvkAnschluss& b)
{
    return NvkAnschlussBauteilData::fitsDn(a.getDn(), b.getDn()) &&
           (NvkAnschlussBauteilData::fitsVerbindungstyp(a.getVerbindungsTyp(), b.getVerbindungsTyp()) ||
            NvkAnschlussBauteilData::fitsVerbindungstyp(b.getVerbindungsTyp(), a.getVerbindungsTyp()));
}

// Joins two free ports that lie on each other and fit.
void joinIfFitting(nvkDbConnectedObject* a, int portA, nvkDbConnectedObject* b, int portB)
{
    NvkAnschluss* pa = a->getAnschluss(portA);
    NvkAnschluss* pb = b->getAnschluss(portB);
    if (pa && pb && pa->isFree() && pb->isFree() && pa->getPosition().isEqualTo(pb->getPosition(), NvkAnschluss::getTol()) &&
        portsFit(*pa, *pb)) {
        a->connectTo(portA, b, portB);
    }
}

// A cut piece whose end meets the part's port with another size or connection type is joined
// through the first registered transition creator that finds a chain. The chain starts at the
// piece's end and runs into the part's place, so the piece is shortened by the chain's length
// and the chain moved back with it. The piece must not be open (the creators open it); the
// part is open for write. Without a chain, or when the piece cannot be shortened, the side
// stays unjoined as before.
void joinThroughTransitions(nvkDbConnectedObject* part, int partPort, AcDbObjectId pieceId, int piecePort,
                            AcDbDatabase* db)
{
    const NvkAnschluss* own = part->getAnschluss(partPort);
    if (!own || !own->isFree() || !db) return;
    {
        nvkDbConnectedObject* piece = nullptr;
        if (acdbOpenObject(piece, pieceId, AcDb::kForRead) != Acad::eOk) return;
        const NvkAnschluss* end = piece->getAnschluss(piecePort);
        const bool wanted = end && end->isFree() && end->getPosition().isEqualTo(own->getPosition(), NvkAnschluss::getTol()) &&
                            !portsFit(*end, *own);
        piece->close();
        if (!wanted) return;
    }
    for (CreateUebergaengeFunc creator : InsertAndMoveManager::createUebergaenge()) {
        nvkConnectedObjectArray chain;
        NvkAnschluss freeEnd;
        CString text;
        const int found = creator(part, partPort, pieceId, piecePort, chain, &freeEnd, text);
        if (!found || chain.empty()) {
            for (nvkDbConnectedObject* p : chain) if (p && p->objectId().isNull()) delete p;
            if (found) return;  // they fit as they lie after all
            continue;
        }
        const AcGeVector3d gap = freeEnd.getPosition() - own->getPosition();
        nvkDbConnectedObject* piece = nullptr;
        AcDbBlockTableRecord* space = nullptr;
        bool shortened = false;
        if (acdbOpenObject(piece, pieceId, AcDb::kForWrite) == Acad::eOk) {
            const AcGePoint3d target = piece->getAnschluss(piecePort)->getPosition() - gap;
            shortened = (piecePort == 0 ? piece->moveStartPoint(target) : piece->moveEndPoint(target)) != 0;
        }
        if (!shortened || acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
            if (piece) piece->cancel();
            for (nvkDbConnectedObject* p : chain) delete p;
            return;
        }
        std::vector<nvkDbConnectedObject*> appended;
        const AcGeMatrix3d back = AcGeMatrix3d::translation(-gap);
        for (nvkDbConnectedObject* p : chain) {
            p->transformBy(back);
            if (space->appendAcDbEntity(p) == Acad::eOk) appended.push_back(p);
            else delete p;
        }
        space->close();
        nvkDbConnectedObject* previous = piece;
        for (nvkDbConnectedObject* p : appended) {
            for (int a = 0; a < previous->anschlussAnzahl(false); ++a) {
                for (int b = 0; b < p->anschlussAnzahl(false); ++b) joinIfFitting(previous, a, p, b);
            }
            previous = p;
        }
        for (int a = 0; a < previous->anschlussAnzahl(false); ++a) joinIfFitting(previous, a, part, partPort);
        for (nvkDbConnectedObject* p : appended) p->close();
        piece->close();
        return;
    }
}

// The creator's pieces take the run's place: the run goes, the pieces are appended and
// joined to each other, to the part and to the run's old neighbours.
AcDbObjectId replaceRun(nvkDbConnectedObject* part, AcDbObjectId partId, AcDbObjectId pipeId, AcDbDatabase* db,
                        const RunEnd (&ends)[2], nvkConnectedObjectArray& before, nvkConnectedObjectArray& after,
                        bool joinPorts, int towardsStart, int towardsEnd, bool appendedHere)
{
    nvkDbConnectedObject* pipe = nullptr;
    if (acdbOpenObject(pipe, pipeId, AcDb::kForWrite) == Acad::eOk) {
        for (int i = 0; i < 2; ++i) {
            if (NvkAnschluss* port = pipe->getAnschluss(i)) port->clearConnection();
        }
        pipe->erase();
        pipe->close();
    }
    AcDbBlockTableRecord* space = nullptr;
    std::vector<nvkDbConnectedObject*> pieces;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) == Acad::eOk) {
        for (nvkDbConnectedObject* piece : before) {
            if (piece && space->appendAcDbEntity(piece) == Acad::eOk) pieces.push_back(piece);
            else delete piece;
        }
        for (nvkDbConnectedObject* piece : after) {
            if (piece && space->appendAcDbEntity(piece) == Acad::eOk) pieces.push_back(piece);
            else delete piece;
        }
        space->close();
    }
    // Join the pieces to each other, to the part and to the run's old neighbours.
    for (std::size_t a = 0; a < pieces.size(); ++a) {
        for (int pa = 0; pa < pieces[a]->anschlussAnzahl(false); ++pa) {
            for (std::size_t b = a + 1; b < pieces.size(); ++b) {
                for (int pb = 0; pb < pieces[b]->anschlussAnzahl(false); ++pb) joinIfFitting(pieces[a], pa, pieces[b], pb);
            }
            if (joinPorts) {
                joinIfFitting(pieces[a], pa, part, towardsStart);
                joinIfFitting(pieces[a], pa, part, towardsEnd);
            }
            for (const RunEnd& end : ends) {
                const NvkAnschluss* port = pieces[a]->getAnschluss(pa);
                if (port && port->isFree() && port->getPosition().isEqualTo(end.position, NvkAnschluss::getTol()))
                    relinkNeighbour(end, pieces[a], pa);
            }
        }
    }
    // A side without pieces: the part itself sits at the run's end and takes its neighbour.
    for (const RunEnd& end : ends) {
        for (int port : {towardsStart, towardsEnd}) {
            const NvkAnschluss* own = part->getAnschluss(port);
            if (own && own->isFree() && own->getPosition().isEqualTo(end.position, NvkAnschluss::getTol()))
                relinkNeighbour(end, part, port);
        }
    }
    for (nvkDbConnectedObject* piece : pieces) piece->close();
    if (appendedHere) part->close();
    return partId;
}

}  // namespace

AcDbObjectId InsertAndMoveManager::startFixInsert(nvkDbConnectedObject* part, AcDbObjectId pipeId, bool joinPorts,
                                                  const wchar_t* kind, CString* message)
{
    say(message, L"");
    if (!part) return AcDbObjectId();
    if (!kind || !*kind || part->anschlussAnzahl(false) < 2) {
        say(message, L"Bauteil kann nicht eingefügt werden.");
        dropPart(part, false);
        return AcDbObjectId();
    }
    // The run as it is now.
    nvkDbConnectedObject* pipe = nullptr;
    if (acdbOpenObject(pipe, pipeId, AcDb::kForRead) != Acad::eOk) {
        say(message, L"Rohrleitung kann nicht geöffnet werden.");
        dropPart(part, false);
        return AcDbObjectId();
    }
    const AcRxClass* pipeClass = pipe->isA();
    AcDbDatabase* db = pipe->database();
    RunEnd ends[2];
    for (int i = 0; i < 2; ++i) {
        const NvkAnschluss* port = pipe->getAnschluss(i);
        if (!port) continue;
        ends[i].position = port->getPosition();
        ends[i].partner = port->getConBauteilId();
        ends[i].partnerPort = port->getConAnsNr();
    }
    pipe->close();
    const AcGeVector3d axis = ends[1].position - ends[0].position;
    const double length = axis.length();
    if (length < 1e-9) {
        say(message, L"Rohrleitung kann nicht geöffnet werden.");
        dropPart(part, false);
        return AcDbObjectId();
    }
    const AcGeLine3d line(ends[0].position, axis);
    for (int i = 0; i < 2; ++i) {
        const AcGePoint3d p = part->getAnschluss(i)->getPosition();
        const double along = (p - ends[0].position).dotProduct(axis) / length;
        if (!line.isOn(p, NvkAnschluss::getTol()) || along < -1e-6 || along > length + 1e-6) {
            say(message, L"Das Bauteil liegt nicht in der Rohrleitung.");
            dropPart(part, false);
            return AcDbObjectId();
        }
    }
    // Which run port of the part faces which end of the run.
    const int towardsStart =
        ends[0].position.distanceTo(part->getAnschluss(1)->getPosition()) <
                ends[0].position.distanceTo(part->getAnschluss(0)->getPosition())
            ? 1
            : 0;
    const int towardsEnd = 1 - towardsStart;

    bool appendedHere = false;
    if (part->objectId().isNull()) {
        AcDbBlockTableRecord* space = nullptr;
        if (!db || acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
            dropPart(part, false);
            return AcDbObjectId();
        }
        AcDbObjectId id;
        const Acad::ErrorStatus es = space->appendAcDbEntity(id, part);
        space->close();
        if (es != Acad::eOk) {
            dropPart(part, false);
            return AcDbObjectId();
        }
        appendedHere = true;
    }
    const AcDbObjectId partId = part->objectId();

    if (CreateLeitungsbauteileFunc creator = createLeitungsbauteileFor(pipeClass)) {
        nvkConnectedObjectArray before;
        nvkConnectedObjectArray after;
        CString text;
        const int done = creator(part, pipeId, before, after, text);
        if (done != 1) {
            for (nvkDbConnectedObject* piece : before) if (piece && piece->objectId().isNull()) delete piece;
            for (nvkDbConnectedObject* piece : after) if (piece && piece->objectId().isNull()) delete piece;
            say(message, text.IsEmpty() ? L"Keine passenden Leitungsbauteile gefunden." : static_cast<const wchar_t*>(text));
            dropPart(part, appendedHere);
            return AcDbObjectId();
        }
        // A creator that makes nothing (a flexible run, or a part that fills the run) leaves
        // the run to be cut below: erasing it with nothing in its place would lose it.
        if (!before.empty() || !after.empty())
            return replaceRun(part, partId, pipeId, db, ends, before, after, joinPorts, towardsStart, towardsEnd,
                              appendedHere);
    }
    // No creator, or one that makes nothing: the run is cut at the part.
    if (acdbOpenObject(pipe, pipeId, AcDb::kForWrite) != Acad::eOk) {
        say(message, L"Rohrleitung kann nicht geöffnet werden.");
        dropPart(part, appendedHere);
        return AcDbObjectId();
    }
    auto* rest = nvkDbConnectedObject::cast(pipe->clone());
    const AcGePoint3d cutStart = part->getAnschluss(towardsStart)->getPosition();
    const AcGePoint3d cutEnd = part->getAnschluss(towardsEnd)->getPosition();
    const bool keepFirst = cutStart.distanceTo(ends[0].position) > 1e-6;
    const bool keepRest = cutEnd.distanceTo(ends[1].position) > 1e-6;
    if (!rest || (keepFirst && !pipe->getAnschluss(1)) ||
        (keepRest && !rest->moveStartPoint(cutEnd)) || (keepFirst && !pipe->moveEndPoint(cutStart))) {
        delete rest;
        pipe->cancel();
        say(message, L"Die Rohrleitung ist für das Bauteil zu kurz.");
        dropPart(part, appendedHere);
        return AcDbObjectId();
    }
    for (int i = 0; i < 2; ++i) {
        if (NvkAnschluss* port = rest->getAnschluss(i)) port->clearConnection();
    }
    if (NvkAnschluss* port = pipe->getAnschluss(1)) port->clearConnection();
    nvkDbConnectedObject* restInDrawing = nullptr;
    if (keepRest) {
        AcDbBlockTableRecord* space = nullptr;
        if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) == Acad::eOk &&
            space->appendAcDbEntity(rest) == Acad::eOk) {
            restInDrawing = rest;
        } else {
            delete rest;
        }
        if (space) space->close();
    } else {
        delete rest;
    }
    if (restInDrawing) relinkNeighbour(ends[1], restInDrawing, 1);
    if (joinPorts) {
        if (keepFirst) joinIfFitting(pipe, 1, part, towardsStart);
        if (restInDrawing) joinIfFitting(restInDrawing, 0, part, towardsEnd);
    }
    if (!keepFirst) {
        // The part sits at the run's start: it takes the start's neighbour, the run goes.
        for (int i = 0; i < 2; ++i) {
            if (NvkAnschluss* port = pipe->getAnschluss(i)) port->clearConnection();
        }
        pipe->erase();
        relinkNeighbour(ends[0], part, towardsStart);
    }
    if (!restInDrawing) relinkNeighbour(ends[1], part, towardsEnd);
    const AcDbObjectId restId = restInDrawing ? restInDrawing->objectId() : AcDbObjectId();
    pipe->close();
    if (restInDrawing) restInDrawing->close();
    if (joinPorts) {
        if (keepFirst) joinThroughTransitions(part, towardsStart, pipeId, 1, db);
        if (!restId.isNull()) joinThroughTransitions(part, towardsEnd, restId, 0, db);
    }
    if (appendedHere) part->close();
    return partId;
}

AcDbObjectId InsertAndMoveManager::startInsert(nvkDbConnectedObject* part, AcDbObjectId pipeId, bool joinPorts,
                                               const wchar_t* kind, CString* message)
{
    say(message, L"");
    if (!part) return AcDbObjectId();
    AcGePoint3d start, end;
    {
        nvkDbConnectedObject* pipe = nullptr;
        if (acdbOpenObject(pipe, pipeId, AcDb::kForRead) != Acad::eOk) {
            say(message, L"Rohrleitung kann nicht geöffnet werden.");
            dropPart(part, false);
            return AcDbObjectId();
        }
        start = pipe->startPoint();
        end = pipe->endPoint();
        pipe->close();
    }
    ads_point picked;
    if (nvkGetSanePoint(nullptr, L"\nEinfügepunkt auf der Rohrleitung wählen: ", picked) != RTNORM) {
        dropPart(part, false);
        return AcDbObjectId();
    }
    const AcGeVector3d axis = end - start;
    if (axis.length() < 1e-9) {
        dropPart(part, false);
        return AcDbObjectId();
    }
    const AcGeVector3d unit = axis.normal();
    const AcGePoint3d p(picked[0], picked[1], picked[2]);
    const double target = (p - start).dotProduct(unit);
    const double now = (part->axisPoint() - start).dotProduct(unit);
    const AcGeVector3d move = unit * (target - now);
    if (move.length() > 1e-12) part->transformBy(AcGeMatrix3d::translation(move));
    return startFixInsert(part, pipeId, joinPorts, kind, message);
}
