/*
 * Drives a draw recorder through the interfaces a drawable is given and compares the flat list of
 * primitives it leaves with values worked out by hand. A test sets traits, transforms or a view
 * first, then issues geometry calls, and reads the record last, because a primitive carries the
 * state in force at the moment of its call. Nested drawing is scripted through a small drawable
 * whose behaviour comes from lambdas, so a test picks the flags, traits and return values. Calls
 * the recorder refuses leave no primitive behind but are listed in the record as rejected.
 */
#include "AcGiDrawRecorder.h"

#include <cmath>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "AcGiDrawable.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Turns a bare number into an id with no object behind it. Such an id is good for comparing and
// for null checks, and must not be opened.
AcDbObjectId fakeId(std::uintptr_t value) { return AcDbObjectId(reinterpret_cast<AcDbObjectSlot*>(value)); }

// Compares with an absolute tolerance, because a rotation by kPi / 2 leaves rounding residue: its
// cosine comes out near 6e-17 instead of 0.
void expectPoint(const AcGePoint3d& actual, const AcGePoint3d& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

// A drawable whose attributes and drawing are given by the test.
class ScriptedDrawable : public AcGiDrawable {
public:
    // A callback left unset is an empty std::function, which throws when called, so the overrides
    // below test it first.
    std::function<Adesk::UInt32(AcGiDrawableTraits*)> attributes;
    std::function<bool(AcGiWorldDraw*)> world;
    std::function<void(AcGiViewportDraw*)> viewport;

    Adesk::UInt32 setAttributes(AcGiDrawableTraits* traits) override
    {
        // Without a script the traits stay untouched and no flags are reported, so the drawable is
        // drawn with its container's traits.
        return attributes ? attributes(traits) : kDrawableNone;
    }
    // The default of true says the drawing is complete; a script that returns false makes the
    // recorder go on to viewportDraw.
    bool worldDraw(AcGiWorldDraw* draw) override { return world ? world(draw) : true; }
    void viewportDraw(AcGiViewportDraw* draw) override
    {
        if (viewport) viewport(draw);
    }
};

TEST(DrawRecorder, RecordsTheTraitsInForceWithEachPrimitive)
{
    AcGiDrawRecorder recorder(kAcGiHideOrShadeCommand);
    AcGiWorldDraw* draw = recorder.worldDraw();
    AcGiSubEntityTraits& traits = draw->subEntityTraits();
    const AcGePoint3d line[2] = {{0, 0, 0}, {10, 0, 0}};

    traits.setColor(1);
    traits.setLayer(fakeId(0x100));
    traits.setLineType(fakeId(0x200));
    traits.setLineWeight(AcDb::kLnWt050);
    traits.setSelectionMarker(10000);
    // The primitive has to take a copy of the traits here. The setters below change the same
    // traits object, yet the first record must still show a null material and no fill.
    draw->geometry().polyline(2, line);

    AcCmEntityColor rgb(10, 20, 30);
    traits.setTrueColor(rgb);
    traits.setMaterial(fakeId(0x300));
    traits.setFillType(kAcGiFillAlways);
    // The cast hands over an 8-bit alpha, which must come back by alpha with the value 128.
    traits.setTransparency(AcCmTransparency(static_cast<std::uint8_t>(128)));
    draw->geometry().circle(AcGePoint3d(0, 0, 0), 5.0, AcGeVector3d(0, 0, 1));

    const DrawRecord& record = recorder.record();
    // An ASSERT, since the indexing below would read past the end of a shorter list.
    ASSERT_EQ(record.primitives.size(), 2u);
    EXPECT_EQ(record.regenType, kAcGiHideOrShadeCommand);

    const DrawTraits& first = record.primitives[0].traits;
    EXPECT_EQ(first.colorIndex, 1);
    // setColor also moves the true colour to the index method, so the two ways of reading the
    // colour agree.
    EXPECT_TRUE(first.trueColor.isByACI());
    EXPECT_EQ(first.layerId, fakeId(0x100));
    EXPECT_EQ(first.linetypeId, fakeId(0x200));
    EXPECT_EQ(first.lineWeight, AcDb::kLnWt050);
    EXPECT_EQ(first.selectionMarker, 10000);
    EXPECT_TRUE(first.materialId.isNull());
    EXPECT_EQ(first.fillType, kAcGiFillNever);

    const DrawTraits& second = record.primitives[1].traits;
    EXPECT_EQ(second.colorIndex, 1) << "a true colour leaves the index as it was";
    EXPECT_EQ(second.trueColor, rgb);
    EXPECT_EQ(second.materialId, fakeId(0x300));
    EXPECT_EQ(second.fillType, kAcGiFillAlways);
    EXPECT_TRUE(second.transparency.isByAlpha());
    EXPECT_EQ(second.transparency.alpha(), 128);
    EXPECT_EQ(second.layerId, fakeId(0x100)) << "traits stay until changed";
    // Compared exactly, because the radius is stored as it was passed, without arithmetic.
    EXPECT_EQ(record.primitives[1].radius, 5.0);
}

TEST(DrawRecorder, ColourSettersKeepIndexAndTrueColourInStep)
{
    struct Case {
        const char* name;
        std::function<void(AcGiSubEntityTraits&)> set;
        Adesk::UInt16 index;
        AcCmEntityColor::ColorMethod method;
    };
    // Pairs a setter call with the index and the colour method that must both follow from it. In
    // the last case a colour of method kNone has no index to offer, and the traits answer 256, the
    // same index as by layer.
    const Case cases[] = {
        {"index colour", [](AcGiSubEntityTraits& t) { t.setColor(5); }, 5, AcCmEntityColor::kByACI},
        {"index 256 is by layer", [](AcGiSubEntityTraits& t) { t.setColor(256); }, 256, AcCmEntityColor::kByLayer},
        {"index 0 is by block", [](AcGiSubEntityTraits& t) { t.setColor(0); }, 0, AcCmEntityColor::kByBlock},
        {"true colour by index",
         [](AcGiSubEntityTraits& t) {
             AcCmEntityColor c;
             c.setColorIndex(40);
             t.setTrueColor(c);
         },
         40, AcCmEntityColor::kByACI},
        {"true colour none",
         [](AcGiSubEntityTraits& t) {
             AcCmEntityColor c;
             c.setColorMethod(AcCmEntityColor::kNone);
             t.setTrueColor(c);
         },
         256, AcCmEntityColor::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recorder for each case, so that a setter that misses one of the two values shows
        // the default and not what the case before left there.
        AcGiDrawRecorder recorder;
        c.set(recorder.worldDraw()->subEntityTraits());
        EXPECT_EQ(recorder.worldDraw()->subEntityTraits().color(), c.index);
        EXPECT_EQ(recorder.worldDraw()->subEntityTraits().trueColor().colorMethod(), c.method);
    }
}

TEST(DrawRecorder, KeepsTheModelTransformStack)
{
    AcGiDrawRecorder recorder;
    AcGiWorldGeometry& geometry = recorder.worldDraw()->geometry();
    const AcGePoint3d point[1] = {{1, 0, 0}};

    // A push multiplies on the right of the matrix in force, so the transform pushed last acts
    // first on a point. In the opposite order (1, 0, 0) would end at (0, 11, 0).
    geometry.pushModelTransform(AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0)));
    geometry.pushModelTransform(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d(0, 0, 1)));
    geometry.polypoint(1, point);  // rotated first, then moved: (10, 1, 0)
    EXPECT_TRUE(geometry.getModelToWorldTransform().isEqualTo(
        AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0)) * AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d(0, 0, 1))));
    geometry.popModelTransform();
    geometry.polypoint(1, point);  // (11, 0, 0)
    geometry.popModelTransform();
    geometry.polypoint(1, point);  // (1, 0, 0)
    geometry.pushModelTransform(AcGeVector3d(1, 0, 0));  // plane of normal +X: its Z axis is world X
    // The centre lies on the plane's Z axis, so its world position (2, 0, 0) doesn't depend on how
    // the plane's X axis is chosen.
    geometry.circle(AcGePoint3d(0, 0, 2), 1.0, AcGeVector3d(0, 0, 1));
    geometry.popModelTransform();
    // Three pushes have met three pops by now, so the stack is empty. The extra pop must leave it
    // so and be counted.
    geometry.popModelTransform();  // one too many

    const DrawRecord& record = recorder.record();
    ASSERT_EQ(record.primitives.size(), 4u);
    // The number of transforms pushed when the primitive was recorded; the fourth value belongs to
    // the circle.
    const int depths[] = {2, 1, 0, 1};
    const AcGePoint3d world[] = {{10, 1, 0}, {11, 0, 0}, {1, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(record.primitives[i].transformDepth, depths[i]);
        // Points are stored as passed, in model coordinates. The matrix is kept beside them, and
        // worldPoints applies it on request.
        expectPoint(record.primitives[i].points[0], AcGePoint3d(1, 0, 0));
        expectPoint(worldPoints(record.primitives[i])[0], world[i]);
    }
    EXPECT_EQ(record.primitives[3].transformDepth, depths[3]);
    expectPoint(record.primitives[3].modelToWorld * record.primitives[3].centre, AcGePoint3d(2, 0, 0));
    EXPECT_EQ(record.unmatchedPops, 1);
}

