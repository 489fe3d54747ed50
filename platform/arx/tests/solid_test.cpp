// Solids and regions: primitive and sweep volumes against hand formulas, Booleans,
// transforms, regions from curves, filing and the drawn shell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AcDb3dPolyline.h"
#include "AcDb3dSolid.h"
#include "AcDbArc.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbCircle.h"
#include "AcDbDatabase.h"
#include "AcDbExtents.h"
#include "AcDbLine.h"
#include "AcDbPolyline.h"
#include "AcDbRegion.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGiDrawRecorder.h"
#include "DwgMemoryFiler.h"
#include "RecordRenderer.h"
#include "db_test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double volumeOf(const AcDb3dSolid& solid)
{
    // Starts at a value no body can have, so a failed query also shows in the caller's comparison.
    double volume = -1.0;
    EXPECT_EQ(solid.getVolume(volume), Acad::eOk);
    return volume;
}

// The allowed error grows with the expected value: 24 at 1e-6 allows 0.000024. An expected value
// of zero would allow no error at all, so such comparisons use EXPECT_NEAR directly.
void expectRelNear(double actual, double expected, double relative)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * relative);
}

// A closed lightweight polyline in the XY plane.
std::unique_ptr<AcDbPolyline> polygon(const std::vector<std::pair<AcGePoint2d, double>>& vertices, bool closed = true)
{
    auto poly = std::make_unique<AcDbPolyline>();
    unsigned int i = 0;
    // A bulge belongs to the segment that starts at its vertex and is the tangent of a quarter of
    // the arc's angle: 0 is straight, 1 a half circle. A positive one runs counterclockwise.
    for (const auto& [point, bulge] : vertices) poly->addVertexAt(i++, point, bulge);
    poly->setClosed(closed);
    return poly;
}

// The one region made from the curves (null when there isn't exactly one).
std::unique_ptr<AcDbRegion> regionOf(const std::vector<AcDbCurve*>& curves)
{
    // The curves stay the caller's property, and callers pass addresses of local objects.
    AcDbVoidPtrArray in, out;
    for (AcDbCurve* curve : curves) in.append(curve);
    if (AcDbRegion::createFromCurves(in, out) != Acad::eOk) return nullptr;
    // The regions arrive as raw pointers owned by the caller. When there are several, they all
    // have to be deleted here, since null is the only answer given back.
    if (out.length() != 1) {
        for (void* r : out) delete static_cast<AcDbRegion*>(r);
        return nullptr;
    }
    return std::unique_ptr<AcDbRegion>(static_cast<AcDbRegion*>(out[0]));
}

// Runs Debian's Python on a script and answers what it printed.
std::string runPython(const std::filesystem::path& folder, const std::string& script)
{
    auto scriptPath = folder / "check.py";
    FILE* file = std::fopen(scriptPath.c_str(), "w");
    // Failures come back as text, so the caller's search for the expected answer fails and prints
    // the reason.
    if (!file) return "cannot write the script";
    std::fputs(script.c_str(), file);
    // Closing the file before Python starts makes sure the whole script has been written.
    std::fclose(file);
    FILE* pipe = ::popen(("/usr/bin/python3 " + scriptPath.string() + " 2>&1").c_str(), "r");
    if (!pipe) return "cannot run python";
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ::pclose(pipe);
    return output;
}

}  // namespace

