// Pictures of many records hold their strokes a batch at a time and write SVG element by
// element; the files must be the ones drawn from everything at once through cairo, whatever
// falls on a batch boundary.
#include "RecordRenderer.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "AcGiDrawRecorder.h"
#include "AcGiDrawable.h"
#include "DrawRecord.h"
#include "RecordGeometry.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Makes an id out of a bare number, so no database is needed. Such an id may be compared, as the
// lookups in pictureOptions do, but never opened, since no object lies at that address.
AcDbObjectId fakeId(std::uintptr_t value) { return AcDbObjectId(reinterpret_cast<AcDbObjectSlot*>(value)); }

const AcDbObjectId kLayerZero = fakeId(0x30);
const AcDbObjectId kLayerPipes = fakeId(0x10);  // green
const AcDbObjectId kLayerCold = fakeId(0x40);   // blue
const AcDbObjectId kDashedLinetype = fakeId(0x50);
const AcDbObjectId kByBlockLinetype = fakeId(0x60);

// A block's contents: a row of short lines, a filled face with two holes, a filled face
// seen edge-on, all by block or on layer "0", so they take what the reference is given.
class BlockContents : public AcGiDrawable {
public:
    // Sets how many strokes the block yields, and with it how large its record gets;
    // drawingRecords changes it for each reference.
    int lines = 40;
    bool worldDraw(AcGiWorldDraw* draw) override
    {
        AcGiSubEntityTraits& traits = draw->subEntityTraits();
        AcGiGeometry& geometry = draw->geometry();
        traits.setColor(0);  // by block
        traits.setLayer(kLayerZero);
        traits.setLineType(kByBlockLinetype);
        // The lines stand half a unit apart and are 3 high, each a polyline of its own, so each is
        // a separate stroke that must inherit the reference's traits.
        for (int i = 0; i < lines; ++i) {
            const AcGePoint3d line[2] = {{i * 0.5, 0, 0}, {i * 0.5, 3, 0}};
            geometry.polyline(2, line);
        }
        traits.setColor(256);  // by layer on layer "0": the reference's layer
        traits.setFillType(kAcGiFillAlways);
        const AcGePoint3d vertices[12] = {{0, 5, 0},  {20, 5, 0},  {20, 15, 0}, {0, 15, 0},
                                          {2, 7, 0},  {6, 7, 0},   {6, 11, 0},  {2, 11, 0},
                                          {10, 7, 0}, {14, 7, 0},  {14, 11, 0}, {10, 11, 0}};
        // A positive count starts a face and a negative one a hole in it: 4 takes vertices 0 to 3
        // as the outline, the first -4 takes 4 to 7 and the second 8 to 11. That makes the 15
        // entries passed to shell.
        const Adesk::Int32 faces[15] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7, -4, 8, 9, 10, 11};
        geometry.shell(12, vertices, 15, faces);
        // The four points lie on one line, y = 20, so the polygon has no area. Filling it would
        // show nothing, and it has to be stroked although the fill type asks for filling.
        const AcGePoint3d edgeOn[4] = {{0, 20, 0}, {5, 20, 0}, {10, 20, 0}, {5, 20, 0}};
        geometry.polygon(4, edgeOn);
        traits.setFillType(kAcGiFillNever);
        return true;
    }
};

// The reference: magenta on layer "Rohre" with a dashed linetype, moved to where it sits.
class BlockReference : public AcGiDrawable {
public:
    BlockContents contents;
    AcGeVector3d offset;
    bool worldDraw(AcGiWorldDraw* draw) override
    {
        // These traits must be set before the contents are drawn, because by-block values inside
        // resolve to what is current at the reference.
        draw->subEntityTraits().setColor(6);
        draw->subEntityTraits().setLayer(kLayerPipes);
        draw->subEntityTraits().setLineType(kDashedLinetype);
        // Push and pop must stay paired around the draw, or the offset would also move what is
        // drawn later.
        draw->geometry().pushModelTransform(AcGeMatrix3d::translation(offset));
        draw->geometry().draw(&contents);
        draw->geometry().popModelTransform();
        return true;
    }
};