TEST(DrawRecorder, RecordsMeshEdgeVisibilitiesInMeshEdgeOrder)
{
    // 2 rows x 3 columns: row edges (2 per row) first, then column edges (1 per column).
    const AcGePoint3d vertices[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    // 2 rows of 2 edges give the first four values, 3 columns of 1 edge the last three. The
    // silhouette at index 4 is therefore the first column edge.
    const std::uint8_t visibility[7] = {kAcGiVisible, kAcGiVisible, kAcGiInvisible, kAcGiInvisible,
                                        kAcGiSilhouette, kAcGiInvisible, kAcGiVisible};
    // One colour per face: (2 - 1) * (3 - 1) = 2.
    const short faceColors[2] = {1, 3};
    AcGiEdgeData edges;
    // The array goes in without a length, so it must hold a value for each mesh edge; how many
    // belong to it follows from the rows and columns.
    edges.setVisibility(visibility);
    AcGiFaceData faces;
    faces.setColors(faceColors);

    AcGiDrawRecorder recorder(kAcGiShadedDisplay);
    recorder.worldDraw()->geometry().mesh(2, 3, vertices, &edges, &faces);

    const DrawRecord& record = recorder.record();
    ASSERT_EQ(record.count(PrimitiveKind::Mesh), 1u);
    const DrawPrimitive& mesh = record.primitives[0];
    EXPECT_EQ(mesh.rows, 2u);
    EXPECT_EQ(mesh.columns, 3u);
    ASSERT_EQ(mesh.points.size(), 6u);
    // Vertices run row by row: index 4 is row 1, column 1, from 1 * 3 + 1.
    expectPoint(mesh.points[4], AcGePoint3d(1, 1, 0));
    EXPECT_EQ(mesh.edgeVisibility, std::vector<std::uint8_t>(visibility, visibility + 7));
    EXPECT_EQ(mesh.faceColors, std::vector<short>({1, 3}));
    // Edge data that was not supplied stays empty instead of being filled with defaults.
    EXPECT_TRUE(mesh.edgeColors.empty());
    EXPECT_EQ(meshEdgeCount(2, 3), 7u);
    EXPECT_EQ(meshFaceCount(2, 3), 2u);
}

TEST(DrawRecorder, RecordsShellFacesWithHolesAndPerLoopEdges)
{
    // A square plate with a square hole, then a triangle: 4 + 4 + 3 edges.
    const AcGePoint3d vertices[11] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {4, 4, 0},  {6, 4, 0},
                                      {6, 6, 0}, {4, 6, 0},  {20, 0, 0}, {30, 0, 0}, {20, 10, 0}};
    // A positive count opens a face and a negative one adds a hole to the face before it. The
    // hole's loop turns the other way from the outer one. The entries add up to 5 + 5 + 4 = 14,
    // the length passed to shell.
    const Adesk::Int32 faceList[] = {4, 0, 1, 2, 3, -4, 7, 6, 5, 4, 3, 8, 9, 10};
    std::uint8_t visibility[11];
    // The values cycle through 0, 1, 2, so a list shifted by one edge would not match; edge 10
    // gets 10 % 3 = 1.
    for (int i = 0; i < 11; ++i) visibility[i] = static_cast<std::uint8_t>(i % 3);
    AcGiEdgeData edges;
    edges.setVisibility(visibility);

    AcGiDrawRecorder recorder(kAcGiHideOrShadeCommand);
    recorder.worldDraw()->geometry().shell(11, vertices, 14, faceList, &edges);

    const DrawRecord& record = recorder.record();
    ASSERT_EQ(record.count(PrimitiveKind::Shell), 1u);
    const DrawPrimitive& shell = record.primitives[0];
    // The list is kept as given, signs included, so that the faces can be parsed from the record
    // later.
    EXPECT_EQ(shell.faceList, std::vector<Adesk::Int32>(faceList, faceList + 14));
    EXPECT_EQ(shell.edgeVisibility.size(), 11u);
    EXPECT_EQ(shell.edgeVisibility[10], 1);

    std::vector<ShellFace> faces;
    // The parser needs the vertex count as well as the list, to tell an index that is out of
    // range.
    ASSERT_TRUE(parseShellFaces(shell.faceList.data(), shell.faceList.size(), shell.points.size(), faces));
    ASSERT_EQ(faces.size(), 2u);
    ASSERT_EQ(faces[0].holes.size(), 1u);
    EXPECT_EQ(faces[0].holes[0], std::vector<Adesk::Int32>({7, 6, 5, 4}));
    EXPECT_TRUE(faces[1].holes.empty());
    EXPECT_EQ(shellEdgeCount(faces), 11u);
}

