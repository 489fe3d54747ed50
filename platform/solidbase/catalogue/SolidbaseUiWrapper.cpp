#include "SolidbaseUiWrapper.h"

#include <memory>
#include <set>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "HostLog.h"

namespace {

std::set<std::wstring>& failedFiles()
{
    static std::set<std::wstring> files;
    return files;
}

AcGeVector3d& viewDirection()
{
    static AcGeVector3d direction = AcGeVector3d::kZAxis;
    return direction;
}

bool& osnapActive()
{
    static bool active = false;
    return active;
}

std::wstring takeName(wchar_t* name)
{
    std::wstring text = name ? name : L"";
    delete[] name;
    return text;
}

// Makes sure the target has a layer of that name (created like the source's) and answers it.
AcDbObjectId ensureLayer(AcDbDatabase* target, const std::wstring& name, const AcCmColor& colour)
{
    AcDbLayerTable* layers = nullptr;
    if (target->getLayerTable(layers, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId id;
    if (layers->getAt(name.c_str(), id) == Acad::eOk) {
        layers->close();
        return id;
    }
    if (layers->upgradeOpen() != Acad::eOk) {
        layers->close();
        return target->layerZero();
    }
    auto* record = new AcDbLayerTableRecord();
    record->setName(name.c_str());
    record->setColor(colour);
    if (layers->add(id, record) != Acad::eOk) {
        delete record;
        id = target->layerZero();
    } else {
        record->close();
    }
    layers->close();
    return id;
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

}  // namespace

bool SolidbaseUiWrapper::isFailedFile(const std::wstring& fileName)
{
    return failedFiles().count(fileName) > 0;
}

void SolidbaseUiWrapper::forgetFailedFiles()
{
    failedFiles().clear();
}

bool SolidbaseUiWrapper::isAnschlussOsnapActive()
{
    return osnapActive();
}

void SolidbaseUiWrapper::setAnschlussOsnapActive(bool active)
{
    osnapActive() = active;
}

AcGeVector3d SolidbaseUiWrapper::getViewDirection()
{
    return viewDirection();
}

void SolidbaseUiWrapper::setViewDirection(const AcGeVector3d& direction)
{
    // A zero vector has no direction: keep the last one.
    if (!direction.isZeroLength()) viewDirection() = direction.normal();
}

AcDbObjectId SolidbaseUiWrapper::BlockDefLoad(const std::wstring& fileName, const std::wstring& blockName,
                                              AcDbDatabase* database)
{
    AcDbDatabase* target = database ? database : acdbHostApplicationServices()->workingDatabase();
    if (!target || fileName.empty() || isFailedFile(fileName)) return AcDbObjectId();
    const bool anonymous = blockName.empty() || blockName == L"*U" || blockName == L"*u";

    if (!anonymous) {
        AcDbBlockTable* blocks = nullptr;
        if (target->getBlockTable(blocks, AcDb::kForRead) == Acad::eOk) {
            AcDbObjectId existing;
            bool found = blocks->getAt(blockName.c_str(), existing) == Acad::eOk;
            blocks->close();
            if (found) return existing;
        }
    }

    auto source = std::make_unique<AcDbDatabase>(false, true);
    Acad::ErrorStatus es = source->readDwgFile(fileName.c_str(), 0x40);
    if (es != Acad::eOk) {
        failedFiles().insert(fileName);
        std::wstring why = source->lastFileError();
        HostLog::instance().error(L"Block drawing \"" + fileName + L"\" cannot be read" +
                                  (why.empty() ? std::wstring() : L": " + why));
        return AcDbObjectId();
    }

    AcDbBlockTableRecord* sourceSpace = nullptr;
    if (acdbOpenObject(sourceSpace, source->modelSpaceId(), AcDb::kForRead) != Acad::eOk) {
        failedFiles().insert(fileName);
        HostLog::instance().write(L"\nBlock drawing \"" + fileName + L"\" has no model space\n");
        return AcDbObjectId();
    }
    std::vector<AcDbObjectId> entityIds = sourceSpace->entityIds();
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

    for (const AcDbObjectId& id : entityIds) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        if (AcDbBlockReference::cast(entity)) {
            entity->close();
            continue;
        }
        std::wstring layerName = takeName(entity->layer());
        std::wstring linetypeName = takeName(entity->linetype());
        AcCmColor colour = layerColour(entity->layerId());
        auto* copy = AcDbEntity::cast(entity->clone());
        entity->close();
        if (!copy) continue;
        AcDbObjectId copyId;
        if (block->appendAcDbEntity(copyId, copy) != Acad::eOk) {
            delete copy;
            continue;
        }
        // The copy still names the source drawing's records: point it at the target's.
        copy->setLayer(ensureLayer(target, layerName.empty() ? L"0" : layerName, colour), false, true);
        if (linetypeName.empty() || copy->setLinetype(linetypeName.c_str(), false) != Acad::eOk) {
            copy->setLinetype(target->byLayerLinetype(), false);
        }
        copy->setMaterial(target->byLayerMaterial(), false);
        copy->close();
    }
    block->close();
    return blockId;
}
