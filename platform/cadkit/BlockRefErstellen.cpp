#include "BlockRefErstellen.h"

#include <filesystem>
#include <map>
#include <vector>
#include <memory>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGeScale3d.h"
#include "nvkLayerUtil.h"

namespace {

std::wstring takeName(wchar_t* name)
{
    std::wstring text = name ? name : L"";
    delete[] name;
    return text;
}

AcCmColor layerColour(AcDbObjectId layerId)
{
    AcDbLayerTableRecord* layer = nullptr;
    AcCmColor colour;
    colour.setColorIndex(7);
    if (acdbOpenObject(layer, layerId, AcDb::kForRead) == Acad::eOk) {
        colour = layer->color();
        layer->close();
    }
    return colour;
}

AcDbObjectId existingBlock(AcDbDatabase* target, const std::wstring& name)
{
    AcDbBlockTable* blocks = nullptr;
    AcDbObjectId existing;
    if (target->getBlockTable(blocks, AcDb::kForRead) != Acad::eOk) return existing;
    if (blocks->getAt(name.c_str(), existing) != Acad::eOk) existing = AcDbObjectId();
    blocks->close();
    return existing;
}

// Backslashes of Windows-style support paths are folder separators here too.
std::filesystem::path pathOf(const std::wstring& file)
{
    std::wstring text = file;
    for (wchar_t& c : text)
        if (c == L'\\') c = L'/';
    return std::filesystem::path(text);
}

AcDbObjectId nestedBlock(AcDbObjectId sourceBlockId, AcDbDatabase* target,
                         std::map<AcDbObjectId, AcDbObjectId>& nested, int depth);

// Copies the entities into the target's block. A block reference brings its block definition
// along (once per drawing: a definition of that name already in the target is used), nested
// ones too, so a drawing made of unit bodies draws as a whole.
void copyEntities(const std::vector<AcDbObjectId>& entityIds, AcDbBlockTableRecord* block, AcDbDatabase* target,
                  std::map<AcDbObjectId, AcDbObjectId>& nested, int depth)
{
    for (const AcDbObjectId& id : entityIds) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        AcDbObjectId targetBlock;
        if (auto* reference = AcDbBlockReference::cast(entity)) {
            targetBlock = nestedBlock(reference->blockTableRecord(), target, nested, depth);
            if (targetBlock.isNull()) {
                entity->close();
                continue;
            }
        }
        const std::wstring layerName = takeName(entity->layer());
        const std::wstring linetypeName = takeName(entity->linetype());
        const AcCmColor colour = layerColour(entity->layerId());
        auto* copy = AcDbEntity::cast(entity->clone());
        entity->close();
        if (!copy) continue;
        if (auto* reference = AcDbBlockReference::cast(copy)) reference->setBlockTableRecord(targetBlock);
        AcDbObjectId copyId;
        if (block->appendAcDbEntity(copyId, copy) != Acad::eOk) {
            delete copy;
            continue;
        }
        // The copy still names the source drawing's records: point it at the target's.
        AcDbObjectId layer = nvkLayerUtil::getLayerId(layerName.empty() ? L"0" : layerName.c_str(), colour, target);
        if (layer.isNull()) layer = target->layerZero();
        copy->setLayer(layer, false, true);
        if (linetypeName.empty() || copy->setLinetype(linetypeName.c_str(), false) != Acad::eOk)
            copy->setLinetype(target->byLayerLinetype(), false);
        copy->setMaterial(target->byLayerMaterial(), false);
        copy->close();
    }
}