TEST(DrawRecorder, RefusesInconsistentShellFaceLists)
{
    struct Case {
        const char* name;
        std::vector<Adesk::Int32> faceList;
    };
    // With 4 vertices the valid indices are 0 to 3, so 4 is the first one too high. INT32_MIN has
    // no positive counterpart in 32 bits, which makes it the hard case when a hole's length is
    // worked out from its negative count.
    const Case cases[] = {
        {"count of zero", {0, 1, 2}},
        {"hole before any face", {-3, 0, 1, 2}},
        {"loop runs past the list", {4, 0, 1, 2}},
        {"index past the vertices", {3, 0, 1, 4}},
        {"negative index", {3, 0, -1, 2}},
        {"smallest count", {INT32_MIN, 0}},
    };
    const AcGePoint3d vertices[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGiDrawRecorder recorder;
        // Refusal is expected to be whole: the call returns false, no half-read shell reaches the
        // primitives, and one rejected call is noted.
        EXPECT_FALSE(recorder.worldDraw()->geometry().shell(4, vertices, static_cast<Adesk::UInt32>(c.faceList.size()),
                                                            c.faceList.data()));
        EXPECT_TRUE(recorder.record().primitives.empty());
        EXPECT_EQ(recorder.record().rejectedCalls.size(), 1u);
    }
}

