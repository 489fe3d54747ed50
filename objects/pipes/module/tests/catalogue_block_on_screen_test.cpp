// A fitting whose catalogue row has a block drawing shows that block on screen in the detailed
// display, drawn the way the host regenerates model space (not by handing a view a world
// draw). The block is loaded into the drawing when the part is placed; a regeneration never
// loads one, since that would add records and shift the handles of everything made later.
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "AcGiDrawRecorder.h"
#include "DrawRecord.h"
#include "NvkAppDbx.h"
#include "ModelSpaceRenderer.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkDispCfgManager.h"
#include "nvkVpDispCfg.h"
#include "parts_of_every_kind.h"

namespace {

const wchar_t* const kFittingClasses[] = {L"nvkDbBogen", L"nvkDbTStueck", L"nvkDbUebergang", L"nvkDbFlansch",
                                          L"nvkDbEndbauteil"};

AcDbObjectId rowOf(AcDbObjectId partId)
{
    AcDbObjectPointer<nvkDbBaseObject> part(partId, AcDb::kForRead);
    EXPECT_EQ(part.openStatus(), Acad::eOk);
    return part.openStatus() == Acad::eOk ? part->getPartRecId() : AcDbObjectId();
}

// A row that holds no block yet gets a block file, as a catalogue row with a block name has.
template <class Row>
void giveBlockFile(AcDbObjectId rowId, const std::wstring& file)
{
    AcDbObjectPointer<Row> row(rowId, AcDb::kForWrite);
    ASSERT_EQ(row.openStatus(), Acad::eOk);
    if (row->getBlockDefinitionId().isNull()) row->blockDatei = file;
}

// The classes of the parts drawn with a block in the record of one regeneration.
std::set<std::wstring> classesShowingABlock(const DrawRecord& record)
{
    std::set<std::wstring> withBlock;
    for (std::size_t i = 0; i < record.primitives.size(); ++i) {
        const DrawPrimitive& top = record.primitives[i];
        if (top.kind != PrimitiveKind::Drawable || top.parent != -1) continue;
        // The block definition, drawn inside the part under the part's transform, with its line.
        for (int k = static_cast<int>(i) + 1; k + 1 < top.endIndex; ++k) {
            const DrawPrimitive& p = record.primitives[static_cast<std::size_t>(k)];
            const DrawPrimitive& next = record.primitives[static_cast<std::size_t>(k) + 1];
            if (p.kind == PrimitiveKind::Drawable && p.className == L"AcDbBlockTableRecord" &&
                next.nestingDepth > p.nestingDepth)
                withBlock.insert(top.className);
        }
    }
    return withBlock;
}

// Regenerates model space as the host does on screen, in plan and in an iso view; checks that
// no record was added to the drawing, and calls back with each view's record.
void regenerate(AcDbDatabase* db, const std::function<void(const DrawRecord&)>& check)
{
    for (const AcGeVector3d& direction : {AcGeVector3d(0, 0, 1), AcGeVector3d(1, -1, 1)}) {
        SCOPED_TRACE(direction.x == 0.0 ? "plan" : "iso");
        AcGiDrawRecorder recorder;
        const AcGeVector3d unit = direction.normal();
        recorder.setView(AcGePoint3d::kOrigin + unit * 1e5, AcGePoint3d::kOrigin,
                         unit.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis);
        const AcDbHandle before = db->handseed();
        ASSERT_EQ(recordModelSpace(db, recorder), Acad::eOk);
        EXPECT_EQ(db->handseed(), before) << "a regeneration added records to the drawing";
        check(recorder.record());
    }
}

}  // namespace