TEST(Solid, PrimitiveVolumesMatchTheFormulas)
{
    struct Case {
        const char* name;
        std::function<Acad::ErrorStatus(AcDb3dSolid&)> build;
        double volume;
        AcGePoint3d centroid;
    };
    // createFrustum takes the height, the two bottom radii and the top x radius, and centres the
    // body on the origin. For the frustum pi * 3 / 3 * (4 + 2 + 1) gives 7 pi, and its centroid
    // lies 33 / 28 above the base, which is 1.179 - 1.5 = -0.321. A cone has its centroid a
    // quarter of the height above the base, 0.75 - 1.5 = -0.75.
    const Case cases[] = {
        {"box", [](AcDb3dSolid& s) { return s.createBox(2.0, 3.0, 4.0); }, 24.0, AcGePoint3d::kOrigin},
        {"cylinder (equal radii)", [](AcDb3dSolid& s) { return s.createFrustum(2.0, 1.0, 1.0, 1.0); }, 2.0 * kPi,
         AcGePoint3d::kOrigin},
        {"frustum", [](AcDb3dSolid& s) { return s.createFrustum(3.0, 2.0, 2.0, 1.0); }, kPi * 3.0 / 3.0 * (4.0 + 2.0 + 1.0),
         AcGePoint3d(0.0, 0.0, 3.0 / 4.0 * (4.0 + 4.0 + 3.0) / 7.0 - 1.5)},
        {"cone", [](AcDb3dSolid& s) { return s.createFrustum(3.0, 2.0, 2.0, 0.0); }, kPi * 4.0 * 3.0 / 3.0,
         AcGePoint3d(0.0, 0.0, -1.5 + 0.75)},
        {"elliptical cylinder", [](AcDb3dSolid& s) { return s.createFrustum(2.0, 2.0, 1.0, 2.0); }, kPi * 2.0 * 1.0 * 2.0,
         AcGePoint3d::kOrigin},
        {"elliptical cone", [](AcDb3dSolid& s) { return s.createFrustum(3.0, 2.0, 1.0, 0.0); }, kPi * 2.0 * 1.0 * 3.0 / 3.0,
         AcGePoint3d(0.0, 0.0, -1.5 + 0.75)},
        {"sphere", [](AcDb3dSolid& s) { return s.createSphere(2.0); }, 4.0 / 3.0 * kPi * 8.0, AcGePoint3d::kOrigin},
        {"torus", [](AcDb3dSolid& s) { return s.createTorus(3.0, 1.0); }, 2.0 * kPi * kPi * 3.0 * 1.0,
         AcGePoint3d::kOrigin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDb3dSolid solid;
        ASSERT_EQ(c.build(solid), Acad::eOk);
        EXPECT_FALSE(solid.isNull());
        EXPECT_EQ(solid.numBodies(), 1);
        double volume = 0.0;
        AcGePoint3d centroid;
        // getMassProp fills these as well, but only the volume and the centroid are compared.
        double mom[3], prod[3], prin[3], gyr[3];
        AcGeVector3d axes[3];
        AcDbExtents extents;
        ASSERT_EQ(solid.getMassProp(volume, centroid, mom, prod, prin, axes, gyr, extents), Acad::eOk);
        expectRelNear(volume, c.volume, 1e-6);
        // The tolerance is absolute because several of the expected centroids are the origin,
        // where a relative one would shrink to zero.
        EXPECT_NEAR(centroid.distanceTo(c.centroid), 0.0, 1e-5);
    }
}

TEST(Solid, DegenerateOrNonFinitePrimitivesAreRefusedAndLeaveTheSolidAsItWas)
{
    struct Case {
        const char* name;
        std::function<Acad::ErrorStatus(AcDb3dSolid&)> build;
    };
    const double nan = std::nan("");
    // Each case breaks one rule: a zero or infinite size, a value that is not a number, a negative
    // radius, or a torus whose tube radius of 2 exceeds its ring radius of 1.
    const Case cases[] = {
        {"box with zero edge", [](AcDb3dSolid& s) { return s.createBox(1.0, 0.0, 1.0); }},
        {"box with NaN", [nan](AcDb3dSolid& s) { return s.createBox(1.0, nan, 1.0); }},
        {"frustum of zero height", [](AcDb3dSolid& s) { return s.createFrustum(0.0, 1.0, 1.0, 1.0); }},
        {"frustum with negative top", [](AcDb3dSolid& s) { return s.createFrustum(1.0, 1.0, 1.0, -1.0); }},
        {"torus thicker than its ring", [](AcDb3dSolid& s) { return s.createTorus(1.0, 2.0); }},
        {"sphere of infinite radius", [](AcDb3dSolid& s) { return s.createSphere(HUGE_VAL); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDb3dSolid solid;
        EXPECT_EQ(c.build(solid), Acad::eInvalidInput);
        EXPECT_TRUE(solid.isNull());
        // The second round starts from a unit box. A refused call must leave the body already
        // there alone, so the volume has to be 1 afterwards.
        AcDb3dSolid kept;
        ASSERT_EQ(kept.createBox(1.0, 1.0, 1.0), Acad::eOk);
        EXPECT_NE(c.build(kept), Acad::eOk);
        expectRelNear(volumeOf(kept), 1.0, 1e-9);
    }
}

TEST(Solid, SweepVolumesMatchTheFormulas)
{
    struct Case {
        const char* name;
        std::function<Acad::ErrorStatus(AcDb3dSolid&)> build;
        double volume;
        // A relative error. It is wider for some of the sweeps and lofts than for the bodies that
        // match their formula closely.
        double tolerance;
    };
    const Case cases[] = {
        {"circle extruded along its normal",
         [](AcDb3dSolid& s) {
             // The direction (5, 5, 0) is parallel to the normal (1, 1, 0), so its length sqrt(50)
             // is the height and the volume is pi * 7.07 = 22.2. The position of the circle plays
             // no part.
             AcDbCircle circle(AcGePoint3d(1.0, 2.0, 3.0), AcGeVector3d(1.0, 1.0, 0.0), 1.0);
             AcDbSweepOptions options;
             return s.createExtrudedSolid(&circle, AcGeVector3d(5.0, 5.0, 0.0), options);
         },
         kPi * std::sqrt(50.0), 1e-6},
        {"rectangle extruded obliquely",
         [](AcDb3dSolid& s) {
             // Only the part of the direction along the normal counts as height: 2 * 3 * 4 = 24.
             // Multiplying by the length of the slanted direction, sqrt(17), would be wrong.
             auto rect = polygon({{{0, 0}, 0}, {{2, 0}, 0}, {{2, 3}, 0}, {{0, 3}, 0}});
             AcDbSweepOptions options;
             return s.createExtrudedSolid(rect.get(), AcGeVector3d(1.0, 0.0, 4.0), options);
         },
         24.0, 1e-6},
        {"square extruded with a taper",
         [](AcDb3dSolid& s) {
             auto square = polygon({{{0, 0}, 0}, {{2, 0}, 0}, {{2, 2}, 0}, {{0, 2}, 0}});
             AcDbSweepOptions options;
             // This angle draws each side in by 0.5 over a height of 1, so the 2 x 2 square ends
             // as a 1 x 1 square. The volume is (4 + 1 + sqrt(4 * 1)) / 3 = 7 / 3; a taper
             // outwards would give a larger one.
             options.setDraftAngle(std::atan(0.5));
             return s.createExtrudedSolid(square.get(), AcGeVector3d(0.0, 0.0, 1.0), options);
         },
         (4.0 + 1.0 + 2.0) / 3.0, 1e-6},
        {"circle along a quarter arc",
         [](AcDb3dSolid& s) {
             // The circle sits on the start of the arc at (5, 0, 0), and its normal +Y is the
             // arc's direction there. The volume is the area times the path of its centre: pi * (5
             // * pi / 2) = 24.7.
             AcDbCircle circle(AcGePoint3d(5.0, 0.0, 0.0), AcGeVector3d(0.0, 1.0, 0.0), 1.0);
             AcDbArc path(AcGePoint3d::kOrigin, 5.0, 0.0, kPi / 2);
             AcDbSweepOptions options;
             return s.createExtrudedSolid(&circle, &path, options);
         },
         kPi * 2.0 * kPi * 5.0 / 4.0, 1e-4},
        {"loft of two circles",
         [](AcDb3dSolid& s) {
             // Straight walls between radius 2 and radius 1 over a height of 3 make the same
             // frustum as among the primitives, 7 pi. The list of guides stays empty.
             AcDbCircle bottom(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 2.0);
             AcDbCircle top(AcGePoint3d(0.0, 0.0, 3.0), AcGeVector3d::kZAxis, 1.0);
             AcArray<AcDbEntity*> sections, guides;
             sections.append(&bottom);
             sections.append(&top);
             AcDbLoftOptions options;
             return s.createLoftedSolid(sections, guides, nullptr, options);
         },
         kPi * 3.0 / 3.0 * (4.0 + 2.0 + 1.0), 1e-4},
        {"loft of two circles along a line",
         [](AcDb3dSolid& s) {
             AcDbCircle bottom(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 2.0);
             AcDbCircle top(AcGePoint3d(0.0, 0.0, 3.0), AcGeVector3d::kZAxis, 1.0);
             // The path joins the two centres in a straight line, so it must not change the volume
             // compared with the loft without a path.
             AcDbLine path(AcGePoint3d::kOrigin, AcGePoint3d(0.0, 0.0, 3.0));
             AcArray<AcDbEntity*> sections, guides;
             sections.append(&bottom);
             sections.append(&top);
             AcDbLoftOptions options;
             return s.createLoftedSolid(sections, guides, &path, options);
         },
         kPi * 3.0 / 3.0 * (4.0 + 2.0 + 1.0), 1e-3},
        {"ruled loft of four circles along a line",
         [](AcDb3dSolid& s) {
             AcDbCircle a(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 2.0), b(AcGePoint3d(0, 0, 1), AcGeVector3d::kZAxis, 2.0),
                 c(AcGePoint3d(0, 0, 2), AcGeVector3d::kZAxis, 1.0), d(AcGePoint3d(0, 0, 3), AcGeVector3d::kZAxis, 1.0);
             AcDbLine path(AcGePoint3d::kOrigin, AcGePoint3d(0.0, 0.0, 3.0));
             AcArray<AcDbEntity*> sections, guides;
             for (AcDbEntity* e : {&a, &b, &c, &d}) sections.append(e);
             AcDbLoftOptions options;
             // Ruled walls run straight from one section to the next, so the body is a stack of
             // three: a cylinder of 4 pi, a frustum of 7 pi / 3 and a cylinder of pi, together 22
             // pi / 3 = 23.0. A smooth surface through the four circles would not follow this sum.
             options.setRuled(true);
             return s.createLoftedSolid(sections, guides, &path, options);
         },
         kPi * 4.0 + kPi / 3.0 * (4.0 + 2.0 + 1.0) + kPi, 1e-6},
        {"loft of equal circles along a quarter arc",
         [](AcDb3dSolid& s) {
             // The two normals follow the direction of the path: +Y where the arc starts at (5, 0,
             // 0) and -X where it ends at (0, 5, 0). The result is the same quarter torus as the
             // sweep of one circle.
             AcDbCircle first(AcGePoint3d(5.0, 0.0, 0.0), AcGeVector3d(0.0, 1.0, 0.0), 1.0);
             AcDbCircle last(AcGePoint3d(0.0, 5.0, 0.0), AcGeVector3d(-1.0, 0.0, 0.0), 1.0);
             AcDbArc path(AcGePoint3d::kOrigin, 5.0, 0.0, kPi / 2);
             AcArray<AcDbEntity*> sections, guides;
             sections.append(&first);
             sections.append(&last);
             AcDbLoftOptions options;
             return s.createLoftedSolid(sections, guides, &path, options);
         },
         kPi * 2.0 * kPi * 5.0 / 4.0, 1e-3},
        {"ring revolved from a region of lines",
         [](AcDb3dSolid& s) {
             AcDbLine a(AcGePoint3d(2, 0, 0), AcGePoint3d(3, 0, 0)), b(AcGePoint3d(3, 0, 0), AcGePoint3d(3, 0, 1)),
                 c(AcGePoint3d(2, 0, 1), AcGePoint3d(3, 0, 1)), d(AcGePoint3d(2, 0, 0), AcGePoint3d(2, 0, 1));
             // The lines are handed over out of order and not all in the same direction round the
             // square, so the region has to sort and turn them itself. The unit square from x = 2
             // to x = 3 then sweeps a ring of pi * (9 - 4) * 1 = 5 pi.
             auto region = regionOf({&a, &c, &b, &d});
             if (!region) return Acad::eInvalidInput;
             AcDbRevolveOptions options;
             return s.createRevolvedSolid(region.get(), AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 2 * kPi, 0.0,
                                          options);
         },
         kPi * (9.0 - 4.0), 1e-6},
        {"half ring with a start angle",
         [](AcDb3dSolid& s) {
             auto rect = polygon({{{2, 0}, 0}, {{3, 0}, 0}, {{3, 1}, 0}, {{2, 1}, 0}});
             AcDbRevolveOptions options;
             // The sweep is half a turn and begins at 60 degrees. The start angle turns the body
             // about the axis but leaves its volume at half the ring, 5 pi / 2.
             return s.createRevolvedSolid(rect.get(), AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, kPi, kPi / 3,
                                          options);
         },
         kPi * (9.0 - 4.0) / 2.0, 1e-6},
        {"open profile closed along the axis",
         [](AcDb3dSolid& s) {
             AcGePoint3dArray points;
             for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 0, 2),
                                          AcGePoint3d(0, 0, 2)})
                 points.append(p);
             // Both ends lie on the Z axis, but the side along the axis is missing. The revolve
             // has to close it, which gives a cylinder of radius 1 and height 2 with the volume 2
             // pi.
             AcDb3dPolyline profile(AcDb::k3dSimplePoly, points);
             AcDbRevolveOptions options;
             return s.createRevolvedSolid(&profile, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 2 * kPi, 0.0, options);
         },
         2.0 * kPi, 1e-6},
        {"region extruded by a negative height",
         [](AcDb3dSolid& s) {
             auto rect = polygon({{{0, 0}, 0}, {{2, 0}, 0}, {{2, 3}, 0}, {{0, 3}, 0}});
             auto region = regionOf({rect.get()});
             if (!region) return Acad::eInvalidInput;
             // A negative height extrudes against the normal. The volume must still be positive: 2
             // * 3 * 2 = 12.
             return s.extrude(region.get(), -2.0);
         },
         12.0, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDb3dSolid solid;
        ASSERT_EQ(c.build(solid), Acad::eOk);
        // A sweep must give one connected body, not separate pieces that happen to add up to the
        // right volume.
        EXPECT_EQ(solid.numBodies(), 1);
        expectRelNear(volumeOf(solid), c.volume, c.tolerance);
    }
}

TEST(Solid, SplineFittedProfileRevolvesIntoABody)
{
    AcGePoint3dArray points;
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 1), AcGePoint3d(0.6, 0, 0.9), AcGePoint3d(1, 0, 0.5),
                                 AcGePoint3d(1, 0, 0)})
        points.append(p);
    AcDb3dPolyline profile(AcDb::k3dCubicSplinePoly, points);
    AcDbRevolveOptions options;
    AcDb3dSolid solid;
    // The spline ends off the axis: no closed outline, no solid.
    EXPECT_EQ(solid.createRevolvedSolid(&profile, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 2 * kPi, 0.0, options),
              Acad::eInvalidInput);
    // The new end point brings the profile back to the axis, so both ends lie on it and the
    // outline can be closed.
    profile.appendVertex(AcGePoint3d(0, 0, 0));
    profile.setPolyType(AcDb::k3dCubicSplinePoly);
    ASSERT_EQ(solid.createRevolvedSolid(&profile, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 2 * kPi, 0.0, options),
              Acad::eOk);
    double volume = volumeOf(solid);
    // Inside the cylinder of radius 1 and height 1, and more than the cone inside it.
    EXPECT_LT(volume, kPi);
    // A fitted spline has no handy volume formula, so the result is held between two bounds: pi /
    // 3 = 1.05 for the cone and pi = 3.14 for the cylinder.
    EXPECT_GT(volume, kPi / 3.0);
}

