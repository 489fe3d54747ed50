#include "SolidbaseUiWrapper.h"

#include <memory>
#include <set>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "BlockRefErstellen.h"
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
    std::wstring why;
    const AcDbObjectId blockId = nvkLoadBlockFromFile(fileName, blockName, target, why);
    if (blockId.isNull() && !why.empty()) {
        failedFiles().insert(fileName);
        HostLog::instance().error(L"Block drawing \"" + fileName + L"\" " + why);
    }
    return blockId;
}
