/*
 * Checks the PNG, SVG and DXF written from recorded drawing calls by reading the files back with
 * independent tools. A typical test sets traits and draws through an AcGiDrawRecorder, hands the
 * record and a RenderOptions to a writer, then runs a Python script whose key=value lines return
 * as a map of strings to compare. Layers and linetypes are made-up ids that gain a meaning only
 * through the lookup callbacks in the options, so a scene and its options must agree on the
 * numbers. The edge visibility test works on a recorded primitive directly, without a file.
 */
#include "RecordRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "AcGiDrawRecorder.h"
#include "AcGiDrawable.h"
#include "DrawRecord.h"
#include "RecordGeometry.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Turns a small number into an id by reinterpreting it as a slot pointer. No object stands behind
// it, so the id may be compared and passed to the lookup callbacks but must not be opened. Equal
// numbers give equal ids, which the lookups below rely on.
AcDbObjectId fakeId(std::uintptr_t value) { return AcDbObjectId(reinterpret_cast<AcDbObjectSlot*>(value)); }

// Runs Debian's Python (which has PIL and ezdxf) and answers its "key=value" lines.
std::map<std::string, std::string> runPython(const std::string& script)
{
    // The process id keeps test processes that run at the same time from overwriting each other's
    // script. Within one process the name is the same for each call, so calls must not overlap.
    const std::filesystem::path scriptPath =
        std::filesystem::temp_directory_path() / ("render_check_" + std::to_string(::getpid()) + ".py");
    {
        // The stream lives in its own block so that it is flushed and closed before Python opens
        // the script.
        std::ofstream out(scriptPath);
        out << script;
    }
    // Callers read this map with operator[], which gives an empty string for a key Python never
    // printed. A crashed script therefore shows up as a failed comparison, not as an exception.
    std::map<std::string, std::string> answers;
    // Standard error is joined to the output so that a Python traceback can be collected and shown
    // by a failing expectation.
    FILE* pipe = ::popen(("/usr/bin/python3 " + scriptPath.string() + " 2>&1").c_str(), "r");
    if (!pipe) return answers;
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ::pclose(pipe);
    std::filesystem::remove(scriptPath);
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // Splits at the first equals sign, so "p3_3=255,255,255" gives the key p3_3 and a value
        // may itself contain one. A repeated key keeps its last value, and a line without the sign
        // is gathered under "output".
        auto equals = line.find('=');
        if (equals != std::string::npos) answers[line.substr(0, equals)] = line.substr(equals + 1);
        else answers["output"] += line + "\n";
    }
    return answers;
}

// Gives each test its own scratch folder, which is removed with its contents after the test even
// when an ASSERT ends the body early.
class RenderRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep the folder unique when several test processes run
        // in parallel.
        m_folder = std::filesystem::temp_directory_path() /
                   ("render_test_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    // Builds the path only. Nothing is created, so a test can also use it for a file that is
    // expected not to exist.
    std::filesystem::path file(const std::string& name) const { return m_folder / name; }

    std::filesystem::path m_folder;
};

// A filled blue square 0..10 x 0..10 only: at 200 x 200 with a margin of 20 it spans the
// pixels 20..180 either way.
DrawRecord filledSquare()
{
    AcGiDrawRecorder recorder;
    AcGiWorldDraw* draw = recorder.worldDraw();
    // Traits come before the geometry call, because a primitive is recorded with the traits in
    // force at that moment.
    draw->subEntityTraits().setColor(5);
    draw->subEntityTraits().setFillType(kAcGiFillAlways);
    // 160 usable pixels over 10 units make 16 pixels a unit, so the centre (5, 5) lands on pixel
    // 20 + 5 * 16 = 100 in both directions.
    const AcGePoint3d square[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    draw->geometry().polygon(4, square);
    return recorder.takeRecord();
}

// One quad of a mesh (2 x 2 vertices) with only its bottom edge visible, in red.
DrawRecord meshWithHiddenEdges()
{
    AcGiDrawRecorder recorder;
    AcGiWorldDraw* draw = recorder.worldDraw();
    draw->subEntityTraits().setColor(1);
    // The vertices go row by row: the first two are the bottom row, the last two the top row.
    const AcGePoint3d vertices[4] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}};
    // Row edges: bottom, top; column edges: left, right.
    const std::uint8_t visibility[4] = {kAcGiVisible, kAcGiInvisible, kAcGiInvisible, kAcGiSilhouette};
    AcGiEdgeData edges;
    // Row edges come first, then column edges: 2 rows of one edge and 2 columns of one edge make
    // the four entries. The right edge is marked as silhouette and is expected to be drawn in the
    // plan view, where it bounds the quad.
    edges.setVisibility(visibility);
    draw->geometry().mesh(2, 2, vertices, &edges);
    return recorder.takeRecord();
}

