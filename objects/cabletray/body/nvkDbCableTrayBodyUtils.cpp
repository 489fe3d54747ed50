#include "nvkDbCableTrayBodyUtils.h"

#include <cmath>

#include "AcGeLine3d.h"
#include "AcGePlane.h"
#include "CAnschlussGeo.h"
#include "NvkStreamAcad.h"
#include "nvkDbCableTray.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "nvkDbCableTrayGeometry.h"
#include "nvkTrayPortGeometry.h"
#include "nvkVpDispCfg.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Rotation of a cut-out lying on side k of the rings.
constexpr double kSideAngle[4] = {3 * kPi / 2, 0.0, kPi / 2, kPi};

void reserveInSteps(nvkTrayBodyMesh& mesh)
{
    const auto grow = [](auto& list) {
        if (list.capacity() < list.size() + 64) list.reserve(list.size() + 64);
    };
    grow(mesh.vertices);
    grow(mesh.faces);
    grow(mesh.edges);
}

}  // namespace

int nvkTrayBodyMesh::faceCount() const
{
    int count = 0;
    for (std::size_t i = 0; i < faces.size();) {
        const int n = std::abs(faces[i]);
        if (faces[i] > 0) ++count;
        i += static_cast<std::size_t>(n) + 1;
    }
    return count;
}

nvkTrayBodyMesh& nvkTrayMesh()
{
    static nvkTrayBodyMesh mesh;
    return mesh;
}

void nvkDbCableTrayBodyUtils::setCurrentPart(nvkDbCableTray* part) { nvkTrayMesh().part = part; }

double nvkDbCableTrayBodyUtils::extensionOf(const nvkDbCableTray& part, int port)
{
    const double u = part.objZeinh();
    const int kind = part.bauteilTyp();
    if (kind == kEtBogen || kind == kEtWinkel) return (port == 0 ? part.getParameterDouble(6) : part.getParameterDouble(5)) * u;
    if (kind >= kEtUebergangSym && kind <= kEtKreuzung) return part.getParameterDouble(17) * u;
    return 0.0;
}

int nvkDbCableTrayBodyUtils::buildBody(NvkStreamAcad* stream, NvkDispRepTData&)
{
    int mode = 1;
    if (stream && stream->getVpDispCfg()) mode = stream->getVpDispCfg()->bauteilDisplayMode();
    return buildBodyFor(nvkTrayMesh().part, mode);
}

int nvkDbCableTrayBodyUtils::buildBodyFor(nvkDbCableTray* part, int displayMode)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    mesh.part = part;
    mesh.vertices.clear();
    mesh.faces.clear();
    mesh.edges.clear();
    mesh.runningTotal = 0;
    if (!part) return 1;
    const double u = part->objZeinh();
    mesh.displayMode = displayMode;
    mesh.cover = part->hasDeckel();
    mesh.ladder = part->bauteilStyle() == kEsKabelleiter;
    if (displayMode == 1) {
        mesh.rungSpacing = part->getParameterDouble(21) * u;
        mesh.rungWidth = part->getParameterDouble(22) * u;
    } else {
        mesh.ladder = false;
    }
    mesh.openSide = part->getIndexOpenSide();
    mesh.oppositeSide = mesh.openSide <= 1 ? mesh.openSide + 2 : mesh.openSide - 2;
    const int ports = part->kanalAnschlussAnzahl();
    for (int i = 0; i < ports && i < 4; ++i) {
        const nvkDbCableTrayAnschluss* port = part->getKanalAnschluss(i);
        mesh.portBlockStart[i] = mesh.runningTotal;
        AcGePoint3dArray ring;
        port->getAnschlussOutlinePoints(part, ring, 0.0);
        for (int k = 0; k < 4; ++k) mesh.vertices.push_back(k < ring.length() ? ring[k] : port->getPosition());
        mesh.runningTotal += 4;
        const double e = extensionOf(*part, i);
        if (e != 0.0) {
            addExtensionRing(*port, e, mesh.portBlockStart[i]);
            if (i == 0) addRingStrip(mesh.portBlockStart[0], mesh.portBlockStart[0] + 4, 4, 1, 0);
            else addRingStrip(mesh.portBlockStart[i] + 4, mesh.portBlockStart[i], 4, 0, 1);
            mesh.runningTotal += 4;
        }
    }
    const int kind = part->bauteilTyp();
    const double angle = part->getParameterDouble(15);
    if (ports == 2) {
        if (kind == kEtStutzen || kind == kEtUebergangSym || kind == kEtUebergangAsym || kind == kEtEtage) {
            buildKanal(true, nullptr, nullptr);
        } else if (kind == kEtBogen && angle != 0.0) {
            buildRichtungsaenderung(true, nullptr, nullptr);
        } else if (kind == kEtWinkel && angle != 0.0) {
            buildRichtungsaenderung(false, nullptr, nullptr);
        } else {
            buildKanal(false, nullptr, nullptr);
        }
    } else if (ports == 3) {
        buildAbzweig();
    } else if (ports == 4) {
        buildDoppelabzweig();
    }
    part->recordGraphicsModified(true);
    part->setGraphicsDirty(false, false);
    return 1;
}

