/*
 * Builds sample drawings and article lists from code and writes them below one output folder.
 * Small functions return newly made entities: unit bodies meant to be scaled, fittings that
 * consist only of numbered connection markers, and box-shaped insulation shells. writeSampleData
 * pairs each result with a relative path, saves it and records the outcome, so one failure does
 * not stop the rest. The bodies share the vertex numbering of the poly face mesh, which counts
 * from 1 in the order of appending; a change to a vertex loop therefore also concerns the face
 * loop after it.
 */
#include "SmallCommandsData.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "AcDb3dPolyline.h"
#include "AcDbAnschluss.h"
#include "AcDbLine.h"
#include "AcDbMaterial.h"
#include "AcDbPolyFaceMesh.h"
#include "AcGeMatrix3d.h"
#include "CLeaf.h"
#include "CNode.h"
#include "NvkAnschlussBauteilData.h"
#include "SampleDrawing.h"
#include "TextCodec.h"

namespace fs = std::filesystem;

namespace smallcommands {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Both the number of points per ring and the step in the face indices from one ring to the next.
constexpr int kSegments = 16;

// Point i of kSegments, counted from +X towards +Y in steps of 22.5 degrees: i = 4 lies on +Y. An
// i of kSegments would repeat point 0, so the loops stop before it.
AcGePoint3d onCircle(double radius, double z, int i)
{
    const double phi = 2.0 * kPi * i / kSegments;
    return {radius * std::cos(phi), radius * std::sin(phi), z};
}

std::vector<AcDbEntity*> weldBead()
{
    auto* mesh = new AcDbPolyFaceMesh();
    // Radius and z of three rings: diameter 1 at both ends, bulging to 1.12 in the middle, over a
    // height of 1 centred on the origin.
    const double rings[3][2] = {{0.5, -0.5}, {0.56, 0.0}, {0.5, 0.5}};
    for (const auto& ring : rings)
        for (int j = 0; j < kSegments; ++j) mesh->appendVertex(onCircle(ring[0], ring[1], j));
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < kSegments; ++j) {
            // Ring i starts at vertex i * 16 + 1, and the modulo closes the ring: i = 1, j = 15
            // gives a = 32 and b = 17, joined to 33 and 48 on the next ring. Without it the last
            // face would run into the following ring.
            const int a = i * kSegments + j + 1;
            const int b = i * kSegments + (j + 1) % kSegments + 1;
            mesh->appendFace(static_cast<Adesk::Int16>(a), static_cast<Adesk::Int16>(b),
                             static_cast<Adesk::Int16>(b + kSegments), static_cast<Adesk::Int16>(a + kSegments));
        }
    }
    return {mesh};
}

std::vector<AcDbEntity*> simpleWeld()
{
    AcGePoint3dArray circle;
    for (int j = 0; j < kSegments; ++j) circle.append(onCircle(0.5, 0.0, j));
    // Puts the ends of the cross on the circle: c is about 0.354, and (c, c) is 0.5 from the
    // centre, which is the circle's point j = 2.
    const double c = 0.5 / std::sqrt(2.0);
    return {new AcDb3dPolyline(AcDb::k3dSimplePoly, circle, true), new AcDbLine({-c, -c, 0}, {c, c, 0}),
            new AcDbLine({-c, c, 0}, {c, -c, 0})};
}

// A bend with its corner at the origin: leg 1 along -X, leg 2 turned by the angle in XY.
std::vector<AcDbEntity*> bend(double dn, double angleDeg, double leg, bool duplicateFirst)
{
    const double a = angleDeg * kPi / 180.0;
    // Marker 2 lies on this direction and also faces along it: 90 degrees with leg 152.5 puts it
    // at (0, 152.5, 0), 45 degrees with leg 47.4 at about (33.5, 33.5, 0).
    const AcGeVector3d out2(std::cos(a), std::sin(a), 0.0);
    std::vector<AcDbEntity*> entities;
    // With duplicateFirst the drawing holds two markers numbered 1, the one shifted by 40 in Y
    // ahead of the one on the leg's axis.
    if (duplicateFirst) entities.push_back(sampleMarker(1, {-leg, 40.0, 0.0}, {-1, 0, 0}, dn));
    entities.push_back(sampleMarker(1, {-leg, 0.0, 0.0}, {-1, 0, 0}, dn));
    entities.push_back(sampleMarker(2, AcGePoint3d::kOrigin + out2 * leg, out2, dn));
    return entities;
}