// Builds a script that prints "size=WxH" and, for each pixel asked for, a line such as
// "p100_100=0,0,255". Converting to RGB first makes getpixel answer three numbers whatever mode
// the PNG was saved in. The path goes unescaped into single quotes, so it must not contain a quote
// or a backslash, and the pixels must lie inside the picture or the script stops.
std::string pixelScript(const std::filesystem::path& png, const std::vector<std::pair<int, int>>& pixels)
{
    std::string script = "from PIL import Image\nim = Image.open('" + png.string() +
                         "').convert('RGB')\nprint('size=%dx%d' % im.size)\n";
    for (auto [x, y] : pixels)
        script += "print('p" + std::to_string(x) + "_" + std::to_string(y) + "=%d,%d,%d' % im.getpixel((" +
                  std::to_string(x) + "," + std::to_string(y) + ")))\n";
    // The text ends with a newline, so more Python can be appended to it, as the test of the empty
    // record does.
    return script;
}

// The same record is drawn in both views. Colour index 5 is pure blue, hence the expected 0,0,255
// in the middle.
TEST_F(RenderRecordTest, PngShowsTheFilledColourInPlanAndIsoViews)
{
    const DrawRecord record = filledSquare();
    for (ViewKind view : {ViewKind::Plan, ViewKind::Iso}) {
        SCOPED_TRACE(view == ViewKind::Plan ? "plan" : "iso");
        RenderOptions options;
        options.view = view;
        options.width = 200;
        options.height = 200;
        const std::filesystem::path png = file(view == ViewKind::Plan ? "plan.png" : "iso.png");
        std::wstring error;
        ASSERT_TRUE(renderRecordToPng(record, options, png, error)) << std::string(error.begin(), error.end());
        // (100, 100) is the middle of the picture and must be covered by the square in either
        // view, while (3, 3) lies in the margin and must keep the white background.
        auto answers = runPython(pixelScript(png, {{100, 100}, {3, 3}}));
        EXPECT_EQ(answers["size"], "200x200") << answers["output"];
        EXPECT_EQ(answers["p100_100"], "0,0,255");
        EXPECT_EQ(answers["p3_3"], "255,255,255");
    }
}

// Opposite edges carry different visibility, so a writer that mixes up bottom and top or left and
// right is caught.
TEST_F(RenderRecordTest, PngLeavesInvisibleMeshEdgesOut)
{
    RenderOptions options;
    options.width = 200;
    options.height = 200;
    const std::filesystem::path png = file("mesh.png");
    std::wstring error;
    ASSERT_TRUE(renderRecordToPng(meshWithHiddenEdges(), options, png, error));
    // Bottom edge at y = 180, top at y = 20, left at x = 20, right at x = 180.
    auto answers = runPython(pixelScript(png, {{100, 179}, {100, 180}, {100, 19}, {100, 20}, {19, 100}, {20, 100},
                                               {179, 100}, {180, 100}}));
    // Each edge is looked up in two neighbouring pixels, since a line on a pixel boundary may be
    // drawn into either. A visible edge needs ink in at least one of them, an invisible one needs
    // both white. A missing answer counts as not white, so a failed script is noticed at the
    // invisible edges.
    auto isWhite = [&](const std::string& key) { return answers[key] == "255,255,255"; };
    EXPECT_FALSE(isWhite("p100_179") && isWhite("p100_180")) << "visible bottom edge";
    EXPECT_TRUE(isWhite("p100_19") && isWhite("p100_20")) << "invisible top edge";
    EXPECT_TRUE(isWhite("p19_100") && isWhite("p20_100")) << "invisible left edge";
    EXPECT_FALSE(isWhite("p179_100") && isWhite("p180_100")) << "silhouette right edge";
}