// Two kinds of refusal are told apart: eNotImplemented for options that are valid but not
// supported, eInvalidInput for input that can make no solid.
TEST(Solid, UnsupportedOptionsAndBadProfilesAreRefused)
{
    AcDbCircle circle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 1.0);
    AcDbLine line(AcGePoint3d::kOrigin, AcGePoint3d(1.0, 0.0, 0.0));
    AcDbArc arc(AcGePoint3d::kOrigin, 5.0, 0.0, kPi / 2);
    AcDb3dSolid solid;
    AcDbSweepOptions tapered;
    // A taper is accepted when extruding along a straight direction, but not along a path, as
    // here.
    tapered.setDraftAngle(0.1);
    EXPECT_EQ(solid.createExtrudedSolid(&circle, &arc, tapered), Acad::eNotImplemented);
    AcDbSweepOptions plain;
    // A single line encloses no area, so it cannot serve as a profile.
    EXPECT_EQ(solid.createExtrudedSolid(&line, AcGeVector3d::kZAxis, plain), Acad::eInvalidInput);
    EXPECT_EQ(solid.createExtrudedSolid(&circle, AcGeVector3d(0.0, 0.0, 0.0), plain), Acad::eInvalidInput);
    EXPECT_EQ(solid.createExtrudedSolid(nullptr, AcGeVector3d::kZAxis, plain), Acad::eInvalidInput);
    AcArray<AcDbEntity*> sections, guides;
    // One section is too few for a loft.
    sections.append(&circle);
    AcDbLoftOptions loft;
    EXPECT_EQ(solid.createLoftedSolid(sections, guides, nullptr, loft), Acad::eInvalidInput);
    guides.append(&line);
    // With a second section the count is no longer the reason for refusing, so the status below
    // answers to the guide curve alone.
    sections.append(&circle);
    EXPECT_EQ(solid.createLoftedSolid(sections, guides, nullptr, loft), Acad::eNotImplemented);
    // A profile crossing the axis makes no valid body.
    auto crossing = polygon({{{-1, 0}, 0}, {{1, 0}, 0}, {{1, 1}, 0}, {{-1, 1}, 0}});
    AcDbRevolveOptions revolve;
    EXPECT_EQ(solid.createRevolvedSolid(crossing.get(), AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, 2 * kPi, 0.0,
                                        revolve),
              Acad::eInvalidInput);
    // None of the refused calls above may have left a body in the solid.
    EXPECT_TRUE(solid.isNull());
}