TEST(DrawRecorder, ComputesThreePointCirclesAndArcs)
{
    AcGiDrawRecorder recorder;
    AcGiWorldGeometry& geometry = recorder.worldDraw()->geometry();
    geometry.circle(AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0), AcGePoint3d(-1, 0, 0));
    // Clockwise seen from +Z: the normal turns to -Z and the sweep is three quarters.
    geometry.circularArc(AcGePoint3d(5, 0, 0), AcGePoint3d(0, -5, 0), AcGePoint3d(0, 5, 0));
    // Points on one straight line define no circle. The call is rejected, which is why two
    // primitives and one rejected call are expected below.
    geometry.circle(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 1), AcGePoint3d(2, 2, 2));

    const DrawRecord& record = recorder.record();
    ASSERT_EQ(record.primitives.size(), 2u);
    const DrawPrimitive& circle = record.primitives[0];
    expectPoint(circle.centre, AcGePoint3d(0, 0, 0));
    EXPECT_NEAR(circle.radius, 1.0, 1e-12);
    EXPECT_TRUE(circle.normal.isEqualTo(AcGeVector3d(0, 0, 1)));
    // The record remembers that three points were given, although centre, radius and normal are
    // computed from them.
    EXPECT_TRUE(circle.threePointForm);

    const DrawPrimitive& arc = record.primitives[1];
    expectPoint(arc.centre, AcGePoint3d(0, 0, 0));
    EXPECT_NEAR(arc.radius, 5.0, 1e-12);
    EXPECT_TRUE(arc.normal.isEqualTo(AcGeVector3d(0, 0, -1)));
    // The start vector runs from the centre to the start point and keeps the radius as its length;
    // it is not a unit vector.
    EXPECT_TRUE(arc.startVector.isEqualTo(AcGeVector3d(5, 0, 0)));
    // Clockwise from (5, 0, 0), the point (0, -5, 0) comes after a quarter turn and the end (0, 5,
    // 0) after three, so the sweep is 1.5 * kPi about -Z.
    EXPECT_NEAR(arc.sweepAngle, 1.5 * kPi, 1e-12);
    EXPECT_EQ(record.rejectedCalls.size(), 1u);
}

