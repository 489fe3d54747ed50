/*
 * Builds each wall disc as a list of new entities, body meshes first and connection markers last,
 * and saves it as one drawing. The DN drives everything: it selects the tube's outer diameter,
 * which sizes the press legs and is stored in their markers, while the thread side stays the same
 * for every size. Each save adds the drawing's relative path either to the written list or, with a
 * message, to the problems list.
 */
#include "WallDiscDrawings.h"

#include "AcDbAnschluss.h"
#include "AcDbPolyFaceMesh.h"
#include "SampleDrawing.h"

namespace walldiscs {
namespace {

// Outer diameters of the copper tubes (EN 1057) the discs take, by DN.
double copperDiameter(int dn)
{
    // DN is not the diameter: DN 18 gives 22.0, while DN 22 takes the default, 28.0, as would any
    // DN not listed.
    switch (dn) {
    case 12:
        return 15.0;
    case 15:
        return 18.0;
    case 18:
        return 22.0;
    default:
        return 28.0;
    }
}

constexpr double kThreadDn = 15.0;        // Rp 1/2
constexpr double kThreadDiameter = 21.3;  // its outer diameter
constexpr int kThreadType = 2;            // female thread
constexpr int kPressType = 1;

std::vector<AcDbEntity*> singleDisc(int dn)
{
    const double d = copperDiameter(dn);
    // Body radii are half the connection diameter plus 3: for DN 12 the leg gets 15 / 2 + 3 =
    // 10.5, the thread side 21.3 / 2 + 3 = 13.65.
    return {sampleTube({0, 0, 0}, {40, 0, 0}, kThreadDiameter / 2 + 3),
            sampleTube({40, 0, 0}, {40, 0, -30}, d / 2 + 3),
            sampleBox({18, -30, -20}, {22, 30, 20}),
            sampleMarker(1, {0, 0, 0}, {1, 0, 0}, kThreadDn, kThreadDiameter, kThreadType),
            sampleMarker(2, {40, 0, -30}, {0, 0, -1}, dn, d, kPressType)};
}

std::vector<AcDbEntity*> doubleDisc(int dn)
{
    const double d = copperDiameter(dn);
    // Unlike in the single disc, the thread takes the last marker number here, because the two
    // pipe ends come first.
    return {sampleTube({0, 0, 0}, {40, 0, 0}, kThreadDiameter / 2 + 3),
            sampleTube({40, -30, 0}, {40, 30, 0}, d / 2 + 3),
            sampleTube({40, -30, 0}, {40, -30, -30}, d / 2 + 3),
            sampleTube({40, 30, 0}, {40, 30, -30}, d / 2 + 3),
            sampleBox({18, -45, -20}, {22, 45, 20}),
            sampleMarker(1, {40, -30, -30}, {0, 0, -1}, dn, d, kPressType),
            sampleMarker(2, {40, 30, -30}, {0, 0, -1}, dn, d, kPressType),
            sampleMarker(3, {0, 0, 0}, {1, 0, 0}, kThreadDn, kThreadDiameter, kThreadType)};
}

bool save(const std::vector<AcDbEntity*>& entities, const std::wstring& name, const std::wstring& outDir,
          std::vector<std::wstring>& written, std::vector<std::wstring>& problems)
{
    const std::wstring relative = L"Tubeplan18/blocks/Wandscheiben/" + name;
    if (saveSampleDrawing(entities, outDir + L"/" + relative) != Acad::eOk) {
        problems.push_back(relative + L": could not be written");
        return false;
    }
    written.push_back(relative);
    return true;
}

}  // namespace

bool writeWallDiscDrawings(const std::wstring& outDir, std::vector<std::wstring>& written,
                           std::vector<std::wstring>& problems)
{
    bool ok = true;
    for (int dn : {12, 15, 18, 22})
        ok = save(singleDisc(dn), L"Wandscheibe_" + std::to_wstring(dn) + L"xRp1_2.dwg", outDir, written, problems) && ok;
    for (int dn : {15, 18, 22})
        ok = save(doubleDisc(dn), L"Doppelwandscheibe_" + std::to_wstring(dn) + L"xRp1_2.dwg", outDir, written,
                  problems) &&
             ok;
    return ok;
}

}  // namespace walldiscs
