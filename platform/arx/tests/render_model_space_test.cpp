/*
 * Draws a small model space and checks the recorded primitives as well as the files written from
 * them. The fixture fills a fresh database for each test in a fixed order: the linetype first,
 * then layers that refer to it, then entities that name those layers. One test reads the recorder
 * directly; two render to files and let Python read them back as key=value lines, so PIL and ezdxf
 * judge the result rather than the renderer itself. The last one passes a null database.
 */
#include "ModelSpaceRenderer.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbCircle.h"
#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbLine.h"
#include "AcDbLinetypeTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcGeScale3d.h"
#include "AcGiDrawRecorder.h"
#include "DrawRecord.h"

namespace {

class ModelSpaceRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps runs going on at the same time out of each other's files.
        m_folder = std::filesystem::temp_directory_path() / ("model_space_render_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        m_database = std::make_unique<AcDbDatabase>();
        AcDbLinetypeTable* linetypes = nullptr;
        ASSERT_EQ(m_database->getLinetypeTable(linetypes, AcDb::kForWrite), Acad::eOk);
        auto* dashed = new AcDbLinetypeTableRecord();
        dashed->setName(L"ACHSE");
        dashed->setComments(L"Achse __ . __");
        // Positive is a dash, negative a gap and zero a dot, so one pattern is 12 + 3 + 0 + 3 = 18
        // units long.
        dashed->setDashes({12.0, -3.0, 0.0, -3.0});
        ASSERT_EQ(linetypes->add(m_axisLinetypeId, dashed), Acad::eOk);
        dashed->close();
        linetypes->close();
        addLayer(L"Rohre", 1, false);
        addLayer(L"Hidden", 2, true);

        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, m_database->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        // Leaves the entity open, so the caller has to close it. Layer and colour are set after
        // the append, when the entity already belongs to the database that holds the layer.
        auto append = [space](AcDbEntity* entity, const wchar_t* layer, Adesk::UInt16 color) {
            AcDbObjectId id;
            EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
            entity->setLayer(layer);
            entity->setColorIndex(color);
            return id;
        };
        AcDbEntity* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
        // Colour 256 means by layer: the line has no colour of its own and takes its layer's.
        m_lineId = append(line, L"Rohre", 256);
        line->close();
        AcDbEntity* circle = new AcDbCircle(AcGePoint3d(50, 50, 0), AcGeVector3d(0, 0, 1), 20.0);
        append(circle, L"Rohre", 5);
        circle->close();
        AcDbEntity* hidden = new AcDbLine(AcGePoint3d(0, 10, 0), AcGePoint3d(100, 10, 0));
        append(hidden, L"Hidden", 256);
        hidden->close();
        AcDbEntity* erased = new AcDbLine(AcGePoint3d(0, 20, 0), AcGePoint3d(100, 20, 0));
        append(erased, L"Rohre", 3);
        // Erased after the append, so the block still holds it and the walk over model space has
        // to skip it.
        erased->erase();
        erased->close();
        space->close();
    }
    void TearDown() override
    {
        m_database.reset();
        std::filesystem::remove_all(m_folder);
    }

    void addLayer(const wchar_t* name, Adesk::Int16 color, bool off)
    {
        AcDbLayerTable* layers = nullptr;
        // A failed ASSERT leaves this helper alone; SetUp would go on without the layer.
        ASSERT_EQ(m_database->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(name);
        AcCmColor layerColor;
        layerColor.setColorIndex(color);
        layer->setColor(layerColor);
        layer->setIsOff(off);
        // This is why a line drawn by layer comes out dashed. The id must be set before the first
        // call, so SetUp adds the linetype first.
        layer->setLinetypeObjectId(m_axisLinetypeId);
        layers->add(layer);
        layer->close();
        layers->close();
    }

    std::filesystem::path m_folder;
    std::unique_ptr<AcDbDatabase> m_database;
    AcDbObjectId m_lineId;
    AcDbObjectId m_axisLinetypeId;
};

TEST_F(ModelSpaceRenderTest, RecordsEveryEntityThatIsNotErasedWithItsOwnTraits)
{
    AcGiDrawRecorder recorder;
    ASSERT_EQ(recordModelSpace(m_database.get(), recorder), Acad::eOk);
    const DrawRecord& record = recorder.record();
    // The line, the circle and the line on the switched-off layer make three; the erased line is
    // missing. Recording keeps hidden layers, and leaving them out is up to the rendering.
    EXPECT_EQ(record.count(PrimitiveKind::Drawable), 3u);
    EXPECT_EQ(record.count(PrimitiveKind::Polyline), 2u);
    EXPECT_EQ(record.count(PrimitiveKind::Circle), 1u);
    EXPECT_EQ(recorder.worldDraw()->context()->database(), m_database.get());

    // An entity gives a Drawable entry followed by what it drew, so the line takes indices 0 and 1
    // and the circle 2 and 3. A primitive's parent is the index of that entry.
    const DrawPrimitive& lineEntry = record.primitives[0];
    EXPECT_EQ(lineEntry.kind, PrimitiveKind::Drawable);
    EXPECT_EQ(lineEntry.className, L"AcDbLine");
    const DrawPrimitive& line = record.primitives[1];
    EXPECT_EQ(line.parent, 0);
    // By layer is recorded as it stands; the colour is looked up through the layer id later.
    EXPECT_EQ(line.traits.colorIndex, 256);
    LayerInfo layer;
    ASSERT_TRUE(databaseLayerLookup()(line.traits.layerId, layer));
    EXPECT_EQ(layer.name, L"Rohre");
    EXPECT_TRUE(layer.visible);
    EXPECT_EQ(record.primitives[3].traits.colorIndex, 5);  // the circle

    // Every object is closed again: a write open succeeds.
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, m_lineId, AcDb::kForWrite), Acad::eOk);
    entity->close();
}