TEST(DrawRecorder, NestedDrawableSetsItsOwnTraitsAndLeavesTheContainerIntact)
{
    ScriptedDrawable child;
    child.attributes = [](AcGiDrawableTraits* traits) {
        traits->setColor(3);
        traits->setLayer(fakeId(0x40));
        // The conversion fixes the lambda's return type to the integer the callback expects
        // instead of the enumeration.
        return Adesk::UInt32(AcGiDrawable::kDrawableIsAnEntity);
    };
    child.world = [](AcGiWorldDraw* draw) {
        const AcGePoint3d line[2] = {{0, 0, 0}, {1, 0, 0}};
        // Drawn before the child pushes anything, so the container's transform alone acts on it.
        draw->geometry().polyline(2, line);
        // Left pushed on purpose: the recorder must not let it leak into the container.
        draw->geometry().pushModelTransform(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 50)));
        draw->geometry().popModelTransform();
        // Still on the stack when the child returns. The recorder has to take it off and count it
        // as unpopped.
        draw->geometry().pushModelTransform(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 99)));
        return true;
    };
    ScriptedDrawable block;
    // The child is captured by reference, which holds because it is declared first and outlives
    // the drawing.
    block.world = [&child](AcGiWorldDraw* draw) {
        draw->geometry().draw(&child);
        // The child's leftover is gone by now, so the top of the stack is the container's
        // transform. Popping it would shift the line drawn after the block; the recorder refuses
        // and counts the pop.
        draw->geometry().popModelTransform();  // not the block's to pop
        return true;
    };

    AcGiDrawRecorder recorder;
    AcGiWorldDraw* draw = recorder.worldDraw();
    draw->subEntityTraits().setColor(5);
    draw->geometry().pushModelTransform(AcGeMatrix3d::translation(AcGeVector3d(100, 0, 0)));
    draw->geometry().draw(&block);
    const AcGePoint3d after[2] = {{0, 0, 0}, {0, 1, 0}};
    draw->geometry().polyline(2, after);

    const DrawRecord& record = recorder.record();
    // A drawable's entry comes before what it draws: block, child, the child's line, then the
    // container's line.
    ASSERT_EQ(record.primitives.size(), 4u);
    const DrawPrimitive& blockEntry = record.primitives[0];
    EXPECT_EQ(blockEntry.kind, PrimitiveKind::Drawable);
    EXPECT_EQ(blockEntry.drawable, &block);
    EXPECT_EQ(blockEntry.traits.colorIndex, 5) << "the block sets nothing: the container's traits";
    // endIndex is one past the last entry drawn inside, so the block at 0 spans entries 1 and 2.
    EXPECT_EQ(blockEntry.endIndex, 3);
    EXPECT_EQ(blockEntry.parent, -1);

    const DrawPrimitive& childEntry = record.primitives[1];
    EXPECT_EQ(childEntry.kind, PrimitiveKind::Drawable);
    EXPECT_EQ(childEntry.parent, 0);
    EXPECT_EQ(childEntry.nestingDepth, 1);
    EXPECT_EQ(childEntry.drawableFlags, static_cast<Adesk::UInt32>(AcGiDrawable::kDrawableIsAnEntity));
    EXPECT_EQ(childEntry.endIndex, 3);

    const DrawPrimitive& childLine = record.primitives[2];
    EXPECT_EQ(childLine.parent, 1);
    EXPECT_EQ(childLine.nestingDepth, 2);
    EXPECT_EQ(childLine.traits.colorIndex, 3);
    EXPECT_EQ(childLine.traits.layerId, fakeId(0x40));
    expectPoint(worldPoints(childLine)[1], AcGePoint3d(101, 0, 0));

    const DrawPrimitive& containerLine = record.primitives[3];
    // Colour and layer are back to the container's values, although the child set its own on the
    // way.
    EXPECT_EQ(containerLine.traits.colorIndex, 5);
    EXPECT_TRUE(containerLine.traits.layerId.isNull());
    // The container's own push survived both the child's leftover and the block's stray pop.
    EXPECT_EQ(containerLine.transformDepth, 1);
    expectPoint(worldPoints(containerLine)[1], AcGePoint3d(100, 1, 0));
    EXPECT_EQ(record.unpoppedTransforms, 1);
    EXPECT_EQ(record.unmatchedPops, 1);
}