TEST(Solid, BooleanOperationsGiveTheExpectedVolumes)
{
    struct Case {
        const char* name;
        AcDb::BoolOperType operation;
        // Builds the second operand. The first is always a 2 x 2 x 2 box reaching from -1 to 1 on
        // each axis.
        std::function<void(AcDb3dSolid&)> second;
        double volume;
        int bodies;
    };
    // The cylinder is longer than the box, so only 2 of its height counts: 8 - pi * 0.25 * 2 =
    // 6.43. A shift by 1 along x overlaps by 1 * 2 * 2 = 4, so the union has 8 + 8 - 4 = 12. A
    // shift along x and y overlaps by 1 * 1 * 2 = 2. Far apart, the volumes simply add to 16, in
    // two bodies.
    const Case cases[] = {
        {"box minus a cylinder through it", AcDb::kBoolSubtract,
         [](AcDb3dSolid& s) { s.createFrustum(4.0, 0.5, 0.5, 0.5); }, 8.0 - kPi * 0.25 * 2.0, 1},
        {"box united with a shifted box", AcDb::kBoolUnite,
         [](AcDb3dSolid& s) {
             s.createBox(2.0, 2.0, 2.0);
             s.transformBy(AcGeMatrix3d::translation(AcGeVector3d(1.0, 0.0, 0.0)));
         },
         12.0, 1},
        {"box intersected with a shifted box", AcDb::kBoolIntersect,
         [](AcDb3dSolid& s) {
             s.createBox(2.0, 2.0, 2.0);
             s.transformBy(AcGeMatrix3d::translation(AcGeVector3d(1.0, 1.0, 0.0)));
         },
         2.0, 1},
        {"box united with a far box", AcDb::kBoolUnite,
         [](AcDb3dSolid& s) {
             s.createBox(2.0, 2.0, 2.0);
             s.transformBy(AcGeMatrix3d::translation(AcGeVector3d(10.0, 0.0, 0.0)));
         },
         16.0, 2},
        {"big cube cuts everything beyond x = 0.5", AcDb::kBoolSubtract,
         [](AcDb3dSolid& s) {
             // An operand thousands of times larger than the box must not spoil the result. After
             // the move its near face lies at x = 0.5, so the box keeps the part from -1 to 0.5,
             // which is 1.5 * 2 * 2 = 6.
             s.createBox(10000.0, 10000.0, 10000.0);
             s.transformBy(AcGeMatrix3d::translation(AcGeVector3d(0.5 + 5000.0, 0.0, 0.0)));
         },
         2.0 * 2.0 * 1.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDb3dSolid first, second;
        ASSERT_EQ(first.createBox(2.0, 2.0, 2.0), Acad::eOk);
        c.second(second);
        // The functions that build the second operand drop their statuses, so a failed build is
        // caught here.
        ASSERT_FALSE(second.isNull());
        ASSERT_EQ(first.booleanOper(c.operation, &second), Acad::eOk);
        expectRelNear(volumeOf(first), c.volume, 1e-6);
        EXPECT_EQ(first.numBodies(), c.bodies);
        EXPECT_TRUE(second.isNull());  // handed over to the result
    }
}

TEST(Solid, CylinderInsideAChamberKeepsItsShareOfVolume)
{
    // A chamber extruded from a region of lines and an arc, intersected with a cylinder of
    // radius 0.4 and height 1 standing fully inside it.
    AcDbLine bottom(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0));
    AcDbLine right(AcGePoint3d(4, 0, 0), AcGePoint3d(4, 2, 0));
    // The half circle about (2, 2) joins the right side at (4, 2) to the left side at (0, 2) and
    // closes the outline.
    AcDbArc top(AcGePoint3d(2, 2, 0), 2.0, 0.0, kPi);
    AcDbLine left(AcGePoint3d(0, 2, 0), AcGePoint3d(0, 0, 0));
    // The curves are given out of order; the region has to connect them by their end points.
    auto region = regionOf({&bottom, &top, &left, &right});
    ASSERT_NE(region, nullptr);
    double area = 0.0;
    ASSERT_EQ(region->getArea(area), Acad::eOk);
    // The 4 x 2 rectangle has an area of 8 and the half disc of radius 2 has 2 pi, together 14.3.
    expectRelNear(area, 8.0 + 2.0 * kPi, 1e-9);
    AcDb3dSolid chamber;
    ASSERT_EQ(chamber.extrude(region.get(), 3.0), Acad::eOk);
    expectRelNear(volumeOf(chamber), 3.0 * (8.0 + 2.0 * kPi), 1e-9);

    AcDb3dSolid cylinder;
    ASSERT_EQ(cylinder.createFrustum(1.0, 0.4, 0.4, 0.4), Acad::eOk);
    // The cylinder is built about the origin, so after the move it covers z from 1 to 2, x from
    // 1.6 to 2.4 and y from 0.6 to 1.4. The chamber reaches from z = 0 to 3 and holds it with room
    // on all sides.
    cylinder.transformBy(AcGeMatrix3d::translation(AcGeVector3d(2.0, 1.0, 1.5)));
    double full = volumeOf(cylinder);
    // The cylinder is the first operand and lies fully inside, so the intersection has to give it
    // back unchanged. Its volume is taken beforehand because the operation replaces the body.
    ASSERT_EQ(cylinder.booleanOper(AcDb::kBoolIntersect, &chamber), Acad::eOk);
    expectRelNear(volumeOf(cylinder), full, 1e-6);
    EXPECT_GT(volumeOf(cylinder), 0.9 * full);
}

TEST(Solid, IntersectionWithoutOverlapLeavesAnEmptySolid)
{
    AcDb3dSolid a, b;
    ASSERT_EQ(a.createBox(1.0, 1.0, 1.0), Acad::eOk);
    ASSERT_EQ(b.createBox(1.0, 1.0, 1.0), Acad::eOk);
    // The boxes cover x from -0.5 to 0.5 and from 4.5 to 5.5, so they do not even touch.
    b.transformBy(AcGeMatrix3d::translation(AcGeVector3d(5.0, 0.0, 0.0)));
    // An intersection without common volume counts as a success. The empty result can be
    // recognised only by isNull.
    ASSERT_EQ(a.booleanOper(AcDb::kBoolIntersect, &b), Acad::eOk);
    EXPECT_TRUE(a.isNull());
    double volume = 0.0;
    // An empty solid has no volume to report, not even zero.
    EXPECT_NE(a.getVolume(volume), Acad::eOk);
    AcDb3dSolid c;
    // The first operand is the empty result from above and the second was never built. Such a
    // union is refused, as is a solid combined with itself in the next line.
    EXPECT_EQ(a.booleanOper(AcDb::kBoolUnite, &c), Acad::eInvalidInput);
    EXPECT_EQ(c.booleanOper(AcDb::kBoolUnite, &c), Acad::eInvalidInput);
}

