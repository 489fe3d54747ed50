// Loop-through wall discs: the network pipe runs into a double wall disc and out again. Per
// network pipe the discs set aside by the tee pass are gathered; each gets a leg from the pipe
// to its inlet and one from its outlet back (the pipe is cut between them), and a disc at a free
// pipe end becomes a single disc fed through a bend.
#include <algorithm>
#include <string>
#include <vector>

#include "AcDbObjectPointer.h"
#include "CDialog.h"
#include "EraseEntity.h"
#include "NvkAnschluss.h"
#include "NvkSanitaerAutoVerbinden.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbNetComponent.h"
#include "nvkTubeplanModule.h"

namespace {

struct Disc {
    AcDbObjectId id;
    double distance = 0.0;  // of its midpoint along the pipe from its start
    AcGePoint3d inlet, outlet, fixture;
};

AcGeVector3d horizontalFrom(const AcGePoint3d& from, const AcGePoint3d& to)
{
    AcGeVector3d h(to.x - from.x, to.y - from.y, 0.0);
    return h.isZeroLength() ? h : h.normal();
}

constexpr const wchar_t* kNoRoomForDisc = L"an dieser Stelle des Rohrs ist kein Platz für die Anbindung der Wandscheibe.";
constexpr const wchar_t* kDiscWithoutTwoPorts =
    L"die Doppelwandscheibe hat keine zwei Anschlüsse zum Rohr; kein Durchschleifen möglich.";

// Where the disc meets the fixture: its fixture-side port, else its first (a disc is placed by
// that port on the fixture's connection), else its middle.
AcGePoint3d fixturePointOf(const nvkDbNetComponent* disc)
{
    const int count = disc->anschlussAnzahl(false);
    const NvkAnschluss* port = disc->getAnschluss(count >= 3 ? 2 : 0);
    return count > 0 && port ? port->getPosition() : disc->midPoint();
}

}  // namespace

void NvkSanitaerAutoVerbinden::dropLoopDisc(AcDbObjectId discId, const AcGePoint3d& fixture, const IdList& tees,
                                            const wchar_t* reason)
{
    for (const AcDbObjectId& tee : tees) {
        eraseEntity(tee);
        madeIds.remove(tee);
        newTeeIds.remove(tee);
        teePipes.erase(tee);
        teeRoles.erase(tee);
    }
    discPipes.erase(discId);
    eraseEntity(discId);
    madeIds.remove(discId);
    if (reason) {
        connPoint = fixture;
        failConnection(reason);
    }
}

void NvkSanitaerAutoVerbinden::abandonRun(const IdList& untouchedDiscs)
{
    // One connection per tee, except that the tees of one wall disc the run made (a loop-through
    // disc's two legs, a disc's feed) are one connection together.
    // Each is named at its fixture, read before its parts go.
    std::vector<std::pair<AcDbObjectId, AcGePoint3d>> counted;
    auto countOnce = [&](const AcDbObjectId& key, const AcGePoint3d& at) {
        if (std::find_if(counted.begin(), counted.end(), [&](const auto& c) { return c.first == key; }) ==
            counted.end())
            counted.emplace_back(key, at);
    };
    auto fixtureOfDisc = [&](const AcDbObjectId& id) {
        AcDbObjectPointer<nvkDbNetComponent> disc(id, AcDb::kForRead);
        return disc.openStatus() == Acad::eOk ? fixturePointOf(disc.object()) : AcGePoint3d();
    };
    const IdList tees = newTeeIds;
    for (const AcDbObjectId& tee : tees) {
        const auto port = teePorts.find(tee);
        const bool ownDisc =
            port != teePorts.end() && !port->second.isNull() && madeIds.contains(port->second.componentId);
        if (ownDisc)
            countOnce(port->second.componentId, fixtureOfDisc(port->second.componentId));
        else
            countOnce(tee, teeConnectionPoint(tee));
        takeBackLeg(tee, madeIds.length());
        madeIds.remove(tee);
        teePipes.erase(tee);
        teeRoles.erase(tee);
    }
    newTeeIds.setLogicalLength(0);
    for (const AcDbObjectId& disc : untouchedDiscs) {
        if (discPipes.count(disc)) countOnce(disc, fixtureOfDisc(disc));
        dropLoopDisc(disc, AcGePoint3d(), IdList(), nullptr);
    }
    for (const auto& [connection, at] : counted) {
        connPoint = at;
        failConnection(kSingleDiscMissing);
    }
}