TEST(DrawRecorder, CallsViewportDrawWhenWorldDrawIsNotComplete)
{
    ScriptedDrawable part;
    part.world = [](AcGiWorldDraw*) { return false; };
    part.viewport = [](AcGiViewportDraw* draw) {
        AcGeVector3d direction = draw->viewport().viewDir();
        const AcGePoint3d line[2] = {{0, 0, 0}, AcGePoint3d(0, 0, 0) + direction};
        draw->geometry().polyline(2, line);
    };
    ScriptedDrawable invisible;
    // The flag alone must keep the drawable from drawing: its worldDraw would record a circle if
    // it were called.
    invisible.attributes = [](AcGiDrawableTraits*) { return Adesk::UInt32(AcGiDrawable::kDrawableIsInvisible); };
    invisible.world = [](AcGiWorldDraw* draw) {
        draw->geometry().circle(AcGePoint3d(0, 0, 0), 1.0, AcGeVector3d(0, 0, 1));
        return true;
    };

    AcGiDrawRecorder recorder;
    // The view has to be set before drawing, because the part reads its direction while it is
    // drawn. The direction is the unit vector from target to camera, here (10, -10, 10) divided by
    // 10 * sqrt(3).
    recorder.setView(AcGePoint3d(10, -10, 10), AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1));
    recorder.drawEntity(&part);
    recorder.drawEntity(&invisible);

    const DrawRecord& record = recorder.record();
    // The part, the line from its viewport draw, and an entry for the invisible drawable with
    // nothing inside.
    ASSERT_EQ(record.primitives.size(), 3u);
    EXPECT_FALSE(record.primitives[0].worldDrawResult);
    EXPECT_TRUE(record.primitives[0].viewportDrawCalled);
    EXPECT_TRUE(record.primitives[1].fromViewportDraw);
    expectPoint(record.primitives[1].points[1], AcGePoint3d(1 / std::sqrt(3.0), -1 / std::sqrt(3.0), 1 / std::sqrt(3.0)));
    EXPECT_EQ(record.primitives[2].kind, PrimitiveKind::Drawable);
    EXPECT_EQ(record.primitives[2].endIndex, 3) << "an invisible drawable draws nothing";
}