TEST(Solid, TransformsMoveScaleAndMirrorTheBody)
{
    struct Case {
        const char* name;
        AcGeMatrix3d transform;
        double volume;
        AcGePoint3d centroid;
    };
    // A new matrix is the identity, so setting one entry gives a stretch along x alone, which is
    // not a uniform scale.
    AcGeMatrix3d stretch;
    stretch(0, 0) = 2.0;
    AcGeMatrix3d mirror = AcGeMatrix3d::scaling(1.0);
    mirror(0, 0) = -1.0;
    // Together with the entry above, x becomes 4 - x, a mirror in the plane x = 2. The centroid
    // moves from x = 0 to x = 4, and the volume must stay positive although the determinant is -1.
    mirror(0, 3) = 4.0;
    // The box has 1 * 2 * 3 = 6. Doubling all three directions multiplies that by 8 to 48, and
    // stretching x alone doubles it to 12.
    const Case cases[] = {
        {"move", AcGeMatrix3d::translation(AcGeVector3d(1.0, 2.0, 3.0)), 6.0, AcGePoint3d(1.0, 2.0, 3.0 + 0.5)},
        {"turn about z", AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis), 6.0, AcGePoint3d(0.0, 0.0, 0.5)},
        {"uniform scale", AcGeMatrix3d::scaling(2.0), 48.0, AcGePoint3d(0.0, 0.0, 1.0)},
        {"stretch along x", stretch, 12.0, AcGePoint3d(0.0, 0.0, 0.5)},
        {"mirror", mirror, 6.0, AcGePoint3d(4.0, 0.0, 0.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDb3dSolid solid;
        ASSERT_EQ(solid.createBox(1.0, 2.0, 3.0), Acad::eOk);
        // Moves the box off the origin first, so that scaling about the origin shows in the
        // centroid: z = 0.5 becomes 1.0 at a scale of 2.
        solid.transformBy(AcGeMatrix3d::translation(AcGeVector3d(0.0, 0.0, 0.5)));
        ASSERT_EQ(solid.transformBy(c.transform), Acad::eOk);
        double volume = 0.0;
        AcGePoint3d centroid;
        double mom[3], prod[3], prin[3], gyr[3];
        AcGeVector3d axes[3];
        AcDbExtents extents;
        ASSERT_EQ(solid.getMassProp(volume, centroid, mom, prod, prin, axes, gyr, extents), Acad::eOk);
        expectRelNear(volume, c.volume, 1e-9);
        EXPECT_NEAR(centroid.distanceTo(c.centroid), 0.0, 1e-9);
    }
    AcDb3dSolid solid;
    ASSERT_EQ(solid.createBox(1.0, 1.0, 1.0), Acad::eOk);
    // A scale of zero would flatten the body to a point. It is refused, and the check below shows
    // that the box has survived.
    EXPECT_EQ(solid.transformBy(AcGeMatrix3d::scaling(0.0)), Acad::eInvalidInput);
    expectRelNear(volumeOf(solid), 1.0, 1e-9);
}

TEST(Region, AreasOfOutlinesWithBulgesArcsAndCircles)
{
    struct Case {
        const char* name;
        // Makes the curves of a case and hands them over in a vector that owns them, so they live
        // until the checks are done.
        std::function<std::vector<std::unique_ptr<AcDbCurve>>()> curves;
        double area;
    };
    const Case cases[] = {
        {"polyline with an outward bulge",
         [] {
             std::vector<std::unique_ptr<AcDbCurve>> v;
             // Bulge 1 turns the side from (2, 0) to (2, 2) into a half circle of radius 1. On a
             // counterclockwise outline it bows outwards and adds pi / 2, giving 5.57.
             v.push_back(polygon({{{0, 0}, 0}, {{2, 0}, 1.0}, {{2, 2}, 0}, {{0, 2}, 0}}));
             return v;
         },
         4.0 + kPi / 2.0},
        {"polyline with an inward bulge",
         [] {
             std::vector<std::unique_ptr<AcDbCurve>> v;
             // The same half circle with the sign changed bows inwards and takes pi / 2 away,
             // leaving 2.43.
             v.push_back(polygon({{{0, 0}, 0}, {{2, 0}, -1.0}, {{2, 2}, 0}, {{0, 2}, 0}}));
             return v;
         },
         4.0 - kPi / 2.0},
        {"clockwise polyline with a quarter bulge",
         [] {
             std::vector<std::unique_ptr<AcDbCurve>> v;
             // On a clockwise outline a negative bulge points outwards. tan(pi / 8) is a quarter
             // circle over a chord of 2, so the radius is sqrt(2) and the added piece is the
             // sector pi / 2 less the triangle of 1, about 0.57.
             v.push_back(polygon({{{0, 0}, 0}, {{0, 2}, 0}, {{2, 2}, -std::tan(kPi / 8)}, {{2, 0}, 0}}));
             return v;
         },
         4.0 + (kPi / 2.0 - 1.0)},
        {"open polyline ending on its start, with a zero-length piece",
         [] {
             std::vector<std::unique_ptr<AcDbCurve>> v;
             // The point (3, 0) appears twice, and the last vertex repeats the first although the
             // polyline is not marked closed. Neither may prevent the region, which is the 3 x 1
             // rectangle.
             v.push_back(polygon({{{0, 0}, 0}, {{3, 0}, 0}, {{3, 0}, 0}, {{3, 1}, 0}, {{0, 1}, 0}, {{0, 0}, 0}}, false));
             return v;
         },
         3.0},
        {"circle",
         [] {
             std::vector<std::unique_ptr<AcDbCurve>> v;
             // The normal is neither of unit length nor along an axis, so the area has to be right
             // in a tilted plane too.
             v.push_back(std::make_unique<AcDbCircle>(AcGePoint3d(1, 1, 1), AcGeVector3d(0, 1, 1), 2.0));
             return v;
         },
         4.0 * kPi},
        {"lines and an arc given in any order and direction",
         [] {
             std::vector<std::unique_ptr<AcDbCurve>> v;
             // Together the curves bound a 2 x 2 square with a half disc of radius 1 on top, 4 +
             // pi / 2. The two sides both run downwards, so one of them has to be reversed to
             // close the outline.
             v.push_back(std::make_unique<AcDbLine>(AcGePoint3d(0, 2, 0), AcGePoint3d(0, 0, 0)));
             v.push_back(std::make_unique<AcDbArc>(AcGePoint3d(1, 2, 0), 1.0, 0.0, kPi));
             v.push_back(std::make_unique<AcDbLine>(AcGePoint3d(2, 2, 0), AcGePoint3d(2, 0, 0)));
             v.push_back(std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0)));
             return v;
         },
         4.0 + kPi / 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto curves = c.curves();
        std::vector<AcDbCurve*> raw;
        // regionOf takes plain pointers, while ownership stays with the vector above.
        for (auto& curve : curves) raw.push_back(curve.get());
        auto region = regionOf(raw);
        ASSERT_NE(region, nullptr);
        double area = 0.0;
        ASSERT_EQ(region->getArea(area), Acad::eOk);
        expectRelNear(area, c.area, 1e-9);
        // A single closed polyline can also compute its area itself, so the two results are
        // compared with each other. Cases of several curves or an open polyline are left out.
        if (auto* poly = AcDbPolyline::cast(curves[0].get()); poly && curves.size() == 1 && poly->isClosed()) {
            double polyArea = 0.0;
            ASSERT_EQ(poly->getArea(polyArea), Acad::eOk);
            expectRelNear(polyArea, area, 1e-9);
        }
    }
}

