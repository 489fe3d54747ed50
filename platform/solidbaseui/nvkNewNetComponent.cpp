/*
 * Turns a product's drawing file into a network component held in memory. The file name is
 * completed and looked up on disk, the file is loaded as a block, and the block is checked for
 * entities before a component is made from it and scaled. A failure at any of these steps answers
 * 0 with a null component.
 */
#include "nvkNewNetComponent.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "AcArray.h"
#include "AcDbAnschluss.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcGeMatrix3d.h"
#include "NvkAnschluss.h"
#include "SolidbaseUiWrapper.h"
#include "TextCodec.h"
#include "nvkDbNetComponent.h"

namespace fs = std::filesystem;

namespace {

// Only .dwg, in any letter case, counts as present: A100.DWG stays as it is, while A100.5 becomes
// A100.5.dwg.
std::wstring withDwg(const std::wstring& name)
{
    const fs::path path(name);
    std::wstring extension = path.extension().wstring();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::towlower);
    return extension == L".dwg" ? name : name + L".dwg";
}

std::wstring findDrawing(const std::wstring& folder, const std::wstring& fileName, bool scanFolder)
{
    std::error_code ec;
    const fs::path direct = fs::path(basekit::hostPath(folder)) / basekit::hostPath(fileName);
    if (fs::is_regular_file(direct, ec)) return direct.wstring();
    if (!scanFolder) return std::wstring();
    const std::wstring wanted = fs::path(basekit::hostPath(fileName)).filename().wstring();
    // The error code keeps an unreadable folder from throwing; an error while stepping ends the
    // search as not found. Only the bare file name is compared, with exact letter case, and the
    // first match wins.
    for (fs::recursive_directory_iterator it(basekit::hostPath(folder), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().filename().wstring() == wanted) return it->path().wstring();
    return std::wstring();
}

}  // namespace

int newNetComponent(nvkDbNetComponent*& component, double scale, const std::wstring& folder, const std::wstring& fileName,
                    bool scanFolder, AcDbDatabase* database)
{
    component = nullptr;
    if (fileName.empty() || !(scale > 0.0)) return 0;
    const std::wstring file = findDrawing(folder, withDwg(fileName), scanFolder);
    if (file.empty()) return 0;
    // One block per product drawing and drawing: the catalogue folder's name keeps products of
    // the same number in two catalogues apart.
    const fs::path path(file);
    // For example, pipes/A100.dwg gives pipes$A100.
    const std::wstring blockName = path.parent_path().filename().wstring() + L"$" + path.stem().wstring();
    const AcDbObjectId blockId = SolidbaseUiWrapper::BlockDefLoad(file, blockName, database);
    if (blockId.isNull()) return 0;

    // A drawing without any entity makes no component. Its markers become the component's
    // ports when the main data are set.
    int entities = 0;
    {
        AcDbBlockTableRecord* block = nullptr;
        if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk) return 0;
        for (const AcDbObjectId& id : block->entityIds()) {
            AcDbEntity* entity = nullptr;
            if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
            ++entities;
            entity->close();
        }
        block->close();
    }
    if (entities == 0) return 0;

    auto* made = new nvkDbNetComponent();
    made->setMainData(blockId, AcDbObjectId(), AcDbObjectId(), AcDbObjectId(), AcDbObjectId());
    // Scaled only after the main data are set, so that the block and ports are there to be
    // transformed. The origin stays fixed.
    if (scale != 1.0) made->transformBy(AcGeMatrix3d::scaling(scale));
    component = made;
    return 1;
}