// The run lies along X and the branch faces +Y. skew lifts only the position of marker 3, not its
// direction, so with 10 the branch axis passes the run axis at a distance of 10 instead of meeting
// it.
std::vector<AcDbEntity*> tee(double dn, double half, double branch, double skew)
{
    return {sampleMarker(1, {-half, 0, 0}, {-1, 0, 0}, dn), sampleMarker(2, {half, 0, 0}, {1, 0, 0}, dn),
            sampleMarker(3, {0, branch, skew}, {0, 1, 0}, dn)};
}

// Marker 1 is at the origin and marker 2 is lowered by offset with a parallel axis: the values 89
// and 12.7 put it at (89, 0, -12.7).
std::vector<AcDbEntity*> reducer(double dn1, double dn2, double length, double offset)
{
    return {sampleMarker(1, AcGePoint3d::kOrigin, {-1, 0, 0}, dn1), sampleMarker(2, {length, 0, -offset}, {1, 0, 0}, dn2)};
}

// An insulation shell: a closed box mesh around the origin.
std::vector<AcDbEntity*> insulationShell(double dx, double dy, double dz)
{
    auto* mesh = new AcDbPolyFaceMesh();
    // The bits of i choose the side: bit 0 for x, bit 1 for y, bit 2 for z. Vertex number i + 1
    // follows from it, so i = 5 is vertex 6 at +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        mesh->appendVertex({(i & 1 ? 0.5 : -0.5) * dx, (i & 2 ? 0.5 : -0.5) * dy, (i & 4 ? 0.5 : -0.5) * dz});
    // Each row goes round the edge of its face, hence 1, 2, 4, 3: in the order 1, 2, 3, 4 the quad
    // would cross itself.
    const Adesk::Int16 faces[6][4] = {{1, 2, 4, 3}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 4, 8, 7}, {1, 3, 7, 5}, {2, 4, 8, 6}};
    for (const auto& f : faces) mesh->appendFace(f[0], f[1], f[2], f[3]);
    return {mesh};
}

// The vessel builder's unit bodies, scaled into feet and base plates: a box of 1 x 1 centred on
// the Z axis and a cylinder of diameter 1, both from z = 0 to 1.
std::vector<AcDbEntity*> unitBox()
{
    std::vector<AcDbEntity*> box = insulationShell(1.0, 1.0, 1.0);
    box.front()->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 0.5)));
    return box;
}

std::vector<AcDbEntity*> unitCylinder()
{
    auto* mesh = new AcDbPolyFaceMesh();
    for (int z = 0; z <= 1; ++z)
        for (int j = 0; j < kSegments; ++j) mesh->appendVertex(onCircle(0.5, z, j));
    // Only the wall gets faces; both ends stay open. Vertices 1 to 16 lie at z = 0 and 17 to 32 at
    // z = 1, so j = 15 joins 16 and 1 to 17 and 32.
    for (int j = 0; j < kSegments; ++j) {
        const int a = j + 1;
        const int b = (j + 1) % kSegments + 1;
        mesh->appendFace(static_cast<Adesk::Int16>(a), static_cast<Adesk::Int16>(b),
                         static_cast<Adesk::Int16>(b + kSegments), static_cast<Adesk::Int16>(a + kSegments));
    }
    return {mesh};
}