TEST(Region, CurvesMakeOneRegionPerClosedOutline)
{
    AcDbCircle a(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.0);
    AcDbCircle b(AcGePoint3d(5, 0, 0), AcGeVector3d::kZAxis, 1.0);
    AcDbLine stray(AcGePoint3d(10, 0, 0), AcGePoint3d(11, 0, 0));
    AcDbVoidPtrArray in, out;
    in.append(&a);
    in.append(&b);
    in.append(&stray);
    // The stray line belongs to no closed outline. It is passed over as long as the other curves
    // give regions, but on its own it makes the call fail below.
    ASSERT_EQ(AcDbRegion::createFromCurves(in, out), Acad::eOk);
    EXPECT_EQ(out.length(), 2);
    // The regions now belong to the test, and the array holds untyped pointers, so each needs the
    // cast for the right destructor to run.
    for (void* r : out) delete static_cast<AcDbRegion*>(r);

    AcDbVoidPtrArray open, none;
    open.append(&stray);
    EXPECT_EQ(AcDbRegion::createFromCurves(open, none), Acad::eInvalidInput);
    EXPECT_EQ(none.length(), 0);

    // A figure eight crosses itself: no region.
    auto eight = polygon({{{0, 0}, 0}, {{2, 2}, 0}, {{2, 0}, 0}, {{0, 2}, 0}});
    // Its first and third sides are the two diagonals and meet at (1, 1), so the outline is closed
    // but cuts itself.
    AcDbVoidPtrArray crossing, crossingOut;
    crossing.append(eight.get());
    EXPECT_EQ(AcDbRegion::createFromCurves(crossing, crossingOut), Acad::eInvalidInput);

    AcDb3dSolid notACurve;
    AcDbVoidPtrArray wrong, wrongOut;
    // The array accepts any pointer, so the wrong kind of object has to be noticed at run time.
    wrong.append(&notACurve);
    EXPECT_EQ(AcDbRegion::createFromCurves(wrong, wrongOut), Acad::eInvalidInput);
}

TEST(Region, NormalFollowsTheCurveAndTransformsWithTheRegion)
{
    AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, -1), 1.0);
    auto region = regionOf({&circle});
    ASSERT_NE(region, nullptr);
    AcGeVector3d normal;
    ASSERT_EQ(region->getNormal(normal), Acad::eOk);
    EXPECT_TRUE(normal.isEqualTo(AcGeVector3d(0, 0, -1)));
    // Extruding by a positive height follows the normal.
    AcDb3dSolid solid;
    ASSERT_EQ(solid.extrude(region.get(), 2.0), Acad::eOk);
    AcDbExtents extents;
    ASSERT_EQ(solid.getGeomExtents(extents), Acad::eOk);
    // The normal points down, so a height of 2 reaches from z = 0 to z = -2 and not upwards.
    EXPECT_NEAR(extents.minPoint().z, -2.0, 1e-9);
    EXPECT_NEAR(extents.maxPoint().z, 0.0, 1e-9);

    // A quarter turn about the X axis takes the direction -Z to +Y, which is the normal expected
    // below.
    ASSERT_EQ(region->transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kXAxis)), Acad::eOk);
    ASSERT_EQ(region->getNormal(normal), Acad::eOk);
    EXPECT_TRUE(normal.isEqualTo(AcGeVector3d(0, 1, 0)));
    AcGePlane plane;
    int planarity = 0;
    ASSERT_EQ(region->getPlane(plane, planarity), Acad::eOk);
    // A value of 1 says that the region lies in a plane.
    EXPECT_EQ(planarity, 1);
    double perimeter = 0.0;
    ASSERT_EQ(region->getPerimeter(perimeter), Acad::eOk);
    expectRelNear(perimeter, 2.0 * kPi, 1e-9);
}

TEST(Region, MirroringAcrossALineOfItsPlaneTurnsTheNormal)
{
    // The normal is the cross product of the images of two axes of the plane (as for other
    // planar entities): mirroring through a plane across the region turns it over, mirroring
    // through the region's own plane leaves it.
    struct Case {
        const char* name;
        AcGePlane mirrorPlane;
        AcGeVector3d normal;
    };
    // Mirroring x takes the plane's axes X and Y to -X and Y, whose cross product is -Z. Mirroring
    // z leaves X and Y as they are, so the normal stays +Z.
    const Case cases[] = {
        {"mirror across the region (x to -x)", AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis),
         AcGeVector3d(0, 0, -1)},
        {"mirror through its own plane", AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis), AcGeVector3d(0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The square lies wholly on one side of the mirror plane x = 0, so the first case moves it
        // as well as turning its normal.
        auto square = polygon({{{1, 0}, 0}, {{3, 0}, 0}, {{3, 2}, 0}, {{1, 2}, 0}});
        auto region = regionOf({square.get()});
        ASSERT_NE(region, nullptr);
        AcGeMatrix3d mirror;
        mirror.setToMirroring(c.mirrorPlane);
        ASSERT_EQ(region->transformBy(mirror), Acad::eOk);
        AcGeVector3d normal;
        ASSERT_EQ(region->getNormal(normal), Acad::eOk);
        EXPECT_TRUE(normal.isEqualTo(c.normal)) << normal.x << " " << normal.y << " " << normal.z;
        // Extrusion follows the new normal.
        AcDb3dSolid solid;
        ASSERT_EQ(solid.extrude(region.get(), 1.0), Acad::eOk);
        expectRelNear(volumeOf(solid), 4.0, 1e-9);
        AcDbExtents extents;
        ASSERT_EQ(solid.getGeomExtents(extents), Acad::eOk);
        // The body reaches 1 unit along the normal from z = 0, so the middle lies at +0.5 or -0.5
        // depending on the sign of the normal.
        EXPECT_NEAR(extents.center().z, 0.5 * c.normal.z, 1e-9);
    }
}

