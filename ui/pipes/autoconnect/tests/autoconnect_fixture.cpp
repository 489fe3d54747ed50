/*
 * Gives each engine test a small drawing to work on. SetUp builds the pipe table and fills the
 * engine's code tables, so it has to run before addPipe looks up a row; hoses and bends take their
 * rows from sample sets loaded on demand. The add helpers put one object into model space and
 * return its id, which the tests hand to the engine. Whatever a helper opens it also closes,
 * because TearDown expects an empty list of open objects.
 */
#include "autoconnect_fixture.h"

#include "AcDbAttribute.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcDbObjectPointer.h"
#include "nvkDbBogen.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbRohr.h"
#include "nvkDbRohrDataDict.h"

void EngineTest::SetUp()
{
    builtSet = new BuiltPartsSet(drawing.db(), L"TEST_ANBINDEN");
    pipeTable = builtSet->addTable(new nvkDbRohrDataDict(), L"T_ROHR", 1, 1, 0, 16, 1);
    // The DN is the key addPipe later looks the row up by, the diameter only a value in it:
    // addPipe(15, ...) gives a pipe 20 wide. Only 15 and 22 have rows.
    for (auto [dn, diameter] : {std::pair{15.0, 20.0}, std::pair{22.0, 25.0}}) {
        auto* row = new nvkDbRohrDataDictRecord();
        row->durchmesser = diameter;
        row->wandstaerke = 1.0;
        row->stangenLaenge = 5000.0;
        BuiltPartsSet::addRow(pipeTable, row, dn);
    }
    engine.initCodeTables();
}

void EngineTest::TearDown()
{
    // EXPECT rather than ASSERT, which would return here and skip the delete below.
    EXPECT_TRUE(drawing.nothingLeftOpen()) << "a routine left an object open";
    delete builtSet;
}

void EngineTest::ensureLayer(const std::wstring& name)
{
    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(drawing.db()->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
    // An existing layer is kept, so several pipes can name the same one.
    if (!table->has(name.c_str())) {
        auto* record = new AcDbLayerTableRecord();
        record->setName(name.c_str());
        table->add(record);
        record->close();
    }
    table->close();
}

AcDbObjectId EngineTest::addPipe(double dn, const AcGePoint3d& start, const AcGePoint3d& end, const std::wstring& layer)
{
    auto* pipe = new nvkDbRohr();
    pipe->setDimensions(TestDrawing::row(pipeTable, dn));
    const AcGeVector3d d = end - start;
    // The reference direction must not run along the pipe: a riser from (0,0,0) to (0,0,700) takes
    // Y, a pipe along X takes Z.
    pipe->setGeometry(start, end, d.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis);
    if (!layer.empty()) {
        ensureLayer(layer);
        // Comes before setLayer, since the defaults include the current layer and would overwrite
        // the one asked for.
        pipe->setDatabaseDefaults(drawing.db());
        pipe->setLayer(layer.c_str());
    }
    return addToModelSpace(drawing.db(), pipe);
}

AcDbObjectId EngineTest::addFlexPipe(const std::vector<AcGePoint3d>& points, const std::wstring& layer)
{
    const AcDbObjectId set = drawing.loadSampleSet(L"FWM_WELLSCHLAUCH");
    auto* pipe = new nvkDbFlexRohr();
    pipe->setDimensions(TestDrawing::row(drawing.table(set, L"FWM_SCHLAUCH_IG"), 15));
    AcGePoint3dArray path;
    for (const AcGePoint3d& p : points) path.append(p);
    // Needs at least two points. The end directions are those of the first and last segment:
    // (0,600), (300,600), (300,900) leaves along +X and arrives along +Y.
    pipe->setGeometry(path, (points[1] - points[0]).normal(), (points.back() - points[points.size() - 2]).normal());
    if (!layer.empty()) {
        ensureLayer(layer);
        pipe->setDatabaseDefaults(drawing.db());
        pipe->setLayer(layer.c_str());
    }
    return addToModelSpace(drawing.db(), pipe);
}

AcDbObjectId EngineTest::addBend(const AcGePoint3d& start)
{
    const AcDbObjectId set = drawing.loadSampleSet(L"KPM_KUPFER_PRESS");
    auto* bend = new nvkDbBogen();
    // The row key gives the angle in degrees, the last argument the same angle in radians.
    bend->setDataWithStartPoint(TestDrawing::row(drawing.table(set, L"KPM_BOGEN"), {15, 90}), start,
                                AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 3.14159265358979323846 / 2.0);
    return addToModelSpace(drawing.db(), bend);
}

AcDbObjectId EngineTest::addFixture(const AcGePoint3d& at,
                                    const std::vector<std::pair<std::wstring, std::wstring>>& attributes,
                                    std::vector<AcDbObjectId>* attributeIds)
{
    AcDbObjectId blockId;
    {
        AcDbBlockTable* table = nullptr;
        if (drawing.db()->getBlockTable(table, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
        // The first fixture of a test creates the empty block definition; later ones find it and
        // getAt fills blockId.
        if (table->getAt(L"WASCHTISCH", blockId) != Acad::eOk) {
            auto* record = new AcDbBlockTableRecord();
            record->setName(L"WASCHTISCH");
            table->add(blockId, record);
            record->close();
        }
        table->close();
    }
    AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForWrite);
    auto* reference = new AcDbBlockReference(at, blockId);
    AcDbObjectId id;
    if (space->appendAcDbEntity(id, reference) != Acad::eOk) {
        // A refused entity still belongs to the caller, so it is deleted here.
        delete reference;
        return AcDbObjectId();
    }
    // The first attribute lies 10 beyond the insertion point, which is why tests pass their target
    // point minus 10 in x.
    double x = 10.0;
    for (const auto& [tag, text] : attributes) {
        auto* attribute = new AcDbAttribute(at + AcGeVector3d(x, 0, 0), text.c_str(), tag.c_str());
        AcDbObjectId attributeId;
        reference->appendAttribute(attributeId, attribute);
        attribute->close();
        if (attributeIds) attributeIds->push_back(attributeId);
        x += 10.0;
    }
    reference->close();
    return id;
}
