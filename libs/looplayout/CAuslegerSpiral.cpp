// Spiral layout: nested rings one spacing apart, joined by wormholes and walked from ring
// to ring in alternating directions.
#include "CAusleger.h"

#include "LoopDebug.h"
#include "ObjectRegistry.h"
#include "PolygonDivision.h"
#include "Wormholes.h"

namespace {

// Indexed by t % 15 in drawSummary, so the sixteenth traversion (t = 15) takes the first colour
// again. The modulus there must follow any change to the table's length.
const unsigned int kTraversionColours[15] = {0xff007bff, 0xffff0000, 0xff00ffff, 0xff00ff00, 0xff8cff00,
                                             0xffff00ff, 0xffffa100, 0xff7b00ff, 0xffffff00, 0xffffffff,
                                             0xff4444aa, 0xffaa4444, 0xffaa8844, 0xff44aa44, 0xffaaaa44};

// Draws all traversions as one continuous path. previous carries over from one traversion to the
// next, so the joining edge is drawn too, in the colour of the traversion it leads into.
void drawSummary(CPolygon* outline, const CArray<CPolyTraversion*, CPolyTraversion*>& traversions, bool byTraversion)
{
    CDebugging* d = loopdebug::beginPicture({2, 3, 12});
    if (!d)
        return;
    outline->drawRootWithChildren(0xff3a3a3a);
    bool first = true;
    nvkBasePoint2d previous;
    nvkBasePoint2d last;
    for (std::intptr_t t = 0; t < traversions.GetSize(); ++t) {
        const unsigned int colour = byTraversion ? kTraversionColours[t % 15] : 0xff8cff00;
        for (POSITION pos = traversions[t]->points.GetHeadPosition(); pos;) {
            const nvkBasePoint2d& p = traversions[t]->points.GetNext(pos);
            if (first) {
                d->drawPoint(p, 0xffff0000);
                first = false;
            } else {
                d->drawEdge(previous, p, colour);
            }
            previous = p;
            last = p;
        }
    }
    if (!first)
        d->drawPoint(last, 0xff007bff);
    loopdebug::endPicture(d, 3, L"");
}

} // namespace

// Divides ring into parts, offsets each part inward by distance and hangs the results below ring
// as children. New rings are appended to rings and, when a queue is given, queued to be divided in
// their turn.
void CAusleger::addInnerRings(CPolygon* ring, CPolygon* outline, CList<CPolygon*, CPolygon*>* queue,
                              CArray<CPolygon*, CPolygon*>& rings, double distance)
{
    (void)outline;
    PolygonList parts(10);
    dividePolygon(ring, parts, false, distance);
    // With more than 16 parts the ring gets no children from this call, and the caller is not
    // told.
    if (parts.GetCount() > 16)
        return;
    for (POSITION pos = parts.GetHeadPosition(); pos;) {
        CPolygon* part = parts.GetNext(pos);
        if (!part)
            continue;
        // A part whose inner ring falls apart (teeth joined by a strip narrower than two
        // distances) gets every piece as a ring of its own, each laid like a part's ring.
        std::vector<CPolygon*> inners;
        CPolygon* first = part->createOffsetPolygon(distance, false, &inners);
        if (!first)
            continue;
        // The returned ring joins the pieces in the vector, so one loop sets up all of them alike.
        inners.insert(inners.begin(), first);
        for (CPolygon* inner : inners) {
            inner->spacing = distance;
            inner->setParent(ring);
            inner->joinEdges();
            if (queue)
                queue->AddTail(inner);
            rings.Add(inner);
        }
    }
}

