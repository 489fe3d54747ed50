// Meander layout: loops are cut one by one into a loop polygon that starts as the outer
// ring; the pipe is the loop polygon's boundary walked from A to B.
#include "CAusleger.h"

#include "LoopDebug.h"
#include "ObjectRegistry.h"
#include "PolygonDivision.h"

namespace {

// Uses d unchecked, so it is called only inside a beginPicture test that succeeded.
void drawEnds(CDebugging* d, const nvkBasePoint2d& a, const nvkBasePoint2d& b)
{
    d->drawPoint(a, 0xffff0000);
    d->drawPoint(b, 0xff007bff);
}

} // namespace

// Cuts the loops first, then walks the loop polygon's boundary once from a to b and collects its
// corners into pResult. a and b are local copies, so projecting them leaves startPoint and
// endPoint alone. On failure pResult is left as an empty array, not null.
bool CAusleger::layoutMeander(CPolygon* outline, CPolygon* outerRing, nvkBasePoint2d a, nvkBasePoint2d b)
{
    if (CDebugging* d = loopdebug::beginPicture({2, 3, 10})) {
        outline->drawEdges(0xff3a3a3a, nvkBasePoint2d(0.0, 0.0));
        drawEnds(d, a, b);
        loopdebug::endPicture(d, 10, L"");
    }
    // Must be set before makeLoops: createLoop derives the corner gap from it and falls back to
    // DBL_MAX without it.
    room = outline;
    // Loop polygon and region start as separate copies of the ring, because loops are added to the
    // one while the other shrinks to the area still free.
    CPolygon* loopPolygon = createPolygon();
    loopPolygon->copyFrom(*outerRing);
    CPolygon* region = createPolygon();
    region->copyFrom(*outerRing);

    // The result is not checked: if the cutting stops early, the loops made so far are still in
    // loopPolygon and get walked.
    makeLoops(&loopPolygon, region, outline, a, b);
    if (CDebugging* d = loopdebug::beginPicture({2, 3, 10})) {
        outline->drawEdges(0xff3a3a3a, nvkBasePoint2d(0.0, 0.0));
        drawEnds(d, a, b);
        loopdebug::endPicture(d, 10, L"<<<<<<<<<<<<<<<<<<<<< ENDE >>>>>>>>>>>>>>>>>>>>>>>");
    }

    loopPolygon->joinEdges();
    const bool walkForward = loopPolygon->chooseDirectionInside(*outline, a, b);
    // The walk starts and stops only on edges that contain a and b, so an end that is off the loop
    // polygon is first moved onto it.
    if (!isOnBoundary(a, *loopPolygon))
        projectOntoPolygon(a, *loopPolygon, a);
    if (!isOnBoundary(b, *loopPolygon))
        projectOntoPolygon(b, *loopPolygon, b);

    pResult = new CPointPtrArray;
    pResult->Add(new nvkBasePoint2d(a));
    if (CDebugging* d = loopdebug::beginPicture({2, 3, 10})) {
        outline->drawEdges(0xff3a3a3a, nvkBasePoint2d(0.0, 0.0));
        loopPolygon->drawEdges(0xffffa100, nvkBasePoint2d(0.0, 0.0));
        drawEnds(d, a, b);
        loopdebug::endPicture(d, 10, L"<<<<<<<<<<<<<<<<<<<<< ENDE >>>>>>>>>>>>>>>>>>>>>>>");
    }

    const std::intptr_t n = loopPolygon->GetCount();
    POSITION cursor = loopPolygon->GetHeadPosition();
    bool collecting = false;
    // Up to n steps may pass before a's edge is found, and up to n more before b's; the bound of
    // 3n ends the walk when either is never met.
    for (std::intptr_t step = 0; step < 3 * n && cursor; ++step) {
        const nvkBasePoint2d s = loopPolygon->GetAt(cursor);
        if (walkForward)
            loopPolygon->stepForward(cursor);
        else
            loopPolygon->stepBackward(cursor);
        const nvkBasePoint2d e = loopPolygon->GetAt(cursor);
        if (!collecting) {
            // When a is the edge's end, collecting waits for the next edge, which starts at a;
            // otherwise a would be added twice.
            if (isPointOnSegment(a, s, e) && !isEqual(a, e))
                collecting = true;
            continue;
        }
        pResult->Add(new nvkBasePoint2d(s));
        // Tested only from the edge after a's. With corners P0 to P3 walked forward, a on P0-P1
        // and b on P2-P3, the result is a, P1, P2, b.
        if (isPointOnSegment(b, s, e)) {
            pResult->Add(new nvkBasePoint2d(b));
            return true;
        }
    }
    // The array holds plain pointers, so the points are deleted before it is emptied.
    for (std::intptr_t i = 0; i < pResult->GetSize(); ++i)
        delete (*pResult)[i];
    pResult->RemoveAll();
    return false;
}