TEST_F(RenderRecordTest, ColoursComeFromIndexTrueColourLayerAndEnclosingBlock)
{
    // The function applies the traits of the case before the square is drawn, and expected is the
    // centre pixel in the form the script prints it.
    struct Case {
        const char* name;
        std::function<void(AcGiSubEntityTraits&)> set;
        std::string expected;
    };
    // Index 1 is red. Index 7 is the foreground colour and so depends on the background: on white
    // it has to come out black, not white.
    const Case cases[] = {
        {"index colour", [](AcGiSubEntityTraits& t) { t.setColor(1); }, "255,0,0"},
        {"index 7 is black on white", [](AcGiSubEntityTraits& t) { t.setColor(7); }, "0,0,0"},
        {"true colour", [](AcGiSubEntityTraits& t) { t.setTrueColor(AcCmEntityColor(10, 200, 30)); }, "10,200,30"},
        {"by layer",
         [](AcGiSubEntityTraits& t) {
             // 256 means by layer, so the colour has to come from the lookup: layer 0x10 has index
             // 3, which gives 0,255,0.
             t.setColor(256);
             t.setLayer(fakeId(0x10));
         },
         "0,255,0"},
    };
    RenderOptions options;
    options.width = 200;
    options.height = 200;
    // A lookup fills in the info and answers true for an id it knows, and answers false for any
    // other.
    options.layerLookup = [](AcDbObjectId id, LayerInfo& info) {
        if (id != fakeId(0x10)) return false;
        info.name = L"Pipes";
        info.color.setColorIndex(3);
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGiDrawRecorder recorder;
        AcGiWorldDraw* draw = recorder.worldDraw();
        c.set(draw->subEntityTraits());
        draw->subEntityTraits().setFillType(kAcGiFillAlways);
        const AcGePoint3d square[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
        draw->geometry().polygon(4, square);
        // The cases share one file name. The picture is read before the next case overwrites it.
        const std::filesystem::path png = file("colour.png");
        std::wstring error;
        ASSERT_TRUE(renderRecordToPng(recorder.record(), options, png, error));
        EXPECT_EQ(runPython(pixelScript(png, {{100, 100}}))["p100_100"], c.expected);
    }
}

TEST_F(RenderRecordTest, BlockContentTakesColourAndLayerZeroFromTheEnclosingDrawable)
{
    // The block draws a filled square with the colour and layer it is given; it is drawn
    // inside a container coloured magenta on layer "Rohre" (green).
    class Block : public AcGiDrawable {
    public:
        // The test sets both before the block is drawn. A colour of 0 means by block, 256 by
        // layer.
        Adesk::UInt16 color = 0;
        AcDbObjectId layer;
        bool worldDraw(AcGiWorldDraw* draw) override
        {
            draw->subEntityTraits().setColor(color);
            draw->subEntityTraits().setLayer(layer);
            draw->subEntityTraits().setFillType(kAcGiFillAlways);
            const AcGePoint3d square[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
            draw->geometry().polygon(4, square);
            return true;
        }
    };
    struct Case {
        const char* name;
        Adesk::UInt16 color;
        std::uintptr_t layer;
        std::string expected;
    };
    // The container is magenta (index 6) on layer 0x10. By block gives its 255,0,255. By layer on
    // 0x30, which is named "0", moves on to the container's layer and gives green. By layer on
    // 0x40 stays there and gives that layer's own blue.
    const Case cases[] = {
        {"by block", 0, 0x30, "255,0,255"},
        {"by layer on layer 0", 256, 0x30, "0,255,0"},
        {"by layer on its own layer", 256, 0x40, "0,0,255"},
    };
    RenderOptions options;
    options.width = 200;
    options.height = 200;
    options.layerLookup = [](AcDbObjectId id, LayerInfo& info) {
        // The entries are id, name and colour index. The ids are arbitrary, so only the name marks
        // 0x30 as layer zero, and its own colour 7 must not appear in a result.
        const std::pair<std::uintptr_t, std::pair<const wchar_t*, Adesk::Int16>> layers[] = {
            {0x30, {L"0", 7}}, {0x10, {L"Rohre", 3}}, {0x40, {L"Kalt", 5}}};
        for (const auto& [key, value] : layers) {
            if (id != fakeId(key)) continue;
            info.name = value.first;
            info.color.setColorIndex(value.second);
            return true;
        }
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Block block;
        block.color = c.color;
        block.layer = fakeId(c.layer);
        AcGiDrawRecorder recorder;
        // The recorder's own traits play the part of the container: they are in force when draw
        // calls the block, so they are what the block's content can inherit.
        recorder.worldDraw()->subEntityTraits().setColor(6);
        recorder.worldDraw()->subEntityTraits().setLayer(fakeId(0x10));
        recorder.worldDraw()->geometry().draw(&block);
        const std::filesystem::path png = file("block.png");
        std::wstring error;
        ASSERT_TRUE(renderRecordToPng(recorder.record(), options, png, error));
        EXPECT_EQ(runPython(pixelScript(png, {{100, 100}}))["p100_100"], c.expected);
    }
}

// Everything a view draws, on two layers, for the SVG and DXF readers.
DrawRecord mixedScene()
{
    // The counts expected by the DXF test follow from this scene, so a primitive added or removed
    // here changes them.
    AcGiDrawRecorder recorder;
    AcGiWorldDraw* draw = recorder.worldDraw();
    AcGiWorldGeometry& geometry = draw->geometry();
    AcGiSubEntityTraits& traits = draw->subEntityTraits();

    traits.setLayer(fakeId(0x10));
    traits.setColor(256);
    // Two points make a plain LINE in the DXF.
    const AcGePoint3d line[2] = {{0, 0, 0}, {100, 0, 0}};
    geometry.polyline(2, line);
    // This path climbs from z = 0 to z = 5, so it cannot be stored as a flat polyline and becomes
    // a 3D POLYLINE.
    const AcGePoint3d path[4] = {{0, 10, 0}, {20, 10, 0}, {20, 30, 5}, {40, 30, 5}};
    geometry.polyline(4, path);
    traits.setColor(1);
    geometry.circle(AcGePoint3d(50, 50, 0), 10.0, AcGeVector3d(0, 0, 1));
    // Starts on the X axis and sweeps a quarter turn, which the DXF test reads back as 0 to 90
    // degrees.
    geometry.circularArc(AcGePoint3d(80, 50, 0), 5.0, AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0), kPi / 2);

    // A circle standing in the YZ plane, moved by a model transform.
    geometry.pushModelTransform(AcGeMatrix3d::translation(AcGeVector3d(5, 0, 0)));
    // The centre (0, 20, 0) and the pushed move of 5 along X give the world centre (5, 20, 0) that
    // the DXF test expects.
    geometry.circle(AcGePoint3d(0, 20, 0), 3.0, AcGeVector3d(1, 0, 0));
    // Without this pop, what follows would be moved by 5 along X as well.
    geometry.popModelTransform();

    traits.setLayer(fakeId(0x20));
    traits.setTrueColor(AcCmEntityColor(255, 128, 0));
    // Two rows of three vertices, giving two quads side by side.
    const AcGePoint3d vertices[6] = {{0, 60, 0}, {10, 60, 0}, {20, 60, 0}, {0, 70, 0}, {10, 70, 0}, {20, 70, 0}};
    // Two rows of 2 edges and three columns of 1 edge make 7 entries: bottom row 1,1, top row 0,0,
    // columns 1,0,2. The first quad therefore has a hidden middle column and a hidden top edge,
    // which the DXF writes as the corners 1,-2,-5,4.
    const std::uint8_t meshVisibility[7] = {1, 1, 0, 0, 1, 0, 2};
    AcGiEdgeData meshEdges;
    meshEdges.setVisibility(meshVisibility);
    geometry.mesh(2, 3, vertices, &meshEdges);

    // Vertices 0 to 3 are the outer square, 4 to 7 the square hole inside it and 8 to 12 the
    // pentagon.
    const AcGePoint3d shellVertices[13] = {{30, 60, 0}, {50, 60, 0}, {50, 80, 0}, {30, 80, 0}, {35, 65, 0},
                                           {45, 65, 0}, {45, 75, 0}, {35, 75, 0}, {60, 60, 0}, {70, 60, 0},
                                           {75, 70, 0}, {65, 78, 0}, {58, 70, 0}};
    // A face is a count followed by that many vertex numbers, and a negative count makes it a hole
    // in the face before it. The hole runs 7,6,5,4, against the direction of its square. The
    // entries add up to 5 + 5 + 6 = 16, the length passed to shell.
    const Adesk::Int32 faceList[] = {4, 0, 1, 2, 3, -4, 7, 6, 5, 4, 5, 8, 9, 10, 11, 12};
    // One entry for each edge in the order of the face list: 4 for the square, 4 for the hole and
    // 5 for the pentagon. Entry 8 is thus the edge from vertex 8 to vertex 9.
    std::uint8_t shellVisibility[13];
    for (std::uint8_t& v : shellVisibility) v = kAcGiVisible;
    shellVisibility[8] = kAcGiInvisible;  // first edge of the pentagon
    AcGiEdgeData shellEdges;
    shellEdges.setVisibility(shellVisibility);
    geometry.shell(13, shellVertices, 16, faceList, &shellEdges);

    traits.setColor(7);
    geometry.text(AcGePoint3d(0, -20, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0), 5.0, 1.0, 0.0,
                  L"Vorlauf W\u00e4rme");
    const AcGePoint3d dots[2] = {{90, 90, 0}, {95, 95, 0}};
    geometry.polypoint(2, dots);
    // A ray has no end of its own, but the DXF test counts it as one LINE.
    geometry.ray(AcGePoint3d(100, 0, 0), AcGePoint3d(110, 10, 0));
    return recorder.takeRecord();
}

// Describes the two layers of mixedScene and leaves size and view to the caller. The second name
// holds a letter outside ASCII as well as the forbidden colon, and the DXF test checks what
// becomes of both.
RenderOptions twoLayers()
{
    RenderOptions options;
    options.layerLookup = [](AcDbObjectId id, LayerInfo& info) {
        if (id == fakeId(0x10)) {
            info.name = L"Rohre";
            info.color.setColorIndex(3);
            return true;
        }
        if (id == fakeId(0x20)) {
            info.name = L"D\u00e4mmung:Kalt";  // ':' is not allowed in a DXF layer name
            info.color.setRGB(0, 0, 250);
            return true;
        }
        return false;
    };
    return options;
}

TEST(EdgesSeenFrom, SilhouetteEdgesShowOnlyWhereTheyOutlineTheSurface)
{
    // A closed cylinder mesh along X (radius 10, 16 segments, the last column repeating the
    // first): ring edges visible, every column edge a silhouette edge.
    constexpr int n = 16;
    std::vector<AcGePoint3d> vertices;
    // Row 0 at x = 0 has the vertices 0 to 16 and row 1 at x = 100 the vertices 17 to 33. Vertex
    // 16 repeats vertex 0, so two column edges lie on the seam.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i <= n; ++i)
            vertices.emplace_back(row * 100.0, 10 * std::cos(2 * kPi * i / n), 10 * std::sin(2 * kPi * i / n));
    // Ring edges come first in the edge data: 2 rows of 16 make 32 visible entries, followed by 17
    // silhouette entries for the columns.
    std::vector<std::uint8_t> visibility(2 * n, kAcGiVisible);
    visibility.resize(2 * n + n + 1, kAcGiSilhouette);
    AcGiEdgeData edges;
    edges.setVisibility(visibility.data());
    AcGiDrawRecorder recorder(kAcGiHideOrShadeCommand);
    recorder.worldDraw()->geometry().mesh(2, n + 1, vertices.data(), &edges);
    // Refers into the recorder's own record, so the recorder has to stay alive and unchanged while
    // the cases run.
    const DrawPrimitive& mesh = recorder.record().primitives[0];

    struct Case {
        const char* name;
        AcGeVector3d viewDirection;
        std::vector<int> columns;  // column edges shown
    };
    // Column i stands at 22.5 * i degrees, measured from the Y axis. Seen from above the outline
    // lies at 0, 180 and 360 degrees, columns 0, 8 and 16. Seen along Y it lies at 90 and 270
    // degrees, columns 4 and 12.
    const Case cases[] = {
        {"from above: the outlines at y = +-10, the seam included", {0, 0, 1}, {0, 8, 16}},
        {"from the side: the outlines at z = +-10", {0, 1, 0}, {4, 12}},
        {"along the axis: every face edge-on", {1, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> columns;
        int rings = 0;
        for (const WorldEdge& edge : edgesSeenFrom(mesh, c.viewDirection)) {
            // A ring edge joins neighbours in a row, such as 3 and 4, while a column edge jumps a
            // whole row of 17, such as 3 and 20. The difference tells them apart, and the start of
            // a column edge is also its column number.
            if (edge.to == edge.from + 1) ++rings;
            else columns.push_back(edge.from);
        }
        // Ring edges are marked visible, so all 32 must come back whatever the view direction.
        EXPECT_EQ(rings, 2 * n);
        EXPECT_EQ(columns, c.columns);
    }
}

TEST_F(RenderRecordTest, SvgIsWellFormedWithTheRequestedSize)
{
    RenderOptions options = twoLayers();
    options.view = ViewKind::Iso;
    options.width = 640;
    options.height = 480;
    const std::filesystem::path svg = file("scene.svg");
    std::wstring error;
    ASSERT_TRUE(renderRecordToSvg(mixedScene(), options, svg, error));
    // ElementTree puts the namespace in braces before the tag name, so the script keeps only what
    // follows the closing brace.
    auto answers = runPython("import xml.etree.ElementTree as ET\n"
                             "root = ET.parse('" + svg.string() + "').getroot()\n"
                             "print('tag=' + root.tag.split('}')[-1])\n"
                             "print('width=' + root.get('width'))\n"
                             "print('height=' + root.get('height'))\n"
                             "paths = [e for e in root.iter() if e.tag.endswith('path')]\n"
                             "print('paths=%d' % len(paths))\n");
    EXPECT_EQ(answers["tag"], "svg") << answers["output"];
    // Only the start of the text is compared, which accepts a unit after the number.
    EXPECT_TRUE(answers["width"].rfind("640", 0) == 0) << answers["width"];
    EXPECT_TRUE(answers["height"].rfind("480", 0) == 0) << answers["height"];
    // An empty answer is replaced by 0, because stoi throws on an empty string and would hide the
    // output shown above.
    EXPECT_GT(std::stoi(answers["paths"].empty() ? "0" : answers["paths"]), 10);
}

TEST_F(RenderRecordTest, DxfOpensInAnOutsideReaderWithoutAuditErrors)
{
    const std::filesystem::path dxf = file("scene.dxf");
    std::wstring error;
    ASSERT_TRUE(writeRecordAsDxf(mixedScene(), twoLayers(), dxf, error));
    auto answers = runPython(
        "import ezdxf\n"
        "from collections import Counter\n"
        "doc = ezdxf.readfile('" + dxf.string() + "')\n"
        "auditor = doc.audit()\n"
        "print('errors=%d' % len(auditor.errors))\n"
        "msp = doc.modelspace()\n"
        "count = Counter(e.dxftype() for e in msp)\n"
        "for kind in ('LINE', 'POLYLINE', 'CIRCLE', 'ARC', 'TEXT', 'POINT'):\n"
        "    print('%s=%d' % (kind, count[kind]))\n"
        "print('fixes=%d' % len(auditor.fixes))\n"
        "print('layers=' + ','.join(sorted(l.dxf.name for l in doc.layers if l.dxf.name != 'Defpoints')))\n"
        "faces = [p for p in msp.query('POLYLINE') if p.is_poly_face_mesh]\n"
        "print('polyfaces=%d' % len(faces))\n"
        "mesh = faces[0]\n"
        "print('meshfaces=' + ';'.join(','.join(str(f.dxf.get(k, 0)) for k in ('vtx0','vtx1','vtx2','vtx3')) "
        "for f in mesh.vertices if f.is_face_record))\n"
        "print('shellfaces=%d' % sum(1 for f in faces[1].vertices if f.is_face_record))\n"
        "c = [e for e in msp.query('CIRCLE') if abs(e.dxf.extrusion[0]) > 0.5][0]\n"
        "w = c.ocs().to_wcs(c.dxf.center)\n"
        "print('standing=%.6f,%.6f,%.6f,%.6f' % (w[0], w[1], w[2], c.dxf.radius))\n"
        "arc = msp.query('ARC')[0]\n"
        "print('arc=%.3f,%.3f' % (arc.dxf.start_angle, arc.dxf.end_angle))\n"
        "t = msp.query('TEXT')[0]\n"
        "print('text=' + t.dxf.text.encode('unicode_escape').decode())\n"
        "print('textheight=%.3f' % t.dxf.height)\n");
    // ezdxf lists problems it could not repair as errors and those it repaired as fixes. Both have
    // to be empty for the file to count as well formed.
    EXPECT_EQ(answers["errors"], "0") << answers["output"];
    EXPECT_EQ(answers["fixes"], "0");
    // Lines: the first polyline, the shell face with a hole (8 visible edges), the ray.
    EXPECT_EQ(answers["LINE"], "10");
    // The 3D polyline and two polyfaces (mesh, shell).
    EXPECT_EQ(answers["POLYLINE"], "3");
    EXPECT_EQ(answers["polyfaces"], "2");
    // The flat circle and the standing one. The quarter circle is counted as an ARC.
    EXPECT_EQ(answers["CIRCLE"], "2");
    EXPECT_EQ(answers["ARC"], "1");
    EXPECT_EQ(answers["TEXT"], "1");
    EXPECT_EQ(answers["POINT"], "2");
    // The script sorts the names and leaves Defpoints out. The colon has become an underscore, and
    // \xc3\xa4 is the UTF-8 form of the umlaut.
    EXPECT_EQ(answers["layers"], "0,D\xc3\xa4mmung_Kalt,Rohre");
    // Mesh faces: corners (r,c),(r,c+1),(r+1,c+1),(r+1,c) 1-based; negative = the edge from
    // that corner is invisible (row edges 1,1 | 0,0; column edges 1 | 0 | 2).
    EXPECT_EQ(answers["meshfaces"], "1,-2,-5,4;2,3,-6,-5");
    // The square with the hole adds nothing here, as it went out as eight separate lines.
    EXPECT_EQ(answers["shellfaces"], "3");  // the pentagon as a fan of three triangles
    // DXF keeps the centre of a tilted circle in the circle's own axes, so the script converts it
    // to world coordinates before printing.
    EXPECT_EQ(answers["standing"], "5.000000,20.000000,0.000000,3.000000");
    EXPECT_EQ(answers["arc"], "0.000,90.000");
    // The script prints the umlaut as an escape, which keeps the line plain ASCII whatever
    // encoding the pipe uses.
    EXPECT_EQ(answers["text"], "Vorlauf W\\xe4rme");
    EXPECT_EQ(answers["textheight"], "5.000");
}

// Three lines 0..100 on layer "Rohre" (dash-dot): A at y = 0 by layer, B at y = 25 by block
// inside a dash-dot container, C at y = 50 explicitly continuous.
DrawRecord linetypeScene()
{
    class Container : public AcGiDrawable {
    public:
        bool worldDraw(AcGiWorldDraw* draw) override
        {
            // This replaces the linetype handed in by the container, so the dash-dot can only come
            // back by resolving by block.
            draw->subEntityTraits().setLineType(fakeId(0x70));  // by block
            const AcGePoint3d line[2] = {{0, 25, 0}, {100, 25, 0}};
            draw->geometry().polyline(2, line);
            return true;
        }
    } container;
    AcGiDrawRecorder recorder;
    AcGiWorldDraw* draw = recorder.worldDraw();
    draw->subEntityTraits().setLayer(fakeId(0x10));
    draw->subEntityTraits().setColor(7);
    draw->subEntityTraits().setLineType(fakeId(0x50));  // by layer
    const AcGePoint3d a[2] = {{0, 0, 0}, {100, 0, 0}};
    draw->geometry().polyline(2, a);
    // Set before the container is drawn, so this is the linetype its by-block content takes over.
    draw->subEntityTraits().setLineType(fakeId(0x60));
    draw->geometry().draw(&container);
    // Set again after the container, or line C would be dash-dot too.
    draw->subEntityTraits().setLineType(fakeId(0x80));
    const AcGePoint3d c[2] = {{0, 50, 0}, {100, 50, 0}};
    draw->geometry().polyline(2, c);
    return recorder.takeRecord();
}

RenderOptions linetypeOptions()
{
    RenderOptions options;
    options.width = 200;
    options.height = 200;
    options.layerLookup = [](AcDbObjectId id, LayerInfo& info) {
        if (id != fakeId(0x10)) return false;
        info.name = L"Rohre";
        info.color.setColorIndex(7);
        // The layer's linetype is itself an id and needs the second lookup: layer 0x10 leads to
        // 0x60, and that to DASHDOT.
        info.linetypeId = fakeId(0x60);
        return true;
    };
    // By layer and by block are known only by their names, whose letter case differs here on
    // purpose of the comparison. In the pattern of 0x60 a positive number is a dash, a negative
    // one a gap and zero a dot, so it repeats every 10 + 5 + 0 + 5 = 20 units, five times along a
    // line of 100.
    options.linetypeLookup = [](AcDbObjectId id, LinetypeInfo& info) {
        if (id == fakeId(0x50)) info.name = L"ByLayer";
        else if (id == fakeId(0x70)) info.name = L"BYBLOCK";
        else if (id == fakeId(0x80)) info.name = L"Continuous";
        else if (id == fakeId(0x60)) info = LinetypeInfo{L"DASHDOT", L"Dash dot __ . __ .", {10.0, -5.0, 0.0, -5.0}};
        else return false;
        return true;
    };
    return options;
}

TEST_F(RenderRecordTest, LinetypesResolveByLayerAndByBlockInPicturesAndDxf)
{
    // One record and one set of options feed both writers. The scene is 100 x 50 units, so it
    // covers 160 x 80 pixels in the middle of the 200 x 200 picture.
    const DrawRecord record = linetypeScene();
    const RenderOptions options = linetypeOptions();
    const std::filesystem::path png = file("linetypes.png");
    const std::filesystem::path dxf = file("linetypes.dxf");
    std::wstring error;
    ASSERT_TRUE(renderRecordToPng(record, options, png, error));
    ASSERT_TRUE(writeRecordAsDxf(record, options, dxf, error));

    // 1.6 pixels a unit: the lines lie on rows 140 (A), 100 (B) and 60 (C).
    auto answers = runPython(
        "from PIL import Image\n"
        "import ezdxf\n"
        "im = Image.open('" + png.string() + "').convert('RGB')\n"
        "def runs(row):\n"
        "    inked = [any(im.getpixel((x, y)) != (255, 255, 255) for y in (row - 1, row)) for x in range(15, 186)]\n"
        "    return sum(1 for i in range(1, len(inked)) if inked[i] and not inked[i - 1]) + (1 if inked[0] else 0)\n"
        "print('runs=%d,%d,%d' % (runs(140), runs(100), runs(60)))\n"
        "doc = ezdxf.readfile('" + dxf.string() + "')\n"
        "print('errors=%d' % len(doc.audit().errors))\n"
        "print('layer=' + doc.layers.get('Rohre').dxf.linetype)\n"
        "print('lines=' + ','.join(e.dxf.linetype for e in doc.modelspace()))\n"
        "print('dashdot=%d' % (1 if 'DASHDOT' in doc.linetypes else 0))\n");
    const std::string runs = answers["runs"];
    // This has to be an ASSERT: without the two commas the stoi calls below would throw or read
    // the wrong number.
    ASSERT_EQ(std::count(runs.begin(), runs.end(), ','), 2) << answers["output"];
    const int runsA = std::stoi(runs.substr(0, runs.find(',')));
    // stoi stops at the next comma, so the text from the first comma onwards yields the middle
    // number.
    const int runsB = std::stoi(runs.substr(runs.find(',') + 1));
    const int runsC = std::stoi(runs.substr(runs.rfind(',') + 1));
    // Five repeats of a dash and a dot make about ten inked runs. Asking for eight leaves room for
    // a dot or an end that merges or falls away.
    EXPECT_GE(runsA, 8) << "by layer: dash-dot";
    EXPECT_GE(runsB, 8) << "by block: the container's dash-dot";
    EXPECT_EQ(runsC, 1) << "continuous";
    EXPECT_EQ(answers["errors"], "0");
    EXPECT_EQ(answers["layer"], "DASHDOT");
    // Line A can stay by layer, since the layer itself carries the linetype. Line B lies directly
    // in model space with no block around it, so its by-block linetype has been replaced by the
    // real name.
    EXPECT_EQ(answers["lines"], "BYLAYER,DASHDOT,CONTINUOUS");
    EXPECT_EQ(answers["dashdot"], "1");
}

TEST_F(RenderRecordTest, FailedWritesReportAndLeaveNoFile)
{
    const DrawRecord record = filledSquare();
    // The parent folder does not exist, so the file cannot be opened in any of the formats.
    const std::filesystem::path missing = file("no-such-folder") / "out";
    for (OutputFormat format : {OutputFormat::Png, OutputFormat::Svg, OutputFormat::Dxf}) {
        SCOPED_TRACE(static_cast<int>(format));
        std::wstring error;
        EXPECT_FALSE(renderRecord(record, format, RenderOptions(), missing, error));
        EXPECT_FALSE(error.empty());
    }
    // A writer must not create the missing folder on its way to the error.
    EXPECT_FALSE(std::filesystem::exists(file("no-such-folder")));

    // Only the width is out of range here; the path is a good one, so the refusal has to come from
    // the size.
    RenderOptions tooLarge;
    tooLarge.width = 100000;
    std::wstring error;
    EXPECT_FALSE(renderRecordToPng(record, tooLarge, file("big.png"), error));
    EXPECT_FALSE(std::filesystem::exists(file("big.png")));
}

TEST_F(RenderRecordTest, PrimitivesWithoutFiniteCoordinatesAreLeftOut)
{
    const double nan = std::nan("");
    AcGiDrawRecorder recorder;
    AcGiWorldGeometry& geometry = recorder.worldDraw()->geometry();
    const AcGePoint3d good[2] = {{0, 0, 0}, {10, 0, 0}};
    // One coordinate that is not a number is enough to rule out the whole polyline, including its
    // good first point.
    const AcGePoint3d bad[2] = {{0, 0, 0}, {nan, 5, 0}};
    geometry.polyline(2, good);
    geometry.polyline(2, bad);
    geometry.circle(AcGePoint3d(0, 0, 0), std::numeric_limits<double>::infinity(), AcGeVector3d(0, 0, 1));
    geometry.text(AcGePoint3d(nan, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0), 2.0, 1.0, 0.0, L"x");

    std::wstring error;
    ASSERT_TRUE(renderRecordToPng(recorder.record(), RenderOptions(), file("nan.png"), error));
    // The SVG is checked only for being written. The DXF is read back to see which primitives were
    // left.
    ASSERT_TRUE(renderRecordToSvg(recorder.record(), RenderOptions(), file("nan.svg"), error));
    ASSERT_TRUE(writeRecordAsDxf(recorder.record(), RenderOptions(), file("nan.dxf"), error));
    auto answers = runPython("import ezdxf\n"
                             "doc = ezdxf.readfile('" + file("nan.dxf").string() + "')\n"
                             "print('errors=%d' % len(doc.audit().errors))\n"
                             "print('entities=' + ','.join(e.dxftype() for e in doc.modelspace()))\n");
    EXPECT_EQ(answers["errors"], "0") << answers["output"];
    // Only the good polyline remains, and with its two points it is a LINE.
    EXPECT_EQ(answers["entities"], "LINE");
}

TEST_F(RenderRecordTest, AnEmptyRecordGivesAnEmptyPictureAndDrawing)
{
    // There are no extents to fit the view to, yet both writers must succeed and give a valid
    // file.
    const DrawRecord empty;
    std::wstring error;
    RenderOptions options;
    options.width = 50;
    options.height = 40;
    ASSERT_TRUE(renderRecordToPng(empty, options, file("empty.png"), error));
    ASSERT_TRUE(writeRecordAsDxf(empty, options, file("empty.dxf"), error));
    auto answers = runPython(pixelScript(file("empty.png"), {{25, 20}}) + "import ezdxf\n"
                             "doc = ezdxf.readfile('" + file("empty.dxf").string() + "')\n"
                             "print('errors=%d' % len(doc.audit().errors))\n"
                             "print('entities=%d' % len(doc.modelspace()))\n");
    EXPECT_EQ(answers["size"], "50x40") << answers["output"];
    // The middle pixel of the 50 x 40 picture, where a drawing would have been.
    EXPECT_EQ(answers["p25_20"], "255,255,255");
    EXPECT_EQ(answers["errors"], "0");
    EXPECT_EQ(answers["entities"], "0");
}

}  // namespace