int nvkDbCableTrayBodyUtils::buildKanal(bool isFitting, NvkStreamAcad*, NvkDispRepTData*)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    nvkDbCableTray* part = mesh.part;
    const nvkDbCableTrayAnschluss* port0 = part->getKanalAnschluss(0);
    const nvkDbCableTrayAnschluss* port1 = part->getKanalAnschluss(1);
    if (!port0 || !port1) return 1;
    const bool bothRectangularDucts =
        port0->getVerbindungsTyp() == kVerbindungKabeltrasse && port1->getVerbindungsTyp() == kVerbindungKabeltrasse;
    if (bothRectangularDucts) buildSideFaces(isFitting);
    if (isFitting || port0->getVerbindungsTyp() != port1->getVerbindungsTyp()) return 1;
    const int kind = part->bauteilTyp();
    if (!(part->getParameterDouble(20) > 0.0) || (kind != kEtKanal && kind != kEtKanalKurz)) return 1;
    const double b = port0->getBreite();
    const double h = port0->getHoehe();
    if (part->getParameterDouble(18) <= 0.0 || part->getParameterDouble(18) >= b) {
        part->setParameterDouble(18, b / 2.0);
        part->setParameterDouble(20, h);
    }
    if (!(part->getParameterDouble(18) > 0.0)) return 1;
    const double u = part->objZeinh();
    const AcGePoint3d& p = port0->getPosition();
    const AcGeVector3d& x = port0->getXVec();
    const AcGeVector3d& y = port0->getYVec();
    const AcGeVector3d n = -port0->getNormal();
    const double runLength = port0->distanceTo(*port1);
    const double offset = u * part->getParameterDouble(18) - u * b / 2.0;
    const double plate = u * h - u * 10.0;
    const AcGePoint3d q0 = p + x * offset - y * (plate / 2.0);
    const AcGePoint3d q1 = q0 + y * plate;
    const AcGePoint3d q2 = q1 + n * runLength;
    const AcGePoint3d q3 = q2 - y * plate;
    addQuadPoints(q0, q1, q2, q3);
    return 1;
}

bool nvkDbCableTrayBodyUtils::sideDrawn(int side) const
{
    const nvkTrayBodyMesh& mesh = nvkTrayMesh();
    if (side == mesh.openSide && !mesh.cover) return false;
    if (side == mesh.oppositeSide && mesh.ladder) return false;
    return true;
}

void nvkDbCableTrayBodyUtils::addHolesOfSide(int side)
{
    const nvkDbCableTray* part = nvkTrayMesh().part;
    for (int i = 0; i < part->ausschnittAnzahl(); ++i) {
        const nvkDbCableTrayAusschnitt* cutOut = part->getKanalAusschnitt(i);
        if (cutOut && !cutOut->isErased() && std::fabs(cutOut->rotation() - kSideAngle[side]) <= 1e-10) {
            addAusschnittHole(i);
        }
    }
}