TEST(CatalogueBlockOnScreen, PlacedFittingsShowTheirRowsBlockAndRegenerationsLoadNone)
{
    PartsOfEveryKind scene;
    nvkVpDispCfg* config = nvkDispCfgManager::instance().getVpDispCfgForWrite();
    config->setBauteilDisplayMode(nvkVpDispCfg::kDetailliert);

    // A block drawing of one line, 70 units along its X axis.
    const auto file = tubecoreTempFolder("screen_blocks") / "FITTING_BLOCK.dwg";
    {
        AcDbDatabase block(true, true);
        ASSERT_FALSE(addToModelSpace(&block, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(70, 0, 0))).isNull());
        ASSERT_EQ(block.saveAs(file.wstring().c_str()), Acad::eOk);
    }
    const AcDbObjectId bendRow = rowOf(scene.parts.at(L"bend"));
    const AcDbObjectId teeRow = rowOf(scene.parts.at(L"tee"));
    const AcDbObjectId reducerRow = rowOf(scene.parts.at(L"reducer"));
    const AcDbObjectId flangeRow = rowOf(scene.parts.at(L"flange"));
    const AcDbObjectId endRow = rowOf(scene.parts.at(L"end part"));
    giveBlockFile<nvkDbTStueckDataDictRecord>(teeRow, file.wstring());
    giveBlockFile<nvkDbUebergangDataDictRecord>(reducerRow, file.wstring());
    giveBlockFile<nvkDbFlanschDataDictRecord>(flangeRow, file.wstring());
    giveBlockFile<nvkDbEndbauteilDataDictRecord>(endRow, file.wstring());

    // Placed before their rows named a block: the drawing holds none of these blocks, and a
    // regeneration does not load them (the parts keep their generic bodies).
    regenerate(scene.db(), [](const DrawRecord& record) {
        const std::set<std::wstring> withBlock = classesShowingABlock(record);
        for (const wchar_t* kind : {L"nvkDbTStueck", L"nvkDbUebergang", L"nvkDbFlansch", L"nvkDbEndbauteil"})
            EXPECT_EQ(withBlock.count(kind), 0u) << std::string(kind, kind + std::wcslen(kind));
    });

    // Parts placed on those rows now: placing loads the rows' blocks.
    const AcGeVector3d x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    auto* bend = new nvkDbBogen();
    bend->setObjZeinh(1.0);
    bend->setDataWithStartPoint(bendRow, AcGePoint3d(1000, -4000, 0), x, y, partsofeverykind::kHalfPi);
    scene.add(L"placed bend", bend);
    auto* tee = new nvkDbTStueck();
    tee->setObjZeinh(1.0);
    tee->setDataWithStartPoint(teeRow, AcGePoint3d(0, -6000, 0), x, y, 0.0);
    scene.add(L"placed tee", tee);
    auto* reducer = new nvkDbUebergang();
    reducer->setObjZeinh(1.0);
    reducer->setDataWithStartPoint(reducerRow, AcGePoint3d(3000, -6000, 0), x, z, 0.0);
    scene.add(L"placed reducer", reducer);
    auto* flange = new nvkDbFlansch();
    flange->setObjZeinh(1.0);
    flange->setDataWithStartPoint(flangeRow, AcGePoint3d(6000, -6000, 0), x, z);
    scene.add(L"placed flange", flange);
    auto* end = new nvkDbEndbauteil();
    end->setObjZeinh(1.0);
    end->setDataWithStartPoint(endRow, AcGePoint3d(9000, -6000, 0), x, z);
    scene.add(L"placed end part", end);
    for (const AcDbObjectId& row : {bendRow, teeRow, reducerRow, flangeRow, endRow}) {
        AcDbObjectPointer<nvkPartsDataDictRecord> record(row, AcDb::kForRead);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        EXPECT_FALSE(record->getBlockDefinitionId().isNull()) << "the row's block is in the drawing";
    }

    // Every fitting shows its block on screen, the earlier parts of the same rows too, and
    // the regenerations add nothing to the drawing.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first regeneration" : "second regeneration");
        regenerate(scene.db(), [](const DrawRecord& record) {
            const std::set<std::wstring> withBlock = classesShowingABlock(record);
            for (const wchar_t* kind : kFittingClasses)
                EXPECT_EQ(withBlock.count(kind), 1u) << std::string(kind, kind + std::wcslen(kind)) << " shows its block";
        });
    }
}

// A straight pipe seen along its axis shows the shadow block. The pipe loads it into the
// drawing when it takes its row, so a regeneration finds it there and adds no record.
TEST(CatalogueBlockOnScreen, APipeSeenAlongItsAxisShowsItsShadowAndRegenerationsLoadNone)
{
    struct RestoreRoot {
        std::wstring root = NvkAppDbx::dataRoot();
        ~RestoreRoot() { NvkAppDbx::setDataRoot(root); }
    } restore;
    NvkAppDbx::setDataRoot((std::filesystem::path(NORVAK_SOURCE_DIR) / "data").wstring() + L"/");
    PartsOfEveryKind scene;
    nvkDispCfgManager::instance().getVpDispCfgForWrite()->setBauteilDisplayMode(nvkVpDispCfg::kDetailliert);

    // Upright pipes: seen along the axis in plan, one free and one joined at the top.
    const AcGeVector3d x(1, 0, 0);
    AcDbObjectId upright[2];
    for (int i = 0; i < 2; ++i) {
        auto* pipe = new nvkDbRohr();
        pipe->setObjZeinh(1.0);
        pipe->setSwitchedRecordUsage(0);
        pipe->setDimensions(scene.row(L"RWB_ROHR", 50));
        const double bottom = 1500.0 * i;
        pipe->setGeometry(AcGePoint3d(0, -9000, bottom), AcGePoint3d(0, -9000, bottom + 1500.0), x);
        upright[i] = scene.add(i == 0 ? L"upright pipe" : L"upright pipe above", pipe);
    }
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(upright[0], 1, upright[1], 0), Acad::eOk);

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first regeneration" : "second regeneration");
        int view = 0;
        regenerate(scene.db(), [&view](const DrawRecord& record) {
            const bool plan = view++ == 0;
            EXPECT_EQ(classesShowingABlock(record).count(L"nvkDbRohr"), plan ? 1u : 0u)
                << (plan ? "plan" : "iso") << ": the upright pipes show their shadow";
        });
    }
}
