#include "SampleDrawing.h"

#include <filesystem>
#include <system_error>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbMaterial.h"
#include "SolidbaseClasses.h"
#include "TextCodec.h"

Acad::ErrorStatus saveSampleDrawing(const std::vector<AcDbEntity*>& entities, const std::wstring& path,
                                    AcDbMaterial* material)
{
    solidbaseRegisterClasses();
    AcDbDatabase db;
    AcDbBlockTableRecord* space = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite);
    for (AcDbEntity* entity : entities) {
        if (es == Acad::eOk) {
            entity->setDatabaseDefaults(&db);
            es = space->appendAcDbEntity(entity);
        }
        if (es == Acad::eOk) {
            entity->close();
        } else {
            delete entity;
        }
    }
    if (space) space->close();
    if (material) {
        AcDbDictionary* materials = nullptr;
        AcDbObjectId id;
        Acad::ErrorStatus added = es;
        if (added == Acad::eOk) added = db.getMaterialDictionary(materials, AcDb::kForWrite);
        if (added == Acad::eOk) added = materials->setAt(material->name(), material, id);
        if (added == Acad::eOk) {
            material->close();
        } else {
            delete material;
        }
        if (materials) materials->close();
        if (es == Acad::eOk) es = added;
    }
    if (es != Acad::eOk) return es;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(basekit::hostPath(path)).parent_path(), ec);
    return db.saveAs(path.c_str());
}