int nvkDbCableTrayBodyUtils::buildSideFaces(bool withOffset)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    nvkDbCableTray* part = mesh.part;
    const double u = part->objZeinh();
    const nvkDbCableTrayAnschluss* port0 = part->getKanalAnschluss(0);
    const nvkDbCableTrayAnschluss* port1 = part->getKanalAnschluss(1);
    if (!withOffset) {
        mesh.vertices.resize(8);
        mesh.faces.clear();
        mesh.edges.clear();
        const int quads[4][4] = {{1, 0, 4, 5}, {2, 1, 5, 6}, {3, 2, 6, 7}, {0, 3, 7, 4}};
        for (int side = 0; side < 4; ++side) {
            if (!sideDrawn(side)) continue;
            addQuad(quads[side][0], quads[side][1], quads[side][2], quads[side][3], 1, 1, 1, 1);
            addHolesOfSide(side);
        }
        // Rungs and rails of a ladder are added with the ladder bodies.
        part->setParameterDouble(0, port0->distanceTo(*port1) / u);
        return 1;
    }
    const double b0 = part->getAnschlussBreite(0), b1 = part->getAnschlussBreite(1);
    const double h0 = part->getAnschlussHoehe(0), h1 = part->getAnschlussHoehe(1);
    CAnschlussGeo& geometry = nvkTrayPortGeometry();
    geometry.setAnschluesse(port0, port1);
    double o1 = 0, o2 = 0, o3 = 0, o4 = 0;
    bool centred = false;
    geometry.getVersatz(0, 1, o1, o2, o3, o4, centred);
    const double dx = nvkTrayRoundHalfUp(o1 / u);
    const double dy = nvkTrayRoundHalfUp(o3 / u);
    part->setParameterDouble(5, dx);
    part->setParameterDouble(6, dy);
    const bool widthMatch = dx == 0.0 ? b0 == b1 : dx == b0 - b1;
    const bool heightMatch = dy == 0.0 ? h0 == h1 : dy == h0 - h1;
    if (part->isEtage()) {
        AcGePlane first, second;
        if (part->offsetMitrePlanes(first, second)) {
            projectRingOnPlane(0, first);
            projectRingOnPlane(1, second);
        }
    }
    const int k = ringIndexOf(0);
    const int l = ringIndexOf(1);
    const int quads[4][4] = {{k + 1, k, l, l + 1}, {k + 2, k + 1, l + 1, l + 2}, {k + 3, k + 2, l + 2, l + 3},
                             {k, k + 3, l + 3, l}};
    const bool ringEdges[4] = {!heightMatch, !widthMatch, dy != 0.0, dx != 0.0};
    for (int side = 0; side < 4; ++side) {
        if (!sideDrawn(side)) continue;
        const int e = ringEdges[side] ? 1 : 0;
        addQuad(quads[side][0], quads[side][1], quads[side][2], quads[side][3], e, 1, e, 1);
        addHolesOfSide(side);
    }
    part->setParameterDouble(0, port0->getPosition().distanceTo(port1->getPlane().closestPointTo(port0->getPosition())) / u);
    return 1;
}

int nvkDbCableTrayBodyUtils::buildRichtungsaenderung(bool, NvkStreamAcad*, NvkDispRepTData*) { return 1; }
int nvkDbCableTrayBodyUtils::buildAbzweig() { return 1; }
int nvkDbCableTrayBodyUtils::buildDoppelabzweig() { return 1; }
int nvkDbCableTrayBodyUtils::buildRoundedCorner() { return 1; }

void nvkDbCableTrayBodyUtils::addQuad(int a, int b, int c, int d, int ea, int eb, int ec, int ed)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    reserveInSteps(mesh);
    for (int value : {4, a, b, c, d}) mesh.faces.push_back(value);
    for (int flag : {ea, eb, ec, ed}) mesh.edges.push_back(static_cast<Adesk::UInt8>(flag));
}