TEST(DrawRecorder, AnswersTheViewRegenerationPlotFlagAndDeviation)
{
    AcGiDrawRecorder recorder(kAcGiForExplode);
    recorder.setPlotGeneration(true);
    recorder.setView(AcGePoint3d(0, -100, 0), AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1));
    recorder.setClipping(true, false, 5.0, -7.0);
    // Front clipping is on and back clipping off, with distances of different sign, so swapped
    // values would show.
    recorder.setDeviation(kAcGiMaxDevForFacet, 0.25);

    AcGiViewportDraw* draw = recorder.viewportDraw();
    EXPECT_EQ(draw->regenType(), kAcGiForExplode);
    EXPECT_TRUE(draw->context()->isPlotGeneration());
    EXPECT_EQ(draw->rawGeometry(), &draw->geometry());
    EXPECT_TRUE(draw->viewport().viewDir().isEqualTo(AcGeVector3d(0, -1, 0)));
    AcGePoint3d camera;
    draw->viewport().getCameraLocation(camera);
    expectPoint(camera, AcGePoint3d(0, -100, 0));
    // Preset to the opposite of what is expected, so a call that writes nothing fails the test.
    bool clipFront = false, clipBack = true;
    double front = 0, back = 0;
    draw->viewport().getFrontAndBackClipValues(clipFront, clipBack, front, back);
    EXPECT_TRUE(clipFront);
    EXPECT_FALSE(clipBack);
    EXPECT_EQ(front, 5.0);
    EXPECT_EQ(back, -7.0);

    // Eye coordinates: the camera lies on +Z, the up vector on +Y.
    AcGeMatrix3d modelToEye;
    draw->viewport().getModelToEyeTransform(modelToEye);
    // The eye system has its origin at the target, so the camera lies at its distance of 100 from
    // it.
    expectPoint(modelToEye * camera, AcGePoint3d(0, 0, 100));
    expectPoint(modelToEye * AcGePoint3d(0, 0, 3), AcGePoint3d(0, 3, 0));

    EXPECT_EQ(draw->deviation(kAcGiMaxDevForFacet, AcGePoint3d(1, 2, 3)), 0.25);
    // No deviation was set for circles, so the answer is the recorder's default of 0.5. The query
    // is logged like the other one.
    EXPECT_EQ(draw->deviation(kAcGiMaxDevForCircle, AcGePoint3d()), 0.5);
    const DrawRecord& record = recorder.record();
    ASSERT_EQ(record.deviationQueries.size(), 2u);
    EXPECT_EQ(record.deviationQueries[0].type, kAcGiMaxDevForFacet);
    expectPoint(record.deviationQueries[0].point, AcGePoint3d(1, 2, 3));
    EXPECT_TRUE(record.plotGeneration);
    EXPECT_EQ(record.regenType, kAcGiForExplode);
}

TEST(DrawRecorder, PrintsPrimitivesReadably)
{
    AcGiDrawRecorder recorder;
    recorder.worldDraw()->subEntityTraits().setColor(3);
    const AcGePoint3d vertices[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // A 2 x 2 mesh has 2 + 2 = 4 edges. Their values are printed as digits run together, which
    // gives 1021.
    const std::uint8_t visibility[4] = {1, 0, 2, 1};
    AcGiEdgeData edges;
    edges.setVisibility(visibility);
    recorder.worldDraw()->geometry().mesh(2, 2, vertices, &edges);
    std::ostringstream text;
    text << recorder.record().primitives[0];
    // rfind with position 0 matches at the start of the text and nowhere else, so this checks the
    // prefix and leaves the rest of the line open.
    EXPECT_EQ(text.str().rfind("mesh depth 0 transforms 0 2x2 points [(0, 0, 0) (1, 0, 0)", 0), 0u) << text.str();
    EXPECT_NE(text.str().find("edges 1021 traits {color 3,"), std::string::npos) << text.str();
}

}  // namespace
