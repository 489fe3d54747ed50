/*
 * Lays a rail between two points, weighs it together with its connectors and cuts gaps out of it.
 * The rail owns the connectors it has taken and moves them along in transformBy, which
 * rotateAboutAxis goes through as well. A cut lays the remaining pieces with init, or clears
 * active when nothing long enough is left.
 */
#include "CIwKonsProfil.h"

#include <cmath>

#include "CIwKonsConnector.h"

CIwKonsProfil::~CIwKonsProfil()
{
    for (CIwKonsConnector*& connector : connectors) {
        delete connector;
        connector = nullptr;
    }
}

void CIwKonsProfil::init(const AcGePoint3d& start, const AcGePoint3d& end, const AcGeVector3d& reference, int kindCode)
{
    kind = kindCode;
    position = start;
    length = start.distanceTo(end);
    direction = (end - start).normal();
    side = reference.crossProduct(direction);
}

void CIwKonsProfil::transformBy(const AcGeMatrix3d& matrix)
{
    CIwKonsGeo::transformBy(matrix);
    for (CIwKonsConnector* connector : connectors)
        if (connector) connector->transformBy(matrix);
}

void CIwKonsProfil::rotateAboutAxis(double angle)
{
    transformBy(AcGeMatrix3d::rotation(angle, direction, getStartPointOffset20()));
}

double CIwKonsProfil::getWeight() const
{
    if (!active) return 0.0;
    double weight = length / 5000.0 * 6.67;
    for (const CIwKonsConnector* connector : connectors)
        if (connector) weight += connector->getWeight();
    return weight;
}

CIwKonsProfil* CIwKonsProfil::cutGap(double from, double to)
{
    const double L = length;
    if (to < 0.0 || from > L) return nullptr;
    // Serves as the reference for the new pieces: with unit axes at right angles, normal x
    // direction gives the old side back, so the orientation stays.
    const AcGeVector3d reference = getNormal();
    // This rail keeps the start piece and its connectors; the tail starts without any.
    if (from >= kMinPiece && L - to >= kMinPiece) {
        auto* tail = new CIwKonsProfil();
        tail->init(position + direction * to, getEndPoint(), reference, kind);
        // Shortened only after the tail is laid, because getEndPoint above still needs the full
        // length.
        length = from;
        return tail;
    }
    if (from < kMinPiece && L - to >= kMinPiece) {
        init(position + direction * to, getEndPoint(), reference, kind);
        return nullptr;
    }
    // A start piece of exactly the shortest length is kept only when an end piece stays too
    // (above); alone it goes with the rest.
    if (from > kMinPiece && L - to < kMinPiece) {
        init(position, position + direction * from, reference, kind);
        return nullptr;
    }
    active = false;
    return nullptr;
}

bool CIwKonsProfil::addConnector(CIwKonsConnector* connector)
{
    for (CIwKonsConnector*& place : connectors) {
        if (place) continue;
        place = connector;
        return true;
    }
    return false;
}