void nvkDbCableTrayBodyUtils::addRingStrip(int ringA, int ringB, int n, int edgeA, int edgeB)
{
    const nvkTrayBodyMesh& mesh = nvkTrayMesh();
    const auto skipped = [&mesh](int i) {
        return (i == mesh.openSide && !mesh.cover) || (i == mesh.oppositeSide && mesh.ladder);
    };
    for (int i = 0; i + 1 < n; ++i) {
        if (skipped(i)) continue;
        addQuad(ringA + i + 1, ringA + i, ringB + i, ringB + i + 1, edgeA, 1, edgeB, 1);
    }
    if (!skipped(n - 1)) addQuad(ringA, ringA + n - 1, ringB + n - 1, ringB, edgeA, 1, edgeB, 1);
}

void nvkDbCableTrayBodyUtils::addQuadPoints(const AcGePoint3d& p, const AcGePoint3d& q, const AcGePoint3d& r,
                                            const AcGePoint3d& s)
{
    addPolygonPoints({p, q, r, s});
}

void nvkDbCableTrayBodyUtils::addPolygonPoints(const std::vector<AcGePoint3d>& points)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    reserveInSteps(mesh);
    const int first = static_cast<int>(mesh.vertices.size());
    mesh.faces.push_back(static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        mesh.vertices.push_back(points[i]);
        mesh.faces.push_back(first + static_cast<int>(i));
        mesh.edges.push_back(1);
    }
}

void nvkDbCableTrayBodyUtils::addFaceFromIndices(const std::vector<int>& indices, const std::vector<int>& flags)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    reserveInSteps(mesh);
    mesh.faces.push_back(static_cast<int>(indices.size()));
    for (std::size_t i = 0; i < indices.size(); ++i) {
        mesh.faces.push_back(indices[i]);
        mesh.edges.push_back(static_cast<Adesk::UInt8>(i < flags.size() ? (flags[i] & 0xff) : 1));
    }
}

int nvkDbCableTrayBodyUtils::addExtensionRing(const nvkDbCableTrayAnschluss& port, double extension, int ringStart)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    const AcGeVector3d shift = -port.getNormal() * extension;
    for (int k = 0; k < 4; ++k) mesh.vertices.push_back(mesh.vertices[ringStart + k] + shift);
    return 4;
}

int nvkDbCableTrayBodyUtils::ringIndexOf(int port) const
{
    const nvkTrayBodyMesh& mesh = nvkTrayMesh();
    int index = 0;
    for (int i = 0; i < mesh.part->kanalAnschlussAnzahl() && i < 4; ++i) {
        // The same test as the build: any non-zero extension has a ring (a negative one too).
        const bool extended = extensionOf(*mesh.part, i) != 0.0;
        if (i == port) return extended ? index + 4 : index;
        index += extended ? 8 : 4;
    }
    return index;
}

void nvkDbCableTrayBodyUtils::addAusschnittHole(int index)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    const nvkDbCableTrayAnschluss* port0 = mesh.part->getKanalAnschluss(0);
    const nvkDbCableTrayAusschnitt* cutOut = mesh.part->getKanalAusschnitt(index);
    if (!port0 || !cutOut || !port0->istRechteckig()) return;
    AcGePoint3dArray outline;
    cutOut->getAnschlussOutlinePoints(mesh.part, outline, 0.0);
    if (outline.length() == 0) return;
    reserveInSteps(mesh);
    const int first = static_cast<int>(mesh.vertices.size());
    mesh.faces.push_back(-outline.length());
    for (int k = 0; k < outline.length(); ++k) {
        mesh.vertices.push_back(outline[k]);
        mesh.faces.push_back(first + k);
        mesh.edges.push_back(1);
    }
}

void nvkDbCableTrayBodyUtils::projectRingOnPlane(int port, const AcGePlane& plane)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    const nvkDbCableTrayAnschluss* anschluss = mesh.part->getKanalAnschluss(port);
    if (!anschluss) return;
    const int start = ringIndexOf(port);
    const AcGeVector3d direction = -anschluss->getNormal();
    for (int k = 0; k < 4 && start + k < static_cast<int>(mesh.vertices.size()); ++k) {
        AcGePoint3d hit;
        if (plane.intersectWith(AcGeLine3d(mesh.vertices[start + k], direction), hit)) mesh.vertices[start + k] = hit;
    }
}