TEST(SolidFiling, SolidsAndRegionsRoundTripThroughTheFiler)
{
    AcDbDatabase db;
    AcDb3dSolid solid;
    ASSERT_EQ(solid.createTorus(3.0, 1.0), Acad::eOk);
    // Moves the torus away from the origin, so the stream holds a body that is no longer in the
    // place where it was made.
    solid.transformBy(AcGeMatrix3d::translation(AcGeVector3d(1.0, 2.0, 3.0)));
    DwgMemoryFiler filer(AcDb::kFileFiler, &db);
    ASSERT_EQ(solid.dwgOut(&filer), Acad::eOk);
    // The same filer is used for writing and reading. Without the rewind, reading would begin
    // behind the data just written.
    filer.rewind();
    AcDb3dSolid read;
    ASSERT_EQ(read.dwgIn(&filer), Acad::eOk);
    expectRelNear(volumeOf(read), volumeOf(solid), 1e-9);

    AcDbCircle circle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 2.0);
    auto region = regionOf({&circle});
    ASSERT_NE(region, nullptr);
    // The region goes through a copy filer, the solids through file filers, so both kinds are
    // tried.
    DwgMemoryFiler regionFiler(AcDb::kCopyFiler, &db);
    ASSERT_EQ(region->dwgOut(&regionFiler), Acad::eOk);
    regionFiler.rewind();
    AcDbRegion regionRead;
    ASSERT_EQ(regionRead.dwgIn(&regionFiler), Acad::eOk);
    double area = 0.0;
    ASSERT_EQ(regionRead.getArea(area), Acad::eOk);
    expectRelNear(area, 4.0 * kPi, 1e-9);

    // An empty solid stays empty.
    AcDb3dSolid empty;
    DwgMemoryFiler emptyFiler(AcDb::kFileFiler, &db);
    ASSERT_EQ(empty.dwgOut(&emptyFiler), Acad::eOk);
    emptyFiler.rewind();
    AcDb3dSolid emptyRead;
    ASSERT_EQ(emptyRead.dwgIn(&emptyFiler), Acad::eOk);
    // Being empty has to be part of the stream: reading it back succeeds and still gives no body.
    EXPECT_TRUE(emptyRead.isNull());
}