// The script sits inside double quotes on a shell command line, so it must not hold double quotes,
// dollar signs or backticks; the Python code uses single quotes instead. Error output is merged
// in, so that a failed import can show up in the test's message.
std::map<std::string, std::string> runPython(const std::string& script)
{
    std::map<std::string, std::string> answers;
    const std::string command = "/usr/bin/python3 -c \"" + script + "\" 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return answers;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        auto equals = line.find('=');
        // Lines split at their first equals sign, so a value may hold more of them, and a repeated
        // key keeps its last value. Lines without one gather under "output".
        if (equals == std::string::npos) answers["output"] += line + "\n";
        else answers[line.substr(0, equals)] = line.substr(equals + 1);
    }
    ::pclose(pipe);
    return answers;
}

TEST_F(ModelSpaceRenderTest, WritesPictureAndDrawingWithLayerColoursAndHiddenLayersLeftOut)
{
    std::wstring error;
    const std::filesystem::path png = m_folder / "plan.png";
    const std::filesystem::path dxf = m_folder / "plan.dxf";
    // The circle's top (50 + 20) gives the height of 70. That is 689 pixels at 9.84 a unit, which
    // leaves about 39.6 above and below in 768, so y = 0 falls near row 728.
    ASSERT_TRUE(renderModelSpace(m_database.get(), ViewKind::Plan, OutputFormat::Png, png, error));
    ASSERT_TRUE(renderModelSpace(m_database.get(), ViewKind::Iso, OutputFormat::Svg, m_folder / "iso.svg", error));
    ASSERT_TRUE(renderModelSpace(m_database.get(), ViewKind::Plan, OutputFormat::Dxf, dxf, error));
    EXPECT_TRUE(std::filesystem::exists(m_folder / "iso.svg"));

    // The picture spans 0..100 x 0..70 at 1024 x 768 with a margin of 20 (9.84 pixels a unit):
    // the by-layer line (y = 0) runs along row 728 in the layer's red and linetype.
    auto answers = runPython(
        "from PIL import Image\n"
        "import ezdxf\n"
        "im = Image.open('" + png.string() + "').convert('RGB')\n"
        "reddish = lambda p: p[0] > 200 and p[1] < 120 and p[2] < 120\n"
        "red = [x for x in range(1024) if any(reddish(im.getpixel((x, y))) for y in (727, 728, 729))]\n"
        "print('redrun=%d' % len(red))\n"
        "print('redruns=%d' % sum(1 for i in range(1, len(red)) if red[i] != red[i - 1] + 1))\n"
        "doc = ezdxf.readfile('" + dxf.string() + "')\n"
        "print('errors=%d' % len(doc.audit().errors))\n"
        "msp = doc.modelspace()\n"
        "print('lines=%d' % len(msp.query('LINE')))\n"
        "print('circles=%d' % len(msp.query('CIRCLE')))\n"
        "line = msp.query('LINE')[0]\n"
        "print('line=%s,%d' % (line.dxf.layer, line.dxf.color))\n"
        "print('rohre=%d,%s' % (doc.layers.get('Rohre').dxf.color, doc.layers.get('Rohre').dxf.linetype))\n"
        "print('achse=' + ','.join('%g' % t.value for t in doc.linetypes.get('ACHSE').pattern_tags.tags if t.code == 49))\n"
        "print('hiddenoff=%d' % (1 if doc.layers.get('Hidden').is_off() else 0))\n");
    // Dashed: the line takes the layer's linetype (12 on, 3 off, a dot, 3 off: 100 units
    // hold five and a half patterns).
    const int inked = std::stoi(answers["redrun"].empty() ? "0" : answers["redrun"]);
    // Five patterns ink 60 units and the last 10 units lie within a dash: 70 units or about 689
    // pixels, plus the dots. A solid line would ink about 984 and fail the upper bound.
    EXPECT_GT(inked, 600) << answers["output"];
    EXPECT_LT(inked, 900);
    // Counts the jumps between red columns. Each of the five full patterns has two gaps, one on
    // either side of its dot, which makes ten; losing the dots would halve that.
    EXPECT_GE(std::stoi(answers["redruns"].empty() ? "0" : answers["redruns"]), 10);
    EXPECT_EQ(answers["errors"], "0");
    // Neither the erased line nor the one on the hidden layer is written, though the layer itself
    // is, marked as off.
    EXPECT_EQ(answers["lines"], "1");
    EXPECT_EQ(answers["circles"], "1");
    // The DXF keeps 256 instead of a resolved colour, so the layer entry must carry the colour and
    // linetype, as checked next.
    EXPECT_EQ(answers["line"], "Rohre,256");
    EXPECT_EQ(answers["rohre"], "1,ACHSE");
    EXPECT_EQ(answers["achse"], "12,-3,0,-3");
    EXPECT_EQ(answers["hiddenoff"], "1");
}