// Needs the start and end locations that getStartEndAndAdjustPoly puts on outerRing. Rings are
// built and pruned first, then linked by wormholes, and only then walked.
bool CAusleger::layoutSpiral(CPolygon* outline, CPolygon* outerRing, bool forward)
{
    CArray<CPolygon*, CPolygon*> rings;
    CList<CPolygon*, CPolygon*> queue(10);
    rings.Add(outerRing);
    queue.AddTail(outerRing);

    // At most 100 rings are divided here. Any still queued after that stay in rings, just without
    // children from this pass.
    for (int steps = 0; steps < 100 && !queue.IsEmpty(); ++steps)
        addInnerRings(queue.RemoveHead(), outline, &queue, rings, spacing);

    if (!pruneNarrowRings(outerRing, rings, outline))
        return false;

    // Leaves are collected through the child links after pruning, because pruning may change which
    // rings are innermost.
    CArray<CPolygon*, CPolygon*> leaves;
    {
        CList<CPolygon*, CPolygon*> breadth(10);
        breadth.AddTail(outerRing);
        while (!breadth.IsEmpty()) {
            CPolygon* ring = breadth.RemoveHead();
            if (ring->children.GetSize() == 0)
                leaves.Add(ring);
            for (std::intptr_t i = 0; i < ring->children.GetSize(); ++i)
                breadth.AddTail(ring->children[i]);
        }
    }

    // One more innermost ring, as close as minFactor spacings when a full one does not fit.
    const std::intptr_t countBefore = rings.GetSize();
    factor = 1.0;
    // All leaves are tried at the same factor, starting with the full spacing. With minFactor 0.75
    // the tries are 1.0, 0.9 and 0.8; the next value, 0.7, ends the search. A minFactor above 1.0
    // skips the pass.
    while (minFactor <= 1.0) {
        for (std::intptr_t i = 0; i < leaves.GetSize(); ++i) {
            if (!leaves[i])
                continue;
            // The null queue keeps this to a single extra ring level, as the new rings are not
            // divided again.
            addInnerRings(leaves[i], outline, nullptr, rings, spacing * factor);
            leaves[i]->spacing = spacing * factor;
        }
        if (!pruneNarrowRings(outerRing, rings, outline))
            return false;
        // Counted after pruning, so only rings that survive it end the search. One leaf gaining a
        // ring is enough; the others get no try at a smaller factor.
        if (rings.GetSize() > countBefore)
            break;
        factor -= 0.1;
        if (factor < minFactor)
            break;
    }

    if (CDebugging* d = loopdebug::beginPicture({1, 2})) {
        outline->drawRootWithChildren(0xff3a3a3a);
        if (outerRing->pStartLocation)
            d->drawPoint(outerRing->pStartLocation->point, 0xffff0000);
        if (outerRing->pEndLocation)
            d->drawPoint(outerRing->pEndLocation->point, 0xff007bff);
        d->refresh(0);
        if (d->getMode() == 2)
            d->showStep(2, CString(L"LOCAL START AND END POINTS"));
    }

    // Wormholes wait until here because the ring tree no longer changes after the last pruning.
    for (std::intptr_t i = 0; i < rings.GetSize(); ++i) {
        CPolygon* ring = rings[i];
        if (!ring)
            continue;
        for (std::intptr_t c = 0; c < ring->children.GetSize(); ++c)
            addWormholes(ring, forward, ring->children[c]);
    }
    if (CDebugging* d = loopdebug::beginPicture({2, 3, 12})) {
        outline->drawRootWithChildren(0xff3a3a3a);
        loopdebug::endPicture(d, 3, L"");
    }

    pResult = new CPointPtrArray;
    // Without both locations the result is just the straight line from start to end, and the
    // return value is false. The earlier failures return before pResult is assigned.
    if (!outerRing->pStartLocation || !outerRing->pEndLocation) {
        pResult->Add(new nvkBasePoint2d(startPoint));
        pResult->Add(new nvkBasePoint2d(endPoint));
        return false;
    }

    CArray<CPolyTraversion*, CPolyTraversion*> traversions;
    CWormholeLocation* location = outerRing->pStartLocation;
    for (int count = 0; location && count < 10000; ++count) {
        auto* traversion = new CPolyTraversion;
        registerTraversion(traversion);
        CPolygon* ring = location->pPolygon;
        // Even levels run in the direction of forward and odd levels against it, so a ring and its
        // child one level deeper are walked in opposite ways.
        const bool ringForward = (ring->level % 2 == 0) ? forward : !forward;
        CWormholeLocation* next = nullptr;
        // A failed traversion is left out and ends the walk, while those gathered before it still
        // form the result. A null next ends the walk after its traversion has been added.
        if (!traverseToNextWormhole(traversion, ring, location->point, ringForward, next))
            break;
        traversions.Add(traversion);
        if (CDebugging* d = loopdebug::beginPicture({3, 12})) {
            outline->drawRootWithChildren(0xff3a3a3a);
            drawTraversion(*traversion, 0xffff0000, 0xff007bff, 0xffaa4444);
            loopdebug::endPicture(d, 3, L"New Traversion");
        }
        location = next;
    }
    drawSummary(outline, traversions, true);
    drawSummary(outline, traversions, false);

    // Points are copied in walking order into objects of their own, without dropping equal
    // neighbours where two traversions meet.
    for (std::intptr_t t = 0; t < traversions.GetSize(); ++t)
        for (POSITION pos = traversions[t]->points.GetHeadPosition(); pos;)
            pResult->Add(new nvkBasePoint2d(traversions[t]->points.GetNext(pos)));
    return true;
}