void NvkSanitaerAutoVerbinden::connectLoopThroughDiscs()
{
    IdList pending = loopDiscIds;
    while (!pending.isEmpty() && !stopped) {
        const AcDbObjectId pipeId = discPipes[pending.first()];
        IdList group, rest;
        for (const AcDbObjectId& disc : pending) (discPipes[disc] == pipeId ? group : rest).append(disc);
        pending = rest;

        bool startFree = false, endFree = false;
        AcGePoint3d start;
        AcGeVector3d along;
        {
            AcDbObjectPointer<nvkDbConnectedObject> pipe(pipeId, AcDb::kForRead);
            if (pipe.openStatus() != Acad::eOk || !pipe->getAnschluss(0) || !pipe->getAnschluss(1)) continue;
            startFree = pipe->getAnschluss(0)->isFree();
            endFree = pipe->getAnschluss(1)->isFree();
            start = pipe->startPoint();
            along = pipe->endPoint() - start;
        }
        // A pipe without length gives no direction to loop along, a disc without its two pipe-side
        // ports nothing to loop through: each such disc is a connection not made.
        auto refuse = [&](const AcDbObjectId& id, const wchar_t* reason) {
            AcGePoint3d fixture;
            {
                AcDbObjectPointer<nvkDbNetComponent> disc(id, AcDb::kForRead);
                if (disc.openStatus() == Acad::eOk) fixture = fixturePointOf(disc.object());
            }
            dropLoopDisc(id, fixture, IdList(), reason);
        };
        if (along.isZeroLength()) {
            for (const AcDbObjectId& id : group) refuse(id, kNoRoomForDisc);
            continue;
        }
        along.normalize();
        std::vector<Disc> discs;
        for (const AcDbObjectId& id : group) {
            bool portsEnough = false;
            {
                AcDbObjectPointer<nvkDbNetComponent> disc(id, AcDb::kForRead);
                if (disc.openStatus() != Acad::eOk) continue;
                portsEnough = disc->anschlussAnzahl(false) >= 3;
            }
            if (!portsEnough) {
                refuse(id, kDiscWithoutTwoPorts);
                continue;
            }
            AcDbObjectPointer<nvkDbNetComponent> disc(id, AcDb::kForRead);
            if (disc.openStatus() != Acad::eOk) continue;
            // First and last along the pipe: a disc beyond a free start lies before every other
            // however far off the pipe it stands (a plain distance from the start would put it
            // among them, its legs on the prolonged axis joined to nothing).
            discs.push_back({id, (disc->midPoint() - start).dotProduct(along), disc->getAnschluss(0)->getPosition(),
                             disc->getAnschluss(1)->getPosition(), disc->getAnschluss(2)->getPosition()});
        }
        std::stable_sort(discs.begin(), discs.end(),
                         [](const Disc& a, const Disc& b) { return a.distance < b.distance; });
        const bool freeEnd = startFree || endFree;
        // Too few discs on a pipe that ends free: nothing to loop through.
        if (discs.size() < 3 && freeEnd) {
            for (const Disc& disc : discs) {
                AfxMessageBox(
                    nvkTubeplanText(L"Für eine Anbindung mit Durchschleifen werden mindestens drei Bauteile benötigt.")
                        .c_str(),
                    MB_ICONWARNING);
                discPipes.erase(disc.id);
                eraseEntity(disc.id);
            }
            continue;
        }
        for (std::size_t i = 0; i < discs.size(); ++i) {
            const Disc& disc = discs[i];
            const bool atFreeEnd = (i + 1 == discs.size() && endFree) || (i == 0 && startFree);
            if (atFreeEnd) {
                // A single disc at the fixture's place, fed through a bend at the pipe's end.
                AcGePoint3d foot;
                bool made = false;
                nvkDbNetComponent* single = nullptr;
                {
                    AcDbObjectPointer<nvkDbConnectedObject> pipe(pipeId, AcDb::kForRead);
                    if (pipe.openStatus() == Acad::eOk && footPointOn(pipe.object(), disc.fixture, foot))
                        made = insertWallDisc(false, single, horizontalFrom(foot, disc.fixture), disc.fixture, foot,
                                              pipe.object());
                }
                if (!made || !single) {
                    // The run cannot go on: no leg is routed after this, so nothing it made for a
                    // connection stays half-made, and every connection it did not make is counted.
                    // (A disc the drawing refused was deleted by the append: none is handed back.)
                    IdList untouched = pending;
                    for (std::size_t k = i; k < discs.size(); ++k) untouched.append(discs[k].id);
                    abandonRun(untouched);
                    stopped = true;
                    return;
                }
                const AcDbObjectId singleId = single->objectId();
                madeIds.append(singleId);
                eraseEntity(disc.id);
                madeIds.remove(disc.id);
                AcGePoint3d target = disc.fixture;
                {
                    AcDbObjectPointer<nvkDbNetComponent> placed(singleId, AcDb::kForRead);
                    if (placed.openStatus() == Acad::eOk && placed->getAnschluss(1))
                        target = placed->getAnschluss(1)->getPosition();
                }
                const AcGeVector3d h = horizontalFrom(foot, target);
                currentPort = nvkPortRef{singleId, 1};
                makeTeeFor(pipeId, foot, h, h, target, AcDbObjectId());
                continue;
            }
            // Two legs: the pipe ends in a bend under the inlet and starts again under the outlet.
            AcGePoint3d feet[2];
            {
                AcDbObjectPointer<nvkDbConnectedObject> pipe(pipeId, AcDb::kForRead);
                if (pipe.openStatus() != Acad::eOk) continue;
                if (!footPointOn(pipe.object(), disc.inlet, feet[0]) ||
                    !footPointOn(pipe.object(), disc.outlet, feet[1])) {
                    // Beyond a joined end of the pipe: no leg reaches it.
                    dropLoopDisc(disc.id, disc.fixture, IdList(), kNoRoomForDisc);
                    continue;
                }
            }
            const bool inletFirst = (feet[0] - start).dotProduct(along) <= (feet[1] - start).dotProduct(along);
            const AcGePoint3d ports[2] = {disc.inlet, disc.outlet};
            const Adesk::UInt32 failuresBefore = failureCount;
            IdList legs;
            for (int k = 0; k < 2; ++k) {
                const AcGeVector3d h = horizontalFrom(feet[k], ports[k]);
                currentPort = nvkPortRef{disc.id, k};
                const AcDbObjectId tee = makeTeeFor(pipeId, feet[k], h, h, ports[k], AcDbObjectId(), false);
                if (tee.isNull()) continue;
                legs.append(tee);
                teeRoles[tee] = (k == 0) == inletFirst ? kRoleEndBend : kRoleStartBend;
            }
            if (legs.length() < 2) {
                // The leg that could not be made has been counted; a disc on one leg is no loop.
                dropLoopDisc(disc.id, disc.fixture, legs, failureCount == failuresBefore ? kNoRoomForDisc : nullptr);
                continue;
            }
            // The two legs claim the pipe from the outer end of the one to the outer end of the
            // other; that stretch must not overlap another connection's, nor reach past a joined
            // end, nor leave a gap no pipe closes.
            AcGePoint3d outer[2];
            for (int k = 0; k < 2; ++k) {
                AcDbObjectPointer<nvkDbConnectedObject> tee(legs[k], AcDb::kForRead);
                if (tee.openStatus() != Acad::eOk || !tee->getAnschluss(0) || !tee->getAnschluss(1)) continue;
                const AcGePoint3d a = tee->getAnschluss(0)->getPosition(), b = tee->getAnschluss(1)->getPosition();
                outer[k] = a.distanceTo(feet[1 - k]) > b.distanceTo(feet[1 - k]) ? a : b;
            }
            if (overlapsAStretchOn(pipeId, outer[0], outer[1], legs))
                dropLoopDisc(disc.id, disc.fixture, legs, kNoRoomForDisc);
        }
    }
}