// Works through a queue of regions that all cut into the same loop polygon. A region that divides
// is replaced by its parts, one that yields a loop is queued again with what is left of it, and
// one that yields none is retried with a smaller spacing until it is dropped. Returns true even if
// no loop was made.
bool CAusleger::makeLoops(CPolygon** loopPolygon, CPolygon* region, CPolygon* outline, const nvkBasePoint2d& a,
                          const nvkBasePoint2d& b)
{
    CList<MakeLoopInstruction, const MakeLoopInstruction&> instructions(10);
    MakeLoopInstruction first;
    first.pRegion = region;
    first.pOuter = outline;
    first.start = a;
    first.end = b;
    first.atBottom = true;
    first.spacing = spacing;
    instructions.AddTail(first);

    while (!instructions.IsEmpty()) {
        MakeLoopInstruction instruction = instructions.RemoveHead();
        PolygonList parts(10);
        dividePolygon(instruction.pRegion, parts, false, spacing);
        if (parts.IsEmpty())
            return false;
        for (POSITION pos = parts.GetHeadPosition(); pos;) {
            // The position is kept because GetNext has already moved pos on, which lets the
            // current entry be removed without breaking the iteration.
            POSITION here = pos;
            CPolygon* part = parts.GetNext(pos);
            if (!part || !part->isWideEnough())
                parts.RemoveAt(here);
        }
        if (CDebugging* d = loopdebug::beginPicture({2, 3, 10})) {
            instruction.pOuter->drawEdges(0xff3a3a3a, nvkBasePoint2d(0.0, 0.0));
            (*loopPolygon)->drawEdges(0xffffa100, nvkBasePoint2d(0.0, 0.0));
            for (POSITION pos = parts.GetHeadPosition(); pos;)
                parts.GetNext(pos)->drawEdges(0xffff0000, nvkBasePoint2d(4.0, 4.0));
            drawEnds(d, a, b);
            CString caption;
            if (parts.GetCount() == 1)
                caption = L"Creating Loop";
            else if (parts.GetCount() == 0)
                caption = L"Nothting";
            else
                caption.Format(L"Adding %i Subpolys", static_cast<int>(parts.GetCount()));
            d->refresh(0);
            d->showStep(10, caption);
        }
        if (parts.GetCount() >= 2) {
            for (POSITION pos = parts.GetHeadPosition(); pos;) {
                // Each part becomes a region of its own and inherits the side and the spacing
                // reached so far.
                MakeLoopInstruction copy = instruction;
                copy.pRegion = parts.GetNext(pos);
                instructions.AddTail(copy);
            }
            continue;
        }
        bool made = false;
        if (parts.GetCount() == 1) {
            const ELoopPosition firstPosition = instruction.atBottom ? eBottom : eTop;
            const ELoopPosition otherPosition = instruction.atBottom ? eTop : eBottom;
            const ELoopDirection firstDirection = direction == 0 ? eLeftToRight : eRightToLeft;
            const ELoopDirection otherDirection = direction == 0 ? eRightToLeft : eLeftToRight;
            // The preferred side is tried in both directions before the opposite side. At the
            // bottom with direction 0: bottom rightwards, bottom leftwards, top rightwards, top
            // leftwards.
            const std::pair<ELoopPosition, ELoopDirection> tries[4] = {{firstPosition, firstDirection},
                                                                       {firstPosition, otherDirection},
                                                                       {otherPosition, firstDirection},
                                                                       {otherPosition, otherDirection}};
            for (const auto& t : tries) {
                if (tryCreateLoop(loopPolygon, &instruction.pRegion, outline, a, b, t.first, t.second, instruction.spacing)) {
                    made = true;
                    break;
                }
            }
            // The exact comparison holds only while the spacing is the unreduced copy, so a side
            // loop is tried at full spacing only.
            if (!made && instruction.spacing == spacing) {
                // createSideLoop overwrites the region in place, so it gets copies, which are
                // written back only on success.
                CPolygon* loopCopy = createPolygon();
                loopCopy->copyFrom(**loopPolygon);
                CPolygon* regionCopy = createPolygon();
                regionCopy->copyFrom(*instruction.pRegion);
                CPolygon* loopCopyPtr = loopCopy;
                CPolygon* regionCopyPtr = regionCopy;
                if (tryCreateLoop(&loopCopyPtr, &regionCopyPtr, outline, a, b, direction == 0 ? eRight : eLeft,
                                  eBottomToTop, instruction.spacing)) {
                    (*loopPolygon)->copyFrom(*loopCopyPtr);
                    instruction.pRegion->copyFrom(*regionCopyPtr);
                    made = true;
                }
            }
            if (made) {
                // The next loop comes from the opposite side, giving the alternation of the
                // meander; a reduced spacing stays in force for this region.
                MakeLoopInstruction next = instruction;
                next.atBottom = !instruction.atBottom;
                instructions.AddTail(next);
                continue;
            }
        }
        // Each retry takes off 4 percent. From 100 the spacings are 96, 92.16, 88.47, 84.93, 81.54
        // and 78.28; the last is below 80, so the region is then given up.
        if (instruction.spacing > 0.8 * spacing) {
            MakeLoopInstruction retry = instruction;
            retry.spacing = instruction.spacing - instruction.spacing * 0.04;
            instructions.AddTail(retry);
        }
    }
    return true;
}

// Repeats createLoop from other anchors. A failed call can record its anchor in excluded, which
// findAnchor then skips; the list is new for each side, direction and spacing.
bool CAusleger::tryCreateLoop(CPolygon** loopPolygon, CPolygon** region, CPolygon* outline, const nvkBasePoint2d& a,
                              const nvkBasePoint2d& b, ELoopPosition position, ELoopDirection loopDirection,
                              double loopSpacing)
{
    CList<nvkBasePoint2d, const nvkBasePoint2d&> excluded(10);
    bool result = false;
    while (excluded.GetCount() < 20) {
        const std::intptr_t before = excluded.GetCount();
        result = createLoop(loopPolygon, region, outline, a, b, position, loopDirection, excluded, loopSpacing);
        // An unchanged count means no new anchor was recorded, so another call would meet the same
        // conditions again.
        if (result || excluded.GetCount() == before)
            break;
    }
    return result;
}