// The fitting generator's unit bodies, scaled into pumps and valves: bodies centred on the
// origin, motors reaching from the origin to y = -1.
std::vector<AcDbEntity*> moved(std::vector<AcDbEntity*> entities, const AcGeMatrix3d& transform)
{
    // Only the list of pointers is copied; the entities themselves are changed in place, so pass
    // freshly made ones.
    for (AcDbEntity* entity : entities) entity->transformBy(transform);
    return entities;
}

// The shift by -0.5 takes the body from z = 0 to 1 to z = -0.5 to 0.5.
std::vector<AcDbEntity*> unitBodyCylinder()
{
    return moved(unitCylinder(), AcGeMatrix3d::translation(AcGeVector3d(0, 0, -0.5)));
}

std::vector<AcDbEntity*> unitBodyBox()
{
    return moved(unitBox(), AcGeMatrix3d::translation(AcGeVector3d(0, 0, -0.5)));
}

std::vector<AcDbEntity*> unitMotor()
{
    // The cylinder turned onto -Y: z = 0 .. 1 becomes y = 0 .. -1.
    return moved(unitCylinder(), AcGeMatrix3d::rotation(M_PI / 2.0, AcGeVector3d::kXAxis, AcGePoint3d::kOrigin));
}

// Writes one leaf with empty text per key below a root named title, and returns whether the
// writing succeeded.
bool writeList(const std::wstring& path, const wchar_t* title, const std::vector<std::wstring>& keys)
{
    CNode root(title);
    for (const std::wstring& key : keys) root.AddLeaf(key, L"");
    return root.WriteToFile(path, false, false, true, 0, L'\t');
}

}  // namespace