// The target's copy of a block definition of the source drawing; null when it cannot be had
// (a block nested deeper than any drawing holds, one that contains itself).
AcDbObjectId nestedBlock(AcDbObjectId sourceBlockId, AcDbDatabase* target, std::map<AcDbObjectId, AcDbObjectId>& nested,
                         int depth)
{
    if (auto found = nested.find(sourceBlockId); found != nested.end()) return found->second;
    if (depth > 32) return AcDbObjectId();
    AcDbBlockTableRecord* source = nullptr;
    if (acdbOpenObject(source, sourceBlockId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    const wchar_t* text = nullptr;
    source->getName(text);
    const bool anonymous = source->isAnonymous();
    const std::wstring name = text ? text : L"";
    const std::vector<AcDbObjectId> entityIds = source->entityIds();
    source->close();
    if (!anonymous) {
        const AcDbObjectId existing = existingBlock(target, name);
        if (!existing.isNull()) return nested[sourceBlockId] = existing;
    }
    AcDbBlockTable* blocks = nullptr;
    if (target->getBlockTable(blocks, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    auto* copy = new AcDbBlockTableRecord();
    copy->setName(anonymous ? L"*U" : name.c_str());
    AcDbObjectId copyId;
    const bool added = blocks->add(copyId, copy) == Acad::eOk;
    blocks->close();
    if (!added) {
        delete copy;
        return AcDbObjectId();
    }
    // Known before its entities are copied: a block that contains itself stops there.
    nested[sourceBlockId] = AcDbObjectId();
    copyEntities(entityIds, copy, target, nested, depth + 1);
    copy->close();
    return nested[sourceBlockId] = copyId;
}

}  // namespace

AcDbObjectId nvkLoadBlockFromFile(const std::wstring& fileName, const std::wstring& blockName, AcDbDatabase* target,
                                  std::wstring& why)
{
    why.clear();
    if (!target || fileName.empty()) return AcDbObjectId();
    const bool anonymous = blockName.empty() || blockName == L"*U" || blockName == L"*u";
    if (!anonymous) {
        const AcDbObjectId existing = existingBlock(target, blockName);
        if (!existing.isNull()) return existing;
    }

    auto source = std::make_unique<AcDbDatabase>(false, true);
    if (source->readDwgFile(fileName.c_str(), 0x40) != Acad::eOk) {
        const std::wstring error = source->lastFileError();
        why = L"cannot be read" + (error.empty() ? std::wstring() : L": " + error);
        return AcDbObjectId();
    }
    AcDbBlockTableRecord* sourceSpace = nullptr;
    if (acdbOpenObject(sourceSpace, source->modelSpaceId(), AcDb::kForRead) != Acad::eOk) {
        why = L"has no model space";
        return AcDbObjectId();
    }
    const std::vector<AcDbObjectId> entityIds = sourceSpace->entityIds();
    sourceSpace->close();

    AcDbBlockTable* blocks = nullptr;
    if (target->getBlockTable(blocks, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    auto* block = new AcDbBlockTableRecord();
    block->setName(anonymous ? L"*U" : blockName.c_str());
    AcDbObjectId blockId;
    if (blocks->add(blockId, block) != Acad::eOk) {
        blocks->close();
        delete block;
        return AcDbObjectId();
    }
    blocks->close();

    std::map<AcDbObjectId, AcDbObjectId> nested;
    copyEntities(entityIds, block, target, nested, 0);
    block->close();
    return blockId;
}

AcDbBlockReference* BlockRefErstellen(const std::wstring& fileOrBlock, const std::wstring& layer,
                                      const AcGePlane& plane, const AcGeScale3d& scale,
                                      const BlockRefAttributes* attributes, AcDbDatabase* database)
{
    AcDbDatabase* target = database ? database : acdbHostApplicationServices()->workingDatabase();
    if (!target || fileOrBlock.empty() || (attributes && !attributes->empty())) return nullptr;
    const std::filesystem::path path = pathOf(fileOrBlock);
    const bool isFile = path.has_parent_path() || path.extension() == L".dwg" || path.extension() == L".DWG";
    AcDbObjectId blockId;
    if (isFile) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) return nullptr;
        std::wstring why;
        blockId = nvkLoadBlockFromFile(path.wstring(), path.stem().wstring(), target, why);
    } else {
        blockId = existingBlock(target, fileOrBlock);
    }
    if (blockId.isNull()) return nullptr;

    auto* reference = new AcDbBlockReference(AcGePoint3d::kOrigin, blockId);
    reference->setDatabaseDefaults(target);
    reference->setScaleFactors(scale);
    AcGePoint3d origin;
    AcGeVector3d x, y;
    plane.getCoordSystem(origin, x, y);
    reference->transformBy(AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                       AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, origin, x, y,
                                                       x.crossProduct(y)));
    if (!layer.empty()) {
        AcCmColor white;
        white.setColorIndex(7);
        const AcDbObjectId layerId = nvkLayerUtil::getLayerId(layer.c_str(), white, target);
        if (!layerId.isNull()) reference->setLayer(layerId);
    }
    return reference;
}
