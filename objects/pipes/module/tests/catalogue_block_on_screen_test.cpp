// A fitting whose catalogue row has a block drawing shows that block on screen in the detailed
// display: drawn the way the host regenerates model space (a world draw, then the viewport
// draw the views ask for), not by handing a view a world draw.
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <set>
#include <string>

#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "AcGiDrawRecorder.h"
#include "DrawRecord.h"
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

template <class Row>
void useBlockFile(const PartsOfEveryKind& scene, const wchar_t* name, const std::wstring& file)
{
    SCOPED_TRACE(std::string(name, name + std::wcslen(name)));
    const AcDbObjectId partId = scene.parts.at(name);
    AcDbObjectId rowId;
    {
        AcDbObjectPointer<nvkDbBaseObject> part(partId, AcDb::kForRead);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        rowId = part->getPartRecId();
    }
    AcDbObjectPointer<Row> row(rowId, AcDb::kForWrite);
    ASSERT_EQ(row.openStatus(), Acad::eOk);
    // A row that holds no block definition yet loads it from this file on first demand.
    if (row->getBlockDefinitionId().isNull()) row->blockDatei = file;
}

}  // namespace

TEST(CatalogueBlockOnScreen, DetailedFittingsShowTheirRowsBlock)
{
    PartsOfEveryKind scene;
    // A block drawing of one line, 70 units along its X axis.
    const auto file = tubecoreTempFolder("screen_blocks") / "FITTING_BLOCK.dwg";
    {
        AcDbDatabase block(true, true);
        ASSERT_FALSE(addToModelSpace(&block, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(70, 0, 0))).isNull());
        ASSERT_EQ(block.saveAs(file.wstring().c_str()), Acad::eOk);
    }
    useBlockFile<nvkDbBogenDataDictRecord>(scene, L"bend", file.wstring());
    useBlockFile<nvkDbTStueckDataDictRecord>(scene, L"tee", file.wstring());
    useBlockFile<nvkDbUebergangDataDictRecord>(scene, L"reducer", file.wstring());
    useBlockFile<nvkDbFlanschDataDictRecord>(scene, L"flange", file.wstring());
    useBlockFile<nvkDbEndbauteilDataDictRecord>(scene, L"end part", file.wstring());
    for (const AcDbObjectId& id : {scene.parts.at(L"bend"), scene.parts.at(L"tee"), scene.parts.at(L"reducer"),
                                   scene.parts.at(L"flange"), scene.parts.at(L"end part")}) {
        AcDbObjectPointer<nvkDbBaseObject> part(id, AcDb::kForRead);
        if (part.openStatus() == Acad::eOk) part->resetAllGeoCaches();
    }
    nvkVpDispCfg* config = nvkDispCfgManager::instance().getVpDispCfgForWrite();
    config->setBauteilDisplayMode(nvkVpDispCfg::kDetailliert);

    for (const AcGeVector3d& direction : {AcGeVector3d(0, 0, 1), AcGeVector3d(1, -1, 1)}) {
        SCOPED_TRACE(direction.z == 1.0 && direction.x == 0.0 ? "plan" : "iso");
        AcGiDrawRecorder recorder;
        const AcGeVector3d unit = direction.normal();
        recorder.setView(AcGePoint3d::kOrigin + unit * 1e5, AcGePoint3d::kOrigin,
                         unit.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis);
        ASSERT_EQ(recordModelSpace(scene.db(), recorder), Acad::eOk);
        const DrawRecord& record = recorder.record();
        std::set<std::wstring> withBlock;
        for (std::size_t i = 0; i < record.primitives.size(); ++i) {
            const DrawPrimitive& top = record.primitives[i];
            if (top.kind != PrimitiveKind::Drawable || top.parent != -1) continue;
            // The block's contents, drawn inside the block definition under the part's transform.
            for (int k = static_cast<int>(i) + 1; k < top.endIndex; ++k) {
                const DrawPrimitive& p = record.primitives[static_cast<std::size_t>(k)];
                if (p.kind != PrimitiveKind::Drawable && p.nestingDepth > 0) withBlock.insert(top.className);
            }
        }
        for (const wchar_t* kind : {L"nvkDbBogen", L"nvkDbTStueck", L"nvkDbUebergang", L"nvkDbFlansch",
                                    L"nvkDbEndbauteil"}) {
            EXPECT_EQ(withBlock.count(kind), 1u) << std::string(kind, kind + std::wcslen(kind)) << " shows its block";
        }
    }
}