bool writeSampleData(const std::wstring& outDir, std::vector<std::wstring>& written, std::vector<std::wstring>& problems)
{
    bool ok = true;
    // Every file goes through note, so it ends up in exactly one of the two lists, and one failure
    // makes the final result false while the run continues.
    auto note = [&](const std::wstring& relative, bool done) {
        if (done) {
            written.push_back(relative);
        } else {
            problems.push_back(relative + L": could not be written");
            ok = false;
        }
    };
    const std::wstring root = outDir + L"/";
    // The path is kept relative in the lists and gets root only for saving. Each call below makes
    // its own entities, so no two drawings share a mesh.
    auto drawing = [&](const std::wstring& relative, const std::vector<AcDbEntity*>& entities) {
        note(relative, saveSampleDrawing(entities, root + relative) == Acad::eOk);
    };
    drawing(L"Tubeplan18/blocks/Welds/Weld.dwg", weldBead());
    drawing(L"Tubeplan18/blocks/Welds/SimpleWeld.dwg", simpleWeld());
    drawing(L"Tubeplan18/blocks/behaelterbau/RundKoerper.dwg", unitCylinder());
    drawing(L"Tubeplan18/blocks/behaelterbau/RechteckKoerper.dwg", unitBox());
    // The manifold consoles: foot plate and post, scaled the same way.
    drawing(L"Tubeplan18/blocks/verteilerbau/RundKoerper.dwg", unitCylinder());
    drawing(L"Tubeplan18/blocks/verteilerbau/RechteckKoerper.dwg", unitBox());
    // The scale-block manifold's beam: a unit box from x = 0 to 1, centred on y, z from 0 to 1,
    // scaled by the beam's length, width and height.
    drawing(L"catalogues/VERTEILER_MUSTER/EV_Block.dwg",
            moved(unitBox(), AcGeMatrix3d::translation(AcGeVector3d(0.5, 0, 0))));
    drawing(L"Tubeplan18/blocks/Armaturbau/PumpeKoerper.dwg", unitBodyCylinder());
    drawing(L"Tubeplan18/blocks/Armaturbau/PumpeMotor.dwg", unitMotor());
    drawing(L"Tubeplan18/blocks/Armaturbau/DpumpeKoerper.dwg", unitBodyBox());
    // The left and the right motor are the same body, and nothing in the drawings tells them
    // apart.
    drawing(L"Tubeplan18/blocks/Armaturbau/DpumpeMotor_L.dwg", unitMotor());
    drawing(L"Tubeplan18/blocks/Armaturbau/DpumpeMotor_R.dwg", unitMotor());
    drawing(L"Tubeplan18/blocks/Armaturbau/MischerKoerper.dwg", unitBodyBox());
    drawing(L"Tubeplan18/blocks/Armaturbau/MischerMotor.dwg", unitMotor());
    auto* zinc = new AcDbMaterial();
    zinc->setName(L"Zink");
    zinc->setDescription(L"Verzinkter Stahl");
    zinc->setDiffuseColor(AcCmEntityColor(176, 184, 190));
    // Calls note directly because the drawing helper has no parameter for a material. The file
    // holds no entities, just the material.
    note(L"Tubeplan18/blocks/Screws/Materials_2k4.dwg",
         saveSampleDrawing({}, root + L"Tubeplan18/blocks/Screws/Materials_2k4.dwg", zinc) == Acad::eOk);

    drawing(L"artlist/B90_DN100.dwg", bend(100, 90, 152.5, false));
    drawing(L"artlist/B45_DN80.dwg", bend(80, 45, 47.4, false));
    // The one bend with the doubled marker 1.
    drawing(L"artlist/B90_DN65.dwg", bend(65, 90, 114.3, true));
    drawing(L"artlist/T_DN50.dwg", tee(50, 64.0, 64.0, 0.0));
    drawing(L"artlist/T_DN50_SCHIEF.dwg", tee(50, 64.0, 64.0, 10.0));
    drawing(L"artlist/R_DN80_DN50.dwg", reducer(80, 50, 89.0, 12.7));
    // The insulation bodies the sample equipment-insulation catalogue names.
    const struct {
        const wchar_t* file;
        double dx, dy, dz;
    } shells[] = {{L"behälter/ds_b300.dwg", 800, 800, 1600}, {L"behälter/ks_b500.dwg", 950, 950, 1900},
                  {L"pumpen/ds_p32.dwg", 320, 260, 300},   {L"pumpen/ds_p40.dwg", 360, 280, 320},
                  {L"pumpen/ks_p32.dwg", 340, 280, 320},   {L"pumpen/ks_p40.dwg", 380, 300, 340},
                  {L"ventile/ds_v80.dwg", 320, 220, 260},  {L"ventile/ds_v80l.dwg", 420, 220, 260},
                  {L"ventile/ds_v100.dwg", 380, 260, 300}};
    // The subfolder is part of file. As the shells are centred on the origin, 800 x 800 x 1600
    // reaches from -400 to 400 in x and y and from -800 to 800 in z.
    for (const auto& shell : shells)
        drawing(std::wstring(L"equinsu/DMX_EQUINSU/3D/") + shell.file, insulationShell(shell.dx, shell.dy, shell.dz));
    // With ec a failure is reported there instead of being thrown, so the run goes on to the
    // lists.
    std::error_code ec;
    fs::create_directories(fs::path(root + L"artlist"), ec);
    // The keys are the drawings' names without extension, but the list is not one to one with
    // them: B90_DN150 has no drawing among those written above.
    note(L"artlist/Boegen.artList", writeList(root + L"artlist/Boegen.artList", L"Boegen",
                                               {L"B90_DN100", L"B45_DN80", L"B90_DN65", L"B90_DN150"}));
    note(L"artlist/TStuecke.artList", writeList(root + L"artlist/TStuecke.artList", L"TStuecke",
                                                 {L"T_DN50", L"T_DN50_SCHIEF"}));
    note(L"artlist/Reduzierungen.artList",
         writeList(root + L"artlist/Reduzierungen.artList", L"Reduzierungen", {L"R_DN80_DN50"}));
    return ok;
}

}  // namespace smallcommands