TEST(SolidFiling, DamagedStreamsAreRefusedWithAStatus)
{
    AcDbDatabase db;
    AcDb3dSolid solid;
    ASSERT_EQ(solid.createBox(1.0, 2.0, 3.0), Acad::eOk);
    DwgMemoryFiler filer(AcDb::kFileFiler, &db);
    ASSERT_EQ(solid.dwgOut(&filer), Acad::eOk);
    // Keeps one undamaged stream, from which each case makes its own damaged copy.
    const std::vector<std::uint8_t> good = filer.bytes();
    struct Case {
        const char* name;
        std::function<std::vector<std::uint8_t>()> damage;
    };
    const Case cases[] = {
        {"cut short in the body", [&] { return std::vector<std::uint8_t>(good.begin(), good.end() - 100); }},
        {"cut short before the body", [&] { return std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 20); }},
        {"one byte of the body changed",
         [&] {
             auto bytes = good;
             // An XOR with a value other than zero is certain to change the byte. The length stays
             // the same, so only the content can give the damage away.
             bytes[bytes.size() - 200] ^= 0x5a;
             return bytes;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler reader(AcDb::kFileFiler, &db);
        reader.setBytes(c.damage());
        AcDb3dSolid read;
        // Any status but eOk will do. What matters besides is that no half-read body stays in the
        // solid.
        EXPECT_NE(read.dwgIn(&reader), Acad::eOk);
        EXPECT_TRUE(read.isNull());
    }
}

TEST(SolidFiling, BrokenBodyTextsFromOutsideAreRefusedWithoutHangingOrCrashing)
{
    // The kernel's own reader loops for ever on some cut texts and trips over others; bodies
    // from files are read on trial in a child process first.
    solidkernel::setTrialReadLimit(2);
    AcDb3dSolid solid;
    ASSERT_EQ(solid.createFrustum(2.0, 1.0, 1.0, 0.5), Acad::eOk);
    // Holds the undamaged body text. The broken texts are made from it, and it is read itself at
    // the end.
    std::string good;
    ASSERT_EQ(solidkernel::toBytes(solid.shape(), good), Acad::eOk);
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string digitsChanged = good;
    // Looks at every 41st character from a third of the way on and replaces a digit d by (d + 7)
    // mod 10, so 5 becomes 2 and no digit stays the same. Length and layout of the text are kept,
    // so only its numbers are wrong.
    for (std::size_t i = good.size() / 3; i < digitsChanged.size(); i += 41)
        if (digitsChanged[i] >= '0' && digitsChanged[i] <= '9') digitsChanged[i] = static_cast<char>('0' + (digitsChanged[i] - '0' + 7) % 10);
    // The cuts are fractions of the length, so they still fall inside the text when the kernel
    // writes a longer or shorter one.
    const Case cases[] = {
        {"empty", ""},
        {"not a body", "not a body at all"},
        {"cut in the tables", good.substr(0, good.size() / 5)},
        {"cut in the middle (the reader loops)", good.substr(0, good.size() * 45 / 100)},
        {"cut near the end", good.substr(0, good.size() * 9 / 10)},
        {"head missing", good.substr(good.size() / 3)},
        {"digits changed", digitsChanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        solidkernel::Shape shape;
        Acad::ErrorStatus es = solidkernel::fromUntrustedBytes(c.bytes, shape);
        // Either refused, or read into a valid body: never a hang, a crash or a damaged body.
        if (es == Acad::eOk) {
            // A body that was accepted must also be usable, and computing its surface area is the
            // test of that. Changed digits, for instance, may still describe some valid shape.
            double area = 0.0;
            EXPECT_EQ(solidkernel::surfaceArea(shape, area), Acad::eOk);
        } else {
            // A refusal has to carry this one status, and the shape must come back empty.
            EXPECT_EQ(es, Acad::eDwgCorrupt);
            EXPECT_TRUE(shape.isNull());
        }
    }
    // The undamaged text must pass through the same reader. Otherwise a reader that refused
    // everything would satisfy the loop above.
    solidkernel::Shape shape;
    EXPECT_EQ(solidkernel::fromUntrustedBytes(good, shape), Acad::eOk);
    EXPECT_EQ(solidkernel::solidCount(shape), 1);
    // The limit is not tied to a shape, so it is set back to 0 for the tests that follow.
    solidkernel::setTrialReadLimit(0);
}

TEST(SolidFiling, SolidSurvivesSaveAndOpen)
{
    auto folder = makeTempFolder("SolidSurvivesSaveAndOpen");
    auto path = folder / "solid.dwg";
    {
        // The first database lives in its own block and is gone before the file is opened, so
        // nothing below can come from memory.
        AcDbDatabase db;
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        // Created with new because appending passes it to the database. From then on it is closed,
        // not deleted.
        auto* solid = new AcDb3dSolid();
        ASSERT_EQ(solid->createFrustum(2.0, 1.0, 1.0, 0.5), Acad::eOk);
        ASSERT_EQ(space->appendAcDbEntity(solid), Acad::eOk);
        solid->setColorIndex(3);
        // The solid and the block are closed before saving, so that no object is still open for
        // writing when the file is made.
        solid->close();
        space->close();
        ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
    }
    // The first argument leaves out the default drawing, since readDwgFile expects to fill an
    // empty database.
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecordIterator* it = nullptr;
    space->newIterator(it);
    int solids = 0;
    for (; !it->done(); it->step()) {
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(it->getEntity(entity, AcDb::kForRead), Acad::eOk);
        // The cast gives null for other kinds of entity, so only solids are counted and measured.
        if (auto* solid = AcDb3dSolid::cast(entity)) {
            ++solids;
            // A height of 2 with radii 1 and 0.5 gives pi * 2 / 3 * (1 + 0.5 + 0.25) = 3.67.
            expectRelNear(volumeOf(*solid), kPi * 2.0 / 3.0 * (1.0 + 0.5 + 0.25), 1e-9);
            EXPECT_EQ(solid->colorIndex(), 3);
        }
        // Closed for each kind of entity, solid or not, before the iterator moves on.
        entity->close();
    }
    // newIterator hands the iterator to the caller, who has to delete it.
    delete it;
    space->close();
    // The checks in the loop do not run at all for an empty model space, so the count makes sure
    // that the solid was found.
    EXPECT_EQ(solids, 1);
    std::filesystem::remove_all(folder);
}

TEST(SolidDraw, BoxDrawsOneShellWithItsEdgesVisibleAndDiagonalsHidden)
{
    AcDb3dSolid box;
    ASSERT_EQ(box.createBox(1.0, 2.0, 3.0), Acad::eOk);
    AcGiDrawRecorder recorder;
    recorder.drawEntity(&box);
    const DrawRecord& record = recorder.record();
    ASSERT_EQ(record.count(PrimitiveKind::Shell), 1u);
    const DrawPrimitive* shell = nullptr;
    for (const DrawPrimitive& p : record.primitives)
        if (p.kind == PrimitiveKind::Shell) shell = &p;
    // The pointer refers into the record, which belongs to the recorder and lives until the test
    // ends.
    ASSERT_NE(shell, nullptr);
    // Six faces of two triangles: 12 triangles, 36 edge entries; the 24 on the box's edges
    // are visible, the 12 on the face diagonals are not.
    EXPECT_EQ(shell->faceList.size(), 12u * 4u);
    // A triangle takes four places in the face list, its count and three vertices, but has only
    // three edge entries: 12 * 4 = 48 against 12 * 3 = 36.
    ASSERT_EQ(shell->edgeVisibility.size(), 36u);
    int visible = 0;
    for (std::uint8_t v : shell->edgeVisibility) visible += v == kAcGiVisible ? 1 : 0;
    // Each of the 12 box edges is shared by two triangles and so appears twice, which makes 24.
    // The six diagonals appear twice as well and make up the other 12.
    EXPECT_EQ(visible, 24);
    EXPECT_EQ(record.count(PrimitiveKind::Polyline), 0u);  // flat faces have no isolines
    for (const AcGePoint3d& p : shell->points) {
        // The box is centred on the origin, so an edge of 1 reaches 0.5 along x and an edge of 3
        // reaches 1.5 along z.
        EXPECT_LE(std::fabs(p.x), 0.5 + 1e-12);
        EXPECT_LE(std::fabs(p.z), 1.5 + 1e-12);
    }
}

TEST(SolidDraw, RoundSolidsDrawIsolinesAndReachTheDxfWriter)
{
    AcDb3dSolid cylinder;
    ASSERT_EQ(cylinder.createFrustum(4.0, 1.0, 1.0, 1.0), Acad::eOk);
    AcGiDrawRecorder recorder;
    recorder.drawEntity(&cylinder);
    const DrawRecord& record = recorder.record();
    ASSERT_EQ(record.count(PrimitiveKind::Shell), 1u);
    // Four lines along the side, each running the full height.
    EXPECT_EQ(record.count(PrimitiveKind::Polyline), 4u);
    for (const DrawPrimitive& p : record.primitives) {
        if (p.kind != PrimitiveKind::Polyline) continue;
        // Compares only the two ends of the line, and by absolute difference, since an isoline may
        // run up or down.
        EXPECT_NEAR(std::fabs(p.points.front().z - p.points.back().z), 4.0, 1e-9);
    }

    auto folder = makeTempFolder("RoundSolidsDraw");
    auto dxf = folder / "cylinder.dxf";
    RenderOptions options;
    std::wstring error;
    ASSERT_TRUE(writeRecordAsDxf(record, options, dxf, error));
    const std::string output = runPython(folder,
                                         "import ezdxf\n"
                                         "doc = ezdxf.readfile('" + dxf.string() + "')\n"
                                         "faces = [e for e in doc.modelspace() if e.dxftype() == 'POLYLINE' and e.is_poly_face_mesh]\n"
                                         "print('polyfaces=%d' % len(faces))\n");
    // Two checks are needed. The first shows that the script got as far as printing a count;
    // without it, a traceback would pass the second, which only rules out a count of zero.
    EXPECT_NE(output.find("polyfaces="), std::string::npos) << output;
    EXPECT_EQ(output.find("polyfaces=0"), std::string::npos) << output;
    std::filesystem::remove_all(folder);
}

TEST(SolidDraw, SolidShowsInAPicture)
{
    AcDb3dSolid block, hole;
    ASSERT_EQ(block.createBox(4.0, 4.0, 2.0), Acad::eOk);
    // The cylinder is 4 high and the block 2 thick, so it sticks out on both sides and leaves a
    // hole right through.
    ASSERT_EQ(hole.createFrustum(4.0, 1.0, 1.0, 1.0), Acad::eOk);
    ASSERT_EQ(block.booleanOper(AcDb::kBoolSubtract, &hole), Acad::eOk);
    AcGiDrawRecorder recorder;
    recorder.drawEntity(&block);
    auto folder = makeTempFolder("SolidShowsInAPicture");
    auto png = folder / "block.png";
    RenderOptions options;
    options.view = ViewKind::Iso;
    options.width = 200;
    options.height = 150;
    std::wstring error;
    ASSERT_TRUE(renderRecordToPng(recorder.record(), options, png, error));
    // The corner pixel lies in the margin and stands for the background. Any pixel of another
    // colour counts as drawn, which keeps the test free of a fixed line colour.
    const std::string output = runPython(folder,
                                         "from PIL import Image\n"
                                         "im = Image.open('" + png.string() + "').convert('RGB')\n"
                                         "bg = im.getpixel((0, 0))\n"
                                         "n = sum(1 for p in im.getdata() if p != bg)\n"
                                         "print('size=%dx%d' % im.size)\n"
                                         "print('drawn=%d' % n)\n");
    EXPECT_NE(output.find("size=200x150"), std::string::npos) << output;
    // The number starts 6 characters further on, after "drawn=". Should the text be missing, the
    // ASSERT below stops the test before stoi can read from a wrong place.
    auto at = output.find("drawn=");
    ASSERT_NE(at, std::string::npos) << output;
    // Edges of the block and the hole: a good number of pixels, far from all of them.
    int drawn = std::stoi(output.substr(at + 6));
    EXPECT_GT(drawn, 300);
    // Half of the 200 x 150 pixels is 15000. A picture flooded with colour would exceed that,
    // while an empty one fails the lower bound.
    EXPECT_LT(drawn, 200 * 150 / 2);
    std::filesystem::remove_all(folder);
}