TEST_F(ModelSpaceRenderTest, BlockContentTakesTheReferenceColourLayerAndPlacement)
{
    // A block holding a by-block circle on layer "0", inserted yellow on "Rohre" at
    // (200, 100) with scale 2.
    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(m_database->getBlockTable(blocks, AcDb::kForWrite), Acad::eOk);
    auto* symbol = new AcDbBlockTableRecord();
    symbol->setName(L"SYMBOL");
    AcDbObjectId symbolId;
    ASSERT_EQ(blocks->add(symbolId, symbol), Acad::eOk);
    blocks->close();
    // Scaled by 2 and moved to (200, 100), the radius 5 becomes 10 and the centre becomes the
    // insertion point. The fixture's own circle has radius 20, so the script can pick this one by
    // its radius.
    auto* circle = new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 5.0);
    ASSERT_EQ(symbol->appendAcDbEntity(circle), Acad::eOk);
    circle->setLayer(L"0");
    // Colour 0 is by block, resolved from the reference's colour 2; content on layer "0" likewise
    // moves to the reference's layer.
    circle->setColorIndex(0);
    circle->close();
    symbol->close();

    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, m_database->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* reference = new AcDbBlockReference(AcGePoint3d(200, 100, 0), symbolId);
    ASSERT_EQ(space->appendAcDbEntity(reference), Acad::eOk);
    reference->setScaleFactors(AcGeScale3d(2.0, 2.0, 2.0));
    reference->setLayer(L"Rohre");
    reference->setColorIndex(2);
    reference->close();
    // Reference and space are closed before rendering, which has to open them itself.
    space->close();

    std::wstring error;
    const std::filesystem::path dxf = m_folder / "block.dxf";
    ASSERT_TRUE(renderModelSpace(m_database.get(), ViewKind::Plan, OutputFormat::Dxf, dxf, error));
    auto answers = runPython("import ezdxf\n"
                             "doc = ezdxf.readfile('" + dxf.string() + "')\n"
                             "print('errors=%d' % len(doc.audit().errors))\n"
                             "c = [e for e in doc.modelspace().query('CIRCLE') if abs(e.dxf.radius - 10) < 1e-6][0]\n"
                             "print('circle=%g,%g,%g,%d,%s' % (c.dxf.center[0], c.dxf.center[1], c.dxf.radius, "
                             "c.dxf.color, c.dxf.layer))\n");
    EXPECT_EQ(answers["errors"], "0") << answers["output"];
    EXPECT_EQ(answers["circle"], "200,100,10,2,Rohre");
}

TEST_F(ModelSpaceRenderTest, RefusesAMissingDatabase)
{
    std::wstring error;
    // A null database must give false and a message, and must not leave a file behind.
    EXPECT_FALSE(renderModelSpace(nullptr, ViewKind::Plan, OutputFormat::Png, m_folder / "none.png", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(m_folder / "none.png"));
}

}  // namespace
