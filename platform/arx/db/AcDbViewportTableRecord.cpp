/*
 * Keeps the drawing's current model view as one record in a dictionary, and creates dictionary and
 * record on demand. activeRecordFor finds or makes the record and hands back its id with
 * everything closed again; acedVports2VportTableRecords depends on that when it opens the same
 * record for write and copies the current view into it.
 */
#include "AcDbViewportTableRecord.h"

#include <cmath>

#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbDwgFiler.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbViewportTableRecord, AcDbObject, 25, 0, 0, VPORT, AcDb)

void AcDbViewportTableRecord::setViewDirection(const AcGeVector3d& direction)
{
    assertWriteEnabled();
    // A zero vector is ignored without an error and the old direction stays. Other directions keep
    // the length they were given.
    if (!direction.isZeroLength()) m_viewDirection = direction;
}

void AcDbViewportTableRecord::setFrontClip(bool on, double distance)
{
    assertWriteEnabled();
    m_frontClip = on;
    // The switch is taken even when the distance is not finite: turning the clip on with NaN while
    // 5 is stored leaves it on at 5.
    if (std::isfinite(distance)) m_frontDistance = distance;
}

void AcDbViewportTableRecord::setBackClip(bool on, double distance)
{
    assertWriteEnabled();
    m_backClip = on;
    if (std::isfinite(distance)) m_backDistance = distance;
}

AcDbObjectId AcDbViewportTableRecord::activeRecordFor(AcDbDatabase* database)
{
    if (!database) return AcDbObjectId();
    AcDbDictionary* named = nullptr;
    if (database->getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId dictId;
    if (named->getAt(L"ACAD_VPORT", dictId) != Acad::eOk) {
        // The dictionary is opened for read and upgraded only when an entry has to be added, so
        // looking up an existing record needs no write access.
        if (named->upgradeOpen() != Acad::eOk) {
            named->close();
            return AcDbObjectId();
        }
        auto* dict = new AcDbDictionary();
        if (named->setAt(L"ACAD_VPORT", dict, dictId) != Acad::eOk) {
            // setAt failed, so the new dictionary did not enter the drawing and still belongs to
            // this function. After a success it is open in the drawing and is closed instead.
            delete dict;
            named->close();
            return AcDbObjectId();
        }
        dict->close();
    }
    named->close();
    AcDbDictionary* dict = nullptr;
    if (acdbOpenObject(dict, dictId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId id;
    if (dict->getAt(L"*Active", id) != Acad::eOk) {
        // Cleared so that a failed upgrade below returns a null id.
        id = AcDbObjectId();
        if (dict->upgradeOpen() == Acad::eOk) {
            auto* record = new AcDbViewportTableRecord();
            const ArxViewState view = arxCurrentView();
            // Filled before setAt, so the record enters the drawing with the current view already
            // in it.
            record->m_viewDirection = view.direction;
            record->m_target = view.target;
            if (dict->setAt(L"*Active", record, id) == Acad::eOk) {
                record->close();
            } else {
                delete record;
                id = AcDbObjectId();
            }
        }
    }
    // Reached on success and failure alike, so the dictionary is not left open.
    dict->close();
    return id;
}

Acad::ErrorStatus AcDbViewportTableRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeString(m_name);
    filer->writeVector3d(m_viewDirection);
    filer->writePoint3d(m_target);
    filer->writeBool(m_frontClip);
    filer->writeBool(m_backClip);
    filer->writeDouble(m_frontDistance);
    filer->writeDouble(m_backDistance);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbViewportTableRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    es = readFilingVersion(filer, kCurrentVersion, version);
    if (es != Acad::eOk) return es;
    filer->readString(m_name);
    filer->readVector3d(&m_viewDirection);
    filer->readPoint3d(&m_target);
    filer->readBool(&m_frontClip);
    filer->readBool(&m_backClip);
    filer->readDouble(&m_frontDistance);
    filer->readDouble(&m_backDistance);
    // A view needs a direction; a stored zero vector falls back to the plan view, as in a new
    // record.
    if (m_viewDirection.isZeroLength()) m_viewDirection = AcGeVector3d::kZAxis;
    return filer->filerStatus();
}

AcDbObjectId acedActiveViewportId()
{
    return AcDbViewportTableRecord::activeRecordFor(acdbHostApplicationServices()->workingDatabase());
}

int acedVports2VportTableRecords()
{
    AcDbViewportTableRecord* record = nullptr;
    const AcDbObjectId id = acedActiveViewportId();
    // The id is null when there is no working drawing or the record could not be made.
    if (id.isNull() || acdbOpenObject(record, id, AcDb::kForWrite) != Acad::eOk || !record) return RTERROR;
    const ArxViewState view = arxCurrentView();
    // Only direction and target are written; the name and clip settings in the record stay.
    record->setViewDirection(view.direction);
    record->setTarget(view.target);
    record->close();
    return RTNORM;
}
