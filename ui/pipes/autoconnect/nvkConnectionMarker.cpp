/*
 * Chains polar steps from the tip into seven corners, then joins them as a closed ring, once per
 * repeat.
 */
#include "nvkConnectionMarker.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "AcEdUcs.h"
#include "AcEdInput.h"
#include "AcEditor.h"
#include "GeometryConstants.h"
#include "SystemVariables.h"

namespace {

AcGePoint3d polar(const AcGePoint3d& from, double degrees, double length)
{
    const double angle = degrees * kPi / 180.0;
    return AcGePoint3d(from.x + length * std::cos(angle), from.y + length * std::sin(angle), from.z);
}

}  // namespace

void drawConnectionMarker(const AcGePoint3d& point, int repeats, int colour)
{
    resbuf value;
    double viewSize = 0.0;
    // If VIEWSIZE cannot be read, the scale is 0 and all corners collapse onto the point.
    if (acedGetVar(L"VIEWSIZE", &value) == RTNORM && value.restype == RTREAL) viewSize = value.resval.rreal;
    // At a VIEWSIZE of 1024 the scale is 2, so a step of 27 spans 54 units.
    const double s = viewSize / 512.0;
    AcGePoint3d outline[7];
    outline[0] = point;
    // The arrow's outline as polar steps (degrees, length in view units) from its tip.
    const double steps[6][2] = {{23, 27}, {153, 7.9}, {45, 27}, {135, 5}, {225, 27}, {117, 7.9}};
    for (int i = 0; i < 6; ++i) outline[i + 1] = polar(outline[i], steps[i][0], steps[i][1] * s);
    for (int repeat = 0; repeat < repeats; ++repeat) {
        for (int i = 0; i < 7; ++i) {
            const AcGePoint3d& a = outline[i];
            // For i = 6 the modulo leads back to the tip, closing the outline.
            const AcGePoint3d& b = outline[(i + 1) % 7];
            const ads_point from = {a.x, a.y, a.z};
            const ads_point to = {b.x, b.y, b.z};
            acedGrDraw(from, to, colour, 0);
        }
        // Also waits after the last pass: three repeats block the caller for at least 300 ms.
        if (repeats > 1) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}
