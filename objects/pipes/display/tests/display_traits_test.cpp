// The traits every pipe view shares and the helpers of single-line symbols and clipped
// viewports, checked on the host's draw record.
#include <gtest/gtest.h>

#include "AcDbBlockReference.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbLine.h"
#include "AcDbLinetypeTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcGiDrawRecorder.h"
#include "NvkAppDbx.h"
#include "NvkStreamAcad.h"
#include "base_test_part.h"
#include "AcDbDictionary.h"
#include "nvkFrameworkManager.h"
#include "nvkIsoDictRec.h"
#include "nvkPartsDataDict.h"
#include "nvkPipeDisplay.h"
#include "nvkPlanartRecord.h"
#include "nvkVpDispCfg.h"
#include "tubecore_test_support.h"

namespace {

// The "01" matches the number 1 of the records that the fixtures register. Change one without the
// other and the colour 5 expected from the installation type no longer has a source.
const wchar_t* const kHeatingLayer = L"EG_A1_S_01_ROHRE_HZV";  // installation type "01"

AcCmColor indexColor(Adesk::Int16 index)
{
    AcCmColor color;
    color.setColorIndex(index);
    return color;
}

// An entity on a layer of the layer scheme, with installation type 01 known in colour 5.
class DisplayTraits : public ::testing::Test {
protected:
    // The framework manager is one instance shared by the whole process, so its records are
    // cleared here as well as in TearDown, and no test sees those of another. The layer is in its
    // table, and the table closed, before the entity is put on it by name. If an ASSERT fails
    // here, the test body is skipped but TearDown still runs.
    void SetUp() override
    {
        nvkFrameworkManager::instance()->clearPlanarten();
        // Each source of colour has its own index: 5 for the installation type, 1 for the axis
        // view and 3 for the reference edge. A wrong colour in a test therefore tells which source
        // was read.
        nvkFrameworkManager::instance()->addPlanart(nvkPlanartRecord(1, L"Heizung", indexColor(5)));
        AcDbLayerTable* layers = nullptr;
        ASSERT_EQ(drawing.db()->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(kHeatingLayer);
        layers->add(layer);
        layer->close();
        layers->close();
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, drawing.db()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        // Once appended, the line belongs to the drawing. It stays open for the whole test and is
        // closed, not deleted, in TearDown.
        entity = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
        AcDbObjectId id;
        ASSERT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        space->close();
        ASSERT_EQ(entity->setLayer(kHeatingLayer), Acad::eOk);
        recorder.setDatabase(drawing.db());
        nvkViewSettings axis;
        axis.color = indexColor(1);
        axis.lineWeight = AcDb::kLnWt013;
        config.setAxisViewSettings(axis);
        nvkViewSettings bezug;
        bezug.color = indexColor(3);
        bezug.lineWeight = AcDb::kLnWt025;
        config.setBezugViewSettings(bezug);
    }
    void TearDown() override
    {
        // The pointer is still null when SetUp stopped before creating the line.
        if (entity) entity->close();
        nvkFrameworkManager::instance()->clearPlanarten();
    }

    // Declared first and so destroyed last: the recorder is given this drawing's database and must
    // not outlive it.
    WorkingDrawing drawing;
    AcDbLine* entity = nullptr;
    AcGiDrawRecorder recorder;
    nvkVpDispCfg config;
};

TEST_F(DisplayTraits, AxisTakesInstallationTypeColourOnlyWhenAsked)
{
    struct Case {
        const char* name;
        bool byPlanart;
        Adesk::UInt16 expectedColour;
        AcDb::LineWeight expectedWeight;
    };
    // The switch changes the weight along with the colour: the axis view gives 1 and kLnWt013, the
    // installation type gives 5 and kLnWtByLayer. Linetype, material and marker are the same in
    // both cases.
    const Case cases[] = {
        {"axis view colour", false, 1, AcDb::kLnWt013},
        {"installation type colour", true, 5, AcDb::kLnWtByLayer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        config.setAchsenFarbeNachPlanart(c.byPlanart);
        NvkStreamAcad stream(entity, recorder.worldDraw(), &config);
        setAxisTraits(stream);
        const DrawTraits& traits = recorder.currentTraits();
        EXPECT_EQ(traits.colorIndex, c.expectedColour);
        EXPECT_EQ(traits.lineWeight, c.expectedWeight);
        EXPECT_EQ(traits.linetypeId, drawing.db()->continuousLinetype());
        EXPECT_EQ(traits.materialId, drawing.db()->globalMaterial());
        EXPECT_EQ(traits.selectionMarker, 0);
    }
}

TEST_F(DisplayTraits, AxisOfUnknownOrByLayerInstallationTypeKeepsAxisViewColour)
{
    // The switch has to be on, or colour 1 would come out whatever the records say. Two situations
    // are then tried: a record whose colour is ByLayer, and no record at all.
    config.setAchsenFarbeNachPlanart(true);
    nvkFrameworkManager::instance()->clearPlanarten();
    nvkFrameworkManager::instance()->addPlanart(nvkPlanartRecord(1, L"Heizung", AcCmColor(AcCmEntityColor::kByLayer)));
    NvkStreamAcad stream(entity, recorder.worldDraw(), &config);
    setAxisTraits(stream);
    EXPECT_EQ(recorder.currentTraits().colorIndex, 1);

    // The stream built above is used again after the record is gone, so the installation type has
    // to be looked up when the traits are set, not when the stream is made.
    nvkFrameworkManager::instance()->clearPlanarten();
    recorder.clear();
    setAxisTraits(stream);
    EXPECT_EQ(recorder.currentTraits().colorIndex, 1);
}

TEST_F(DisplayTraits, AxisInSolidOutputCarriesSelectionMarker10000)
{
    NvkStreamAcad stream(entity, recorder.worldDraw(), &config);
    // This is the only difference from the plain axis, whose marker is expected to be 0.
    stream.setSolidOutput(true);
    setAxisTraits(stream);
    EXPECT_EQ(recorder.currentTraits().selectionMarker, 10000);
}

TEST_F(DisplayTraits, HideOrShadeCommandSetsNoMaterial)
{
    recorder.setRegenType(kAcGiHideOrShadeCommand);
    // The id is taken before any traits are set, so the test compares against whatever the
    // recorder starts with and assumes no particular material.
    const AcDbObjectId untouched = recorder.currentTraits().materialId;
    NvkStreamAcad stream(entity, recorder.worldDraw(), &config);
    setAxisTraits(stream);
    EXPECT_EQ(recorder.currentTraits().materialId, untouched);
    setBezugTraits(stream);
    EXPECT_EQ(recorder.currentTraits().materialId, untouched);
}

TEST_F(DisplayTraits, ReferenceEdgeTakesItsViewSettings)
{
    config.setAchsenFarbeNachPlanart(true);  // no effect on the reference edge
    NvkStreamAcad stream(entity, recorder.worldDraw(), &config);
    setBezugTraits(stream);
    const DrawTraits& traits = recorder.currentTraits();
    // Colour 3 shows that neither the axis view's 1 nor the installation type's 5 gets through,
    // although the switch is on.
    EXPECT_EQ(traits.colorIndex, 3);
    EXPECT_EQ(traits.lineWeight, AcDb::kLnWt025);
    EXPECT_EQ(traits.linetypeId, drawing.db()->continuousLinetype());
    EXPECT_EQ(traits.materialId, drawing.db()->globalMaterial());
}

// A pipe part on the heating layer, linked to a catalogue table of the sample set.
class BodyTraits : public ::testing::Test {
protected:
    // The part gets colour 7 and weight kLnWt035 of its own, apart from the 5 of the installation
    // type and the 30 and 40 that tests give the table and the alternative colour. The sample set
    // is loaded before the part is created, because the part is linked to its table by id.
    void SetUp() override
    {
        nvkFrameworkManager::instance()->clearPlanarten();
        nvkFrameworkManager::instance()->addPlanart(nvkPlanartRecord(1, L"Heizung", indexColor(5)));
        AcDbLayerTable* layers = nullptr;
        ASSERT_EQ(drawing.db()->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(kHeatingLayer);
        layers->add(layer);
        layer->close();
        layers->close();
        tableId = drawing.table(drawing.loadSampleSet(L"KPM_KUPFER_PRESS"), L"KPM_ROHR");
        ASSERT_FALSE(tableId.isNull());
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, drawing.db()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        part = new BaseTestPart();
        AcDbObjectId id;
        ASSERT_EQ(space->appendAcDbEntity(id, part), Acad::eOk);
        space->close();
        ASSERT_EQ(part->setLayer(kHeatingLayer), Acad::eOk);
        part->setColorIndex(7);
        part->setLineWeight(AcDb::kLnWt035);
        // This link leads from the part to the table colour that setTableColour changes.
        part->setPartDictId(tableId);
        recorder.setDatabase(drawing.db());
    }
    void TearDown() override
    {
        if (part) part->close();
        nvkFrameworkManager::instance()->clearPlanarten();
    }
    // The table is closed again before returning, so that the traits code can open it. A failed
    // ASSERT leaves only this helper; the calling test carries on with the old colour.
    void setTableColour(const AcCmEntityColor& colour)
    {
        nvkPartsDataDict* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, tableId, AcDb::kForWrite), Acad::eOk);
        table->setMaterialColor(colour);
        table->close();
    }

    WorkingDrawing drawing;
    AcDbObjectId tableId;
    BaseTestPart* part = nullptr;
    AcGiDrawRecorder recorder;
    nvkVpDispCfg config;
};

// The counterpart of indexColor for the table, whose setMaterialColor is called with an
// AcCmEntityColor.
AcCmEntityColor entityIndexColor(Adesk::Int16 index)
{
    AcCmEntityColor colour;
    colour.setColorIndex(index);
    return colour;
}

TEST_F(BodyTraits, EntityColourModeFollowsInstallationTypeWhenAsked)
{
    struct Case {
        const char* name;
        bool byPlanart;
        Adesk::UInt16 expected;
    };
    // Unlike the axis, the body keeps the part's own weight kLnWt035 in both cases; only the
    // colour moves from 7 to 5.
    const Case cases[] = {{"entity colour", false, 7}, {"installation type colour", true, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        config.setKoerperFarbeNachPlanart(c.byPlanart);
        NvkStreamAcad stream(part, recorder.worldDraw(), &config);
        setBodyTraits(part, stream);
        const DrawTraits& traits = recorder.currentTraits();
        EXPECT_EQ(traits.colorIndex, c.expected);
        EXPECT_EQ(traits.lineWeight, AcDb::kLnWt035);
        EXPECT_EQ(traits.linetypeId, drawing.db()->continuousLinetype());
        EXPECT_EQ(traits.materialId, drawing.db()->globalMaterial());
    }
}

TEST_F(BodyTraits, MaterialColourModeTakesAlternativeThenTableThenEntity)
{
    // In this mode the colour is sought in three places: an alternative colour on the part, then
    // the table, then the part itself. With 40, 30 and 7 all present, 40 wins; without the
    // alternative it is 30, and with a colourless table 7.
    config.setOberflaecheDisplayMode(1);
    struct Case {
        const char* name;
        AcCmEntityColor tableColour;
        Adesk::Int16 altColour;  // 0: none
        Adesk::UInt16 expected;
    };
    AcCmEntityColor none;
    // A table without a colour is one whose colour method is kNone, so the second case has to set
    // that explicitly.
    none.setColorMethod(AcCmEntityColor::kNone);
    const Case cases[] = {
        {"table colour", entityIndexColor(30), 0, 30},
        {"table without colour leaves the entity colour", none, 0, 7},
        {"alternative colour wins over the table", entityIndexColor(30), 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setTableColour(c.tableColour);
        // All cases share one part, so the alternative colour is written every time, none
        // included. Left out, a colour from an earlier case would hide the table's.
        AcCmColor alt;
        if (c.altColour)
            alt.setColorIndex(c.altColour);
        else
            alt.setNone();
        part->setAltMatColor(alt);
        recorder.clear();
        NvkStreamAcad stream(part, recorder.worldDraw(), &config);
        setBodyTraits(part, stream);
        EXPECT_EQ(recorder.currentTraits().colorIndex, c.expected);
        EXPECT_EQ(recorder.currentTraits().lineWeight, AcDb::kLnWt035);
    }
}

TEST_F(BodyTraits, OtherSurfaceModesSetLinetypeAndLineweightOnly)
{
    config.setOberflaecheDisplayMode(2);
    // The colour must come out as it was before the call, so it is compared with this copy and not
    // with a fixed index.
    const DrawTraits before = recorder.currentTraits();
    NvkStreamAcad stream(part, recorder.worldDraw(), &config);
    setBodyTraits(part, stream);
    EXPECT_EQ(recorder.currentTraits().colorIndex, before.colorIndex);
    EXPECT_EQ(recorder.currentTraits().lineWeight, AcDb::kLnWt035);
    EXPECT_EQ(recorder.currentTraits().linetypeId, drawing.db()->continuousLinetype());
}

TEST_F(BodyTraits, SingleLineOfOtherKindsIsContinuousWithoutMaterial)
{
    config.setOberflaecheDisplayMode(1);
    setTableColour(entityIndexColor(30));
    AcCmColor none;
    none.setNone();
    // Without an alternative colour on the part, the table's 30 is what must show.
    part->setAltMatColor(none);
    const DrawTraits before = recorder.currentTraits();
    NvkStreamAcad stream(part, recorder.worldDraw(), &config);
    setSingleLineTraits(part, stream);
    EXPECT_EQ(recorder.currentTraits().colorIndex, 30);
    EXPECT_EQ(recorder.currentTraits().linetypeId, drawing.db()->continuousLinetype());
    // The body traits set the global material, the single line must not: the id stays what it was
    // before the call.
    EXPECT_EQ(recorder.currentTraits().materialId, before.materialId);

    // The mode is changed after the stream was built, and the same stream must follow it: the
    // colour goes from the table's 30 to the part's 7. The stream therefore has to work on the
    // configuration it was given, not on values taken at construction.
    config.setOberflaecheDisplayMode(0);
    recorder.clear();
    setSingleLineTraits(part, stream);
    EXPECT_EQ(recorder.currentTraits().colorIndex, 7);
}

TEST_F(BodyTraits, InsulationTakesItsRecordAndMarksSolidsWithTheColour)
{
    // No record: nothing is set.
    const DrawTraits before = recorder.currentTraits();
    NvkStreamAcad stream(part, recorder.worldDraw(), &config);
    setInsulationTraits(part, stream);
    EXPECT_EQ(recorder.currentTraits(), before);

    AcDbDictionary* named = nullptr;
    ASSERT_EQ(drawing.db()->getNamedObjectsDictionary(named, AcDb::kForWrite), Acad::eOk);
    auto* record = new nvkIsoDictRec();
    // Colour 4 and weight kLnWt050 differ from the part's 7 and kLnWt035, so the checks below show
    // that the record is used and not the part.
    record->setColor(indexColor(4));
    record->setLineWeight(AcDb::kLnWt050);
    record->setLinetype(L"CONTINUOUS");
    AcDbObjectId recordId;
    ASSERT_EQ(named->setAt(L"ISO_TEST", record, recordId), Acad::eOk);
    // Record and dictionary are closed before drawing, since the traits code reaches the record
    // through its id and has to open it.
    record->close();
    named->close();
    part->setIsoDictRecId(recordId);

    stream.setSolidOutput(true);
    config.setOberflaecheDisplayMode(1);
    setInsulationTraits(part, stream);
    const DrawTraits& traits = recorder.currentTraits();
    EXPECT_EQ(traits.colorIndex, 4);
    EXPECT_EQ(traits.lineWeight, AcDb::kLnWt050);
    EXPECT_EQ(traits.linetypeId, drawing.db()->continuousLinetype());
    // Insulation solids carry the packed value of the record's colour as their marker, not the
    // fixed 10000 of the axis.
    EXPECT_EQ(traits.selectionMarker, static_cast<Adesk::LongPtr>(indexColor(4).color()));
    EXPECT_EQ(traits.materialId, drawing.db()->globalMaterial());
}

TEST_F(BodyTraits, InsulationLinetypeFollowsChangesOfTheLinetypeTable)
{
    // The record names its linetype by text, and that name may come, go or change while the part
    // exists. The steps below make sure that an answer found once, whether a linetype or the
    // fallback to continuous, is not kept after the table changes.
    AcDbObjectId recordId;
    {
        AcDbDictionary* named = nullptr;
        ASSERT_EQ(drawing.db()->getNamedObjectsDictionary(named, AcDb::kForWrite), Acad::eOk);
        auto* record = new nvkIsoDictRec();
        record->setLinetype(L"DAEMMUNG");
        ASSERT_EQ(named->setAt(L"ISO_LINETYPE", record, recordId), Acad::eOk);
        record->close();
        named->close();
    }
    part->setIsoDictRecId(recordId);
    // Null until the third step adds the linetype. The lambdas capture it by reference and so see
    // the id once it is there.
    AcDbObjectId daemmung;
    auto rename = [&](const wchar_t* name) {
        AcDbLinetypeTableRecord* linetype = nullptr;
        ASSERT_EQ(acdbOpenObject(linetype, daemmung, AcDb::kForWrite), Acad::eOk);
        linetype->setName(name);
        linetype->close();
    };
    // The expected id is a function because the id of the new linetype is not yet known when the
    // table of steps is built.
    struct Step {
        const char* name;
        std::function<void()> change;
        std::function<AcDbObjectId()> expected;
    };
    const AcDbObjectId continuous = drawing.db()->continuousLinetype();
    // The steps build on each other and must run in this order. The two "asked again" steps change
    // nothing, so that a remembered answer, first a miss and then a hit, is in place before the
    // next change has to overturn it. The last step renames to "Daemmung" while the record says
    // "DAEMMUNG": names match regardless of case.
    const Step steps[] = {
        {"name not in the table", [] {}, [&] { return continuous; }},
        {"asked again", [] {}, [&] { return continuous; }},
        {"linetype of the name added",
         [&] {
             AcDbLinetypeTable* table = nullptr;
             ASSERT_EQ(drawing.db()->getLinetypeTable(table, AcDb::kForWrite), Acad::eOk);
             auto* linetype = new AcDbLinetypeTableRecord();
             linetype->setName(L"DAEMMUNG");
             ASSERT_EQ(table->add(daemmung, linetype), Acad::eOk);
             linetype->close();
             table->close();
         },
         [&] { return daemmung; }},
        {"asked again", [] {}, [&] { return daemmung; }},
        {"linetype renamed", [&] { rename(L"ANDERS"); }, [&] { return continuous; }},
        {"renamed back", [&] { rename(L"Daemmung"); }, [&] { return daemmung; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The change runs before the traits are set, and expected() is called after both, so it
        // returns the id as it stands after this step.
        step.change();
        NvkStreamAcad stream(part, recorder.worldDraw(), &config);
        setInsulationTraits(part, stream);
        EXPECT_EQ(recorder.currentTraits().linetypeId, step.expected());
    }
}

// Block definitions of the given names in the working drawing.
void defineBlocks(AcDbDatabase* db, std::initializer_list<const wchar_t*> names)
{
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    for (const wchar_t* name : names) {
        auto* record = new AcDbBlockTableRecord();
        record->setName(name);
        // The table takes over the new record, which then only needs closing.
        table->add(record);
        record->close();
    }
    table->close();
}

std::wstring blockName(AcDbObjectId id)
{
    AcDbBlockTableRecord* block = nullptr;
    // A null or unusable id turns into a readable text, so a failed lookup shows up as a mismatch
    // of names and not as a crash.
    if (acdbOpenObject(block, id, AcDb::kForRead) != Acad::eOk) return L"<none>";
    const wchar_t* name = nullptr;
    block->getName(name);
    // The text is copied while the block is open, because getName hands out a pointer to the
    // record's own string.
    std::wstring text = name;
    block->close();
    return text;
}

class ShadowPipeBlock : public ::testing::Test {
protected:
    void SetUp() override
    {
        tubecoreInit();
        // The data root is shared by the whole process, so the old one is kept here and put back
        // in TearDown. It points at the data folder of the source tree, from which a missing block
        // can be loaded.
        previousRoot = NvkAppDbx::dataRoot();
        NvkAppDbx::setDataRoot((std::filesystem::path(NORVAK_SOURCE_DIR) / "data").wstring() + L"/");
    }
    void TearDown() override { NvkAppDbx::setDataRoot(previousRoot); }
    std::wstring previousRoot;
    WorkingDrawing drawing;
};

TEST_F(ShadowPipeBlock, ExactNameWinsAndPlainNameNeverTakesTheHiddenBlock)
{
    // Both names come close to the visible block's "sldshadowPipe": the first contains it but goes
    // on with "Hidden", the second has a small p. Neither may be taken for it.
    defineBlocks(drawing.db(), {L"sldshadowPipeHidden", L"Xsldshadowpipe"});
    // No database is passed, yet the block defined in the fixture's drawing is expected: null
    // stands for the working database.
    EXPECT_EQ(blockName(findShadowPipeBlock(nullptr, true)), L"sldshadowPipeHidden");
    // Only the hidden block is there: the visible one is loaded from the data folder.
    const AcDbObjectId visible = findShadowPipeBlock(nullptr, false);
    EXPECT_EQ(blockName(visible), L"sldshadowPipe");
    // Found in the drawing the second time, not loaded again.
    EXPECT_EQ(findShadowPipeBlock(nullptr, false), visible);
    EXPECT_NE(getModuleDataFolder().find(L"Tubecore/"), std::wstring::npos);
}

TEST_F(ShadowPipeBlock, NameContainingThePatternIsTakenWhenNoExactOne)
{
    // The hidden name contains the visible one as well and is defined first, so a plain search for
    // "sldshadowPipe" would stop at A_. The visible call must pass over it and return B_.
    defineBlocks(drawing.db(), {L"A_sldshadowPipeHidden_2", L"B_sldshadowPipe_2"});
    EXPECT_EQ(blockName(findShadowPipeBlock(nullptr, true)), L"A_sldshadowPipeHidden_2");
    EXPECT_EQ(blockName(findShadowPipeBlock(nullptr, false)), L"B_sldshadowPipe_2");
}

// A block "STUB" holding one line from the origin along X, colour 2.
class BlockDefDrawing : public ::testing::Test {
protected:
    // The definition stays open until TearDown because the tests hand the pointer to drawBlockDef.
    // The line inside is closed at once, so that drawing can open it.
    void SetUp() override
    {
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(drawing.db()->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        block = new AcDbBlockTableRecord();
        block->setName(L"STUB");
        table->add(blockId, block);
        table->close();
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
        line->setColorIndex(2);
        block->appendAcDbEntity(lineId, line);
        line->close();
        recorder.setDatabase(drawing.db());
    }
    void TearDown() override
    {
        // The test of the self-containing definition closes the block itself and sets the pointer
        // to null until it is open again; the check avoids closing it twice.
        if (block) block->close();
    }
    // The first line primitive's start point in world coordinates.
    AcGePoint3d firstLineStart() const
    {
        // Points are recorded in the coordinates of their definition, so the primitive's own
        // transform has to be applied. Drawable primitives are passed over, which lets the same
        // helper serve solid output and a definition drawn as one.
        for (const DrawPrimitive& primitive : recorder.record().primitives)
            if (primitive.kind == PrimitiveKind::Polyline && !primitive.points.empty())
                return primitive.modelToWorld * primitive.points.front();
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
        // the origin returned; its x of 0 also fails the callers' check for 100.
        ADD_FAILURE() << "no line drawn";
        return AcGePoint3d();
    }

    WorkingDrawing drawing;
    AcDbObjectId blockId, lineId;
    AcDbBlockTableRecord* block = nullptr;
    AcGiDrawRecorder recorder;
    // The line runs from 0 to 10, so a start at 100 can only come from this shift, applied exactly
    // once: left out it would be 0, applied twice 200.
    const AcGeMatrix3d atPart = AcGeMatrix3d::translation(AcGeVector3d(100, 0, 0));
};

TEST_F(BlockDefDrawing, SolidsAreMovedToThePartAndMarkedWithTheirColour)
{
    drawBlockDef(nullptr, block, atPart, recorder.worldDraw(), true);
    EXPECT_NEAR(firstLineStart().x, 100.0, 1e-9);
    const DrawPrimitive* line = nullptr;
    for (const DrawPrimitive& primitive : recorder.record().primitives)
        if (primitive.kind == PrimitiveKind::Polyline) line = &primitive;
    ASSERT_NE(line, nullptr);
    AcCmColor two;
    two.setColorIndex(2);
    EXPECT_EQ(line->traits.selectionMarker, static_cast<Adesk::LongPtr>(two.color()));
    // The definition keeps its stored geometry.
    AcDbLine* stored = nullptr;
    // In solid output the entities themselves are moved to the part. Were the stored line moved
    // instead of a copy, every further draw would shift it by another 100.
    ASSERT_EQ(acdbOpenObject(stored, lineId, AcDb::kForRead), Acad::eOk);
    EXPECT_NEAR(stored->startPoint().x, 0.0, 1e-12);
    stored->close();
}

TEST_F(BlockDefDrawing, SolidHeldOpenElsewhereStillLiesAtThePart)
{
    // While this reader is open, the line cannot be opened for write. Drawing must still put it at
    // 100, so the move may not depend on write access to the stored entity.
    AcDbLine* reader = nullptr;
    ASSERT_EQ(acdbOpenObject(reader, lineId, AcDb::kForRead), Acad::eOk);
    drawBlockDef(nullptr, block, atPart, recorder.worldDraw(), true);
    reader->close();
    EXPECT_NEAR(firstLineStart().x, 100.0, 1e-9);
}

TEST_F(BlockDefDrawing, DefinitionIsDrawnAsOneUnderTheTransform)
{
    drawBlockDef(nullptr, block, atPart, recorder.worldDraw(), false);
    const auto& primitives = recorder.record().primitives;
    ASSERT_FALSE(primitives.empty());
    EXPECT_EQ(primitives.front().kind, PrimitiveKind::Drawable);
    EXPECT_NEAR(firstLineStart().x, 100.0, 1e-9);
    // Without solid output no colour marker is set, in contrast to the solid case.
    EXPECT_EQ(recorder.currentTraits().selectionMarker, 0);
}

TEST_F(BlockDefDrawing, PlotHidingDrawsEachEntityInItsOwnColour)
{
    // Both settings together make up the hide command of a plot. The first drawable then carries
    // colour 2, the line's own, so the entities are handed over one by one and not as a whole
    // definition.
    recorder.setRegenType(kAcGiHideOrShadeCommand);
    recorder.setPlotGeneration(true);
    drawBlockDef(nullptr, block, atPart, recorder.worldDraw(), false);
    const auto& primitives = recorder.record().primitives;
    ASSERT_FALSE(primitives.empty());
    EXPECT_EQ(primitives.front().kind, PrimitiveKind::Drawable);
    EXPECT_EQ(primitives.front().traits.colorIndex, 2);
    EXPECT_NEAR(firstLineStart().x, 100.0, 1e-9);
}

// A damaged block drawing whose definition holds a reference to itself (directly, or through
// another definition): each nesting is drawn while it is not already being drawn, so the draw
// ends, in the solid output and in the plot's hide command alike.
TEST_F(BlockDefDrawing, ADefinitionThatHoldsItselfIsDrawnOnce)
{
    // SetUp left the definition open for write. It is closed while OTHER receives its reference,
    // and the pointer is null meanwhile so that a failed ASSERT does not make TearDown close it
    // again.
    block->close();
    block = nullptr;
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(drawing.db()->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    auto* other = new AcDbBlockTableRecord();
    other->setName(L"OTHER");
    AcDbObjectId otherId;
    table->add(otherId, other);
    table->close();
    auto addReference = [](AcDbBlockTableRecord* owner, AcDbObjectId target) {
        auto* reference = new AcDbBlockReference(AcGePoint3d(0, 0, 0), target);
        ASSERT_EQ(owner->appendAcDbEntity(reference), Acad::eOk);
        reference->close();
    };
    // Two loops are built: STUB holds itself, and STUB holds OTHER, which holds STUB.
    addReference(other, blockId);
    other->close();
    ASSERT_EQ(acdbOpenObject(block, blockId, AcDb::kForWrite), Acad::eOk);
    addReference(block, blockId);
    addReference(block, otherId);
    block->close();
    // Reopened for read only, because the nested references lead back to this same definition and
    // drawing has to be able to read it while it is held here.
    ASSERT_EQ(acdbOpenObject(block, blockId, AcDb::kForRead), Acad::eOk);
    const struct {
        const char* name;
        bool solid;
        bool plotHiding;
    } cases[] = {{"solid output", true, false}, {"hide command of a plot", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        // The recorder is shared by the cases, so both settings are written every time; otherwise
        // one case would run under the settings of another.
        recorder.setRegenType(c.plotHiding ? kAcGiHideOrShadeCommand : kAcGiStandardDisplay);
        recorder.setPlotGeneration(c.plotHiding);
        drawBlockDef(nullptr, block, atPart, recorder.worldDraw(), c.solid);
        std::size_t lines = 0;
        for (const DrawPrimitive& primitive : recorder.record().primitives)
            if (primitive.kind == PrimitiveKind::Polyline) ++lines;
        // STUB draws its line, skips the reference to itself and enters OTHER, whose reference to
        // STUB is skipped too because STUB is still being drawn. That leaves one line.
        EXPECT_EQ(lines, 1u) << "the definition's own line, once";
    }
}

TEST(SingleLineSideVector, TurnsTowardsTheViewer)
{
    // Axis +X: perpVector is +Y under the arbitrary-axis rule, so the side starts at -Y and
    // c = side x axis = +Z.
    struct Case {
        const char* name;
        AcGeVector3d view;
        AcGeVector3d expected;
    };
    // The last two views enclose the limit. Measured against the perpendicular, the fourth gives 1
    // / sqrt(1.09) = 0.958 and turns a quarter, the fifth 0.9 / 0.997 = 0.902 and is only negated.
    // The direction of the quarter turn depends on the view's z: 0 gives -Z, the slightly negative
    // -0.287 gives +Z.
    const Case cases[] = {
        {"seen from above keeps the side", {0, 0, 1}, {0, -1, 0}},
        {"seen from below negates it", {0, 0, -1}, {0, 1, 0}},
        {"seen along the perpendicular turns a quarter", {0, 1, 0}, {0, 0, -1}},
        {"just inside the limit turns too", AcGeVector3d(0, 1, -0.3).normal(), {0, 0, 1}},
        {"just beyond the limit from below", AcGeVector3d(0, 0.9, -0.43).normal(), {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGeVector3d side;
        singleLineSideVector(side, AcGeVector3d(1, 0, 0), c.view);
        EXPECT_NEAR(side.x, c.expected.x, 1e-12);
        EXPECT_NEAR(side.y, c.expected.y, 1e-12);
        EXPECT_NEAR(side.z, c.expected.z, 1e-12);
    }
}

TEST(ViewportClipPlanes, PlanesLieAlongTheViewLine)
{
    AcGiDrawRecorder recorder;
    recorder.setView(AcGePoint3d(0, 0, 100), AcGePoint3d(0, 0, 0), AcGeVector3d(0, 1, 0));
    bool front = false, back = false;
    AcGePlane frontPlane, backPlane;
    // With no clipping set, the result is false and both flags stay false; the planes are not
    // looked at.
    EXPECT_FALSE(viewportClipPlanes(recorder.viewportDraw(), front, frontPlane, back, backPlane));
    EXPECT_FALSE(front);
    EXPECT_FALSE(back);

    // The distance counts from the target at z = 0 towards the camera at z = 100, so 10 puts the
    // front plane at z = 10 and the -20 used further down puts the back plane at z = -20.
    recorder.setClipping(true, false, 10.0, 0.0);
    ASSERT_TRUE(viewportClipPlanes(recorder.viewportDraw(), front, frontPlane, back, backPlane));
    EXPECT_TRUE(front);
    EXPECT_FALSE(back);
    // d points from the camera to the target (-Z); the front plane lies 10 towards the camera.
    EXPECT_NEAR(frontPlane.pointOnPlane().z, 10.0, 1e-12);
    EXPECT_NEAR(frontPlane.normal().z, -1.0, 1e-12);

    recorder.setClipping(false, true, 0.0, -20.0);
    // The first pair still holds true for the front from the call above, so this call gets flags
    // of its own.
    bool front2 = false, back2 = false;
    ASSERT_TRUE(viewportClipPlanes(recorder.viewportDraw(), front2, frontPlane, back2, backPlane));
    EXPECT_FALSE(front2);
    EXPECT_TRUE(back2);
    EXPECT_NEAR(backPlane.pointOnPlane().z, -20.0, 1e-12);
    // Both normals point into the space that is kept: the front plane's -Z from z = 10 downwards,
    // the back plane's +Z from z = -20 upwards.
    EXPECT_NEAR(backPlane.normal().z, 1.0, 1e-12);
}

}  // namespace
