/*
 * Turns a drawing file or block name into a block reference that is not yet in a drawing.
 * BlockRefErstellen decides which of the two it was given, gets the definition through
 * nvkLoadBlockFromFile or existingBlock, and then scales, places and layers the reference. A
 * file's model space is cloned through a temporary database only when the target has no block of
 * that name, so repeated inserts share one definition.
 */
#include "BlockRefErstellen.h"

#include <filesystem>
#include <memory>
#include <unordered_set>
#include <vector>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbIdMapping.h"
#include "AcDbSymbolTables.h"
#include "AcEditor.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGeScale3d.h"
#include "nvkLayerUtil.h"

namespace {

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

// Whether a block file is there. A frame or a run inserts the same part blocks many times in
// one command, so a file found is remembered until the outermost command ends; a file not
// found is looked for again (a command may write it on the way). Outside a command every call
// looks.
bool blockFileExists(const std::filesystem::path& path)
{
    std::error_code error;
    const AcEditor& editor = AcEditor::instance();
    // Without an active command there is no end at which remembered files would be dropped, so
    // nothing is remembered.
    if (!editor.isCommandActive()) return std::filesystem::is_regular_file(path, error);
    thread_local unsigned long long command = 0;
    thread_local std::unordered_set<std::filesystem::path::string_type> found;
    // A new serial number means another command has begun, and the files found during the last one
    // are forgotten.
    if (command != editor.commandSerial()) {
        found.clear();
        command = editor.commandSerial();
    }
    if (found.count(path.native())) return true;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    found.insert(path.native());
    return true;
}

}  // namespace

AcDbObjectId nvkLoadBlockFromFile(const std::wstring& fileName, const std::wstring& blockName, AcDbDatabase* target,
                                  std::wstring& why)
{
    why.clear();
    if (!target || fileName.empty()) return AcDbObjectId();
    const bool anonymous = blockName.empty() || blockName == L"*U" || blockName == L"*u";
    // An existing name is answered before the file is touched. Anonymous requests skip this and
    // read the file each time.
    if (!anonymous) {
        const AcDbObjectId existing = existingBlock(target, blockName);
        if (!existing.isNull()) return existing;
    }

    // Made without default contents, as readDwgFile requires, and without a document. It is
    // destroyed on return, so the cloning has to finish within this function.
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
    // The target is opened for writing only after the file has been read, so an unreadable file
    // adds no definition to it.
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

    // The block is closed before the cloning, which itself writes the copies into it.
    block->close();

    // Cloned with the host's id mapping: the copies connect to each other, their layers and
    // nested block definitions are the target's of the same name (made there when missing),
    // and the catalogue rows they draw from come along.
    AcDbObjectIdArray ids;
    for (const AcDbObjectId& id : entityIds) {
        if (!id.isErased()) ids.append(id);
    }
    // A file with an empty model space still gives a valid, empty block.
    if (!ids.isEmpty()) {
        AcDbIdMapping map;
        map.setOrigDb(source.get());
        map.setDestDb(target);
        if (source->wblockCloneObjects(ids, blockId, map, AcDb::kDrcIgnore) != Acad::eOk) {
            why = L"cannot be copied";
            return AcDbObjectId();
        }
    }
    return blockId;
}

AcDbBlockReference* BlockRefErstellen(const std::wstring& fileOrBlock, const std::wstring& layer,
                                      const AcGePlane& plane, const AcGeScale3d& scale,
                                      const BlockRefAttributes* attributes, AcDbDatabase* database)
{
    AcDbDatabase* target = database ? database : acdbHostApplicationServices()->workingDatabase();
    if (!target || fileOrBlock.empty() || (attributes && !attributes->empty())) return nullptr;
    const std::filesystem::path path = pathOf(fileOrBlock);
    // "parts\valve" has a folder and "valve.dwg" has the ending, so both are files; plain "valve"
    // is looked up as a block.
    const bool isFile = path.has_parent_path() || path.extension() == L".dwg" || path.extension() == L".DWG";
    AcDbObjectId blockId;
    if (isFile) {
        // The file must exist even when its block is already loaded. The block is named by the
        // stem, "valve" for "parts/valve.dwg", so a file of that name in another folder answers
        // the same definition.
        if (!blockFileExists(path)) return nullptr;
        std::wstring why;
        blockId = nvkLoadBlockFromFile(path.wstring(), path.stem().wstring(), target, why);
    } else {
        blockId = existingBlock(target, fileOrBlock);
    }
    if (blockId.isNull()) return nullptr;

    auto* reference = new AcDbBlockReference(AcGePoint3d::kOrigin, blockId);
    reference->setDatabaseDefaults(target);
    // The scale is set while the reference still lies at the origin, so it acts along the block's
    // own axes. With scale 2 and a plane at (10,5,0) whose X axis is (0,1,0), the block point
    // (1,0,0) goes to (2,0,0) and then to (10,7,0).
    reference->setScaleFactors(scale);
    AcGePoint3d origin;
    AcGeVector3d x, y;
    plane.getCoordSystem(origin, x, y);
    // The plane gives only two axes; Z is their cross product, which keeps the system right-handed
    // so that the block is not mirrored.
    reference->transformBy(AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                       AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, origin, x, y,
                                                       x.crossProduct(y)));
    if (!layer.empty()) {
        AcCmColor white;
        white.setColorIndex(7);
        const AcDbObjectId layerId = nvkLayerUtil::getLayerId(layer.c_str(), white, target);
        // If no layer id comes back, the reference keeps the layer from setDatabaseDefaults.
        if (!layerId.isNull()) reference->setLayer(layerId);
    }
    return reference;
}