// Records as model space hands them over, one entity each, with what a picture draws
// besides strokes: dots, endless lines, a text, see-through and invisible colours, arcs,
// and a corner close to the picture's edge (numbers below 0.1 in SVG).
std::vector<DrawRecord> drawingRecords()
{
    std::vector<DrawRecord> records;
    // Uses a new recorder for each entity, so no trait set by one entity carries over to the next
    // and each record can be written on its own.
    auto entity = [&records](const std::function<void(AcGiWorldDraw*)>& draw) {
        AcGiDrawRecorder recorder;
        draw(recorder.worldDraw());
        records.push_back(recorder.takeRecord());
    };
    entity([](AcGiWorldDraw* draw) {
        const AcGePoint3d corner[3] = {{0.0125, 0, 0}, {0, 0, 0}, {0, 0.0125, 0}};
        draw->subEntityTraits().setColor(1);
        draw->geometry().polyline(3, corner);
    });
    for (int i = 0; i < 3; ++i) {
        BlockReference reference;
        reference.offset = AcGeVector3d(5.0 + 25.0 * i, 10.0, 0.0);
        // The references hold 20, 40 and 60 lines and start at x = 5, 30 and 55. The different
        // sizes make their records differ in length, and the total of 120 is what the block test
        // counts.
        reference.contents.lines = 20 + 20 * i;
        entity([&reference](AcGiWorldDraw* draw) { draw->geometry().draw(&reference); });
    }
    entity([](AcGiWorldDraw* draw) {
        draw->subEntityTraits().setLayer(kLayerCold);
        draw->geometry().circle(AcGePoint3d(40, 60, 0), 7.5, AcGeVector3d::kZAxis);
        // The value is an opacity: 0.5 gives a half see-through sector, and the 0.0 set further
        // down makes the following line invisible.
        draw->subEntityTraits().setTransparency(AcCmTransparency(0.5));
        draw->subEntityTraits().setFillType(kAcGiFillAlways);
        draw->geometry().circularArc(AcGePoint3d(60, 60, 0), 5.0, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                                     0.75 * kPi, AcGiArcType::kAcGiArcSector);
        draw->subEntityTraits().setTransparency(AcCmTransparency(0.0));
        const AcGePoint3d unseen[2] = {{0, 70, 0}, {80, 70, 0}};
        draw->geometry().polyline(2, unseen);
    });
    entity([](AcGiWorldDraw* draw) {
        draw->subEntityTraits().setColor(3);
        const AcGePoint3d points[3] = {{10, 65, 0}, {12, 65, 0}, {14, 66, 0}};
        draw->geometry().polypoint(3, points);
        draw->subEntityTraits().setLineType(kDashedLinetype);
        // The dashed xline runs endlessly both ways through its two points, the ray from its first
        // point downwards; neither has a finite end to draw to.
        draw->geometry().xline(AcGePoint3d(0, 50, 0), AcGePoint3d(10, 52, 0));
        draw->geometry().ray(AcGePoint3d(50, 50, 0), AcGePoint3d(50, 40, 0));
    });
    entity([](AcGiWorldDraw* draw) {
        draw->subEntityTraits().setTrueColor(AcCmEntityColor(10, 200, 30));
        // The dash in the string is not ASCII, so the text also exercises characters beyond the
        // plain range.
        draw->geometry().text(AcGePoint3d(20, 75, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 2.5, 1.0, 0.0,
                              L"DN 80 – Vorlauf");
    });
    // Many small records of one stroke each, in contrast to the large references. Line weights
    // alternate, so neighbouring strokes differ in style; the last pipe ends at 29 * 3 + 2.5 =
    // 89.5.
    for (int i = 0; i < 30; ++i) {
        entity([i](AcGiWorldDraw* draw) {
            const AcGePoint3d pipe[2] = {{i * 3.0, 85, 0}, {i * 3.0 + 2.5, 85, 0}};
            draw->subEntityTraits().setLineWeight(i % 2 ? AcDb::kLnWt050 : AcDb::kLnWtByLayer);
            draw->geometry().polyline(2, pipe);
        });
    }
    return records;
}

RenderOptions pictureOptions(ViewKind view)
{
    RenderOptions options;
    options.view = view;
    options.width = 400;
    options.height = 300;
    options.margin = 0;
    // Stands in for a database: it fills in name and colour for the three made-up layers and
    // returns false for other ids.
    options.layerLookup = [](AcDbObjectId id, LayerInfo& info) {
        const std::pair<AcDbObjectId, std::pair<const wchar_t*, Adesk::Int16>> layers[] = {
            {kLayerZero, {L"0", 7}}, {kLayerPipes, {L"Rohre", 3}}, {kLayerCold, {L"Kalt", 5}}};
        for (const auto& [key, value] : layers) {
            if (id != key) continue;
            info.name = value.first;
            info.color.setColorIndex(value.second);
            return true;
        }
        return false;
    };
    options.linetypeLookup = [](AcDbObjectId id, LinetypeInfo& info) {
        // This linetype is found but gets no dashes here; its name is what marks it as taking the
        // reference's linetype.
        if (id == kByBlockLinetype) {
            info.name = L"ByBlock";
            return true;
        }
        if (id != kDashedLinetype) return false;
        info.name = L"ACHSE";
        // A dash of 4, a gap, a dot and a gap: 6 units for one pattern.
        info.dashes = {4.0, -1.0, 0.0, -1.0};
        return true;
    };
    return options;
}

std::string readFile(const std::filesystem::path& path)
{
    // Read as binary, since the tests compare bytes. A file that can't be opened yields an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// cairo numbers the surfaces of a process: the page's id says how many came before it.
std::string withoutSurfaceNumber(const std::string& svg)
{
    // Each write in a test raises that number, so without this two equal pages would differ in
    // their id.
    return std::regex_replace(svg, std::regex("<g id=\"surface[0-9]+\">"), "<g id=\"surface\">");
}

class PictureBatchingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together give each test its own folder, which also lets write
        // look for leftovers without meeting another test's files.
        m_folder = std::filesystem::temp_directory_path() /
                   ("picture_batching_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // The file written from the records handed over one by one.
    std::string write(OutputFormat format, ViewKind view, const PictureBatching& batching, const std::string& name)
    {
        const std::filesystem::path path = m_folder / name;
        std::wstring error;
        // A null writer means it could not be made, with the reason in error. EXPECT does not stop
        // the function, hence the return before the writer is used.
        std::unique_ptr<RecordWriter> writer = makePictureWriter(format, pictureOptions(view), path, error, batching);
        EXPECT_TRUE(writer) << toUtf8(error);
        if (!writer) return {};
        for (const DrawRecord& record : m_records) writer->add(record);
        // The file is read only after finish, which completes it and reports failures through its
        // result.
        EXPECT_TRUE(writer->finish(error)) << toUtf8(error);
        // Looks for names that continue the target's, such as "whole.png.tmp" for "whole.png". The
        // target itself has no further dot after its name and passes.
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            EXPECT_EQ(entry.path().filename().string().find(name + "."), std::string::npos) << "a temporary was left";
        return readFile(path);
    }

    std::filesystem::path m_folder;
    // Built once for each test and never changed, so the files compared within a test come from
    // identical input.
    const std::vector<DrawRecord> m_records = drawingRecords();
};

PictureBatching inMemory()
{
    PictureBatching batching;
    // 2 to the 40th bytes is a limit these records don't come near, so everything stays in one
    // batch.
    batching.batchBytes = std::size_t(1) << 40;
    return batching;
}

// Every record ends a batch: each block reference holds more strokes than a batch.
PictureBatching batchPerRecord(bool streamSvg = true)
{
    PictureBatching batching;
    // A limit of one byte is passed by the first stroke, which forces the greatest number of
    // batches.
    batching.batchBytes = 1;
    batching.streamSvg = streamSvg;
    return batching;
}

// Gives the page the other SVG variants are measured against: a single batch, with cairo writing
// the elements.
PictureBatching wholePageThroughCairo()
{
    PictureBatching batching = inMemory();
    batching.streamSvg = false;
    return batching;
}

TEST_F(PictureBatchingTest, PngIsTheSameWhereverBatchesEnd)
{
    for (ViewKind view : {ViewKind::Plan, ViewKind::Iso}) {
        SCOPED_TRACE(view == ViewKind::Plan ? "plan" : "iso");
        const std::string whole = write(OutputFormat::Png, view, inMemory(), "whole.png");
        // Without this, two empty results from failed writes would compare as equal.
        ASSERT_GT(whole.size(), 1000u);
        // Compared inside EXPECT_TRUE, so a mismatch doesn't print the binary content of both
        // pictures.
        EXPECT_TRUE(whole == write(OutputFormat::Png, view, batchPerRecord(), "batched.png"));
        PictureBatching fewRecords;
        // A limit between the two extremes lets small records share a batch, so the boundaries can
        // fall in other places than after each record.
        fewRecords.batchBytes = 3000;
        EXPECT_TRUE(whole == write(OutputFormat::Png, view, fewRecords, "few.png"));
    }
}

TEST_F(PictureBatchingTest, StreamedSvgIsWhatCairoWritesForTheWholePage)
{
    for (ViewKind view : {ViewKind::Plan, ViewKind::Iso}) {
        SCOPED_TRACE(view == ViewKind::Plan ? "plan" : "iso");
        const std::string cairoPage = withoutSurfaceNumber(write(OutputFormat::Svg, view, wholePageThroughCairo(), "cairo.svg"));
        // Makes sure that text is on the page at all; otherwise the comparisons would hold even if
        // every variant had dropped it.
        ASSERT_NE(cairoPage.find("<use xlink:href=\"#glyph"), std::string::npos) << "the text is drawn";
        const std::string streamed = withoutSurfaceNumber(write(OutputFormat::Svg, view, batchPerRecord(), "streamed.svg"));
        EXPECT_EQ(streamed, cairoPage);
        // Together with the streamed page above, these two cover the remaining mixes of streaming
        // and batching, so a difference can be traced to one of the two settings.
        EXPECT_EQ(withoutSurfaceNumber(write(OutputFormat::Svg, view, inMemory(), "one_batch.svg")), cairoPage);
        EXPECT_EQ(withoutSurfaceNumber(write(OutputFormat::Svg, view, batchPerRecord(false), "batched_cairo.svg")),
                  cairoPage);
    }
}

TEST_F(PictureBatchingTest, BlockContentsKeepTheReferenceColourLayerAndLinetypeInEveryBatch)
{
    const std::string svg = write(OutputFormat::Svg, ViewKind::Plan, batchPerRecord(), "block.svg");
    std::size_t magentaDashed = 0;
    std::size_t greenFilled = 0;
    std::size_t greenEdgeOn = 0;
    // Captures the style of each path whose first attribute it is; the counts below go by style
    // and not by coordinates.
    const std::regex element("<path style=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it) {
        const std::string style = (*it)[1];
        // Magenta is the reference's colour 6 and the dashes are its linetype; a line that lost
        // either one in a later batch would not be counted.
        if (style.find("stroke:rgb(100%,0%,100%)") != std::string::npos &&
            style.find("stroke-dasharray:") != std::string::npos)
            ++magentaDashed;
        // Green is colour 3 of the reference's layer. Outline and holes share one path, where the
        // even-odd rule leaves the holes empty, so a face counts once and not three times.
        if (style.find("fill-rule:evenodd;fill:rgb(0%,100%,0%)") != std::string::npos) ++greenFilled;
        // Position 0 given to rfind makes this a test for how the style starts.
        if (style.rfind("fill:none;", 0) == 0 && style.find("stroke:rgb(0%,100%,0%)") != std::string::npos)
            ++greenEdgeOn;
    }
    EXPECT_EQ(magentaDashed, 20u + 40u + 60u) << "every line of the three references, by block";
    // The faces take the reference's layer; shell edges are strokes of their own too.
    EXPECT_EQ(greenFilled, 3u) << "one filled face with its holes per reference";
    // A lower bound, because the stroked edges of the filled shells are green and unfilled as
    // well.
    EXPECT_GE(greenEdgeOn, 3u) << "the face seen edge-on is stroked, not filled";
    EXPECT_EQ(svg.find("stroke-opacity:0;"), std::string::npos) << "an invisible colour draws nothing";
    // An opacity of 0.5 is held as 128 of 255, which is 0.501961.
    EXPECT_NE(svg.find("fill-opacity:0.501961;"), std::string::npos) << "see-through sector";
}

}  // namespace
