#include "nvkIsoDictRec.h"

#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbDwgFiler.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"

ACRX_DXF_DEFINE_MEMBERS(nvkIsoDictRec, AcDbObject, 25, 0, 1, NVKISODICTREC, Solidbase)

AcDbObjectId nvkIsoDictRec::findIsoDictRec(AcDbDatabase* database, const std::wstring& name, bool create)
{
    if (!database || name.empty()) return AcDbObjectId();
    AcDbDictionary* named = nullptr;
    if (database->getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId dictId;
    if (named->getAt(L"NVK_ISO_DICT", dictId) != Acad::eOk) {
        if (!create || named->upgradeOpen() != Acad::eOk) {
            named->close();
            return AcDbObjectId();
        }
        auto* dict = new AcDbDictionary();
        if (named->setAt(L"NVK_ISO_DICT", dict, dictId) != Acad::eOk) {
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
    if (dict->getAt(name.c_str(), id) != Acad::eOk && create && dict->upgradeOpen() == Acad::eOk) {
        auto* record = new nvkIsoDictRec();
        record->m_name = name;
        if (dict->setAt(name.c_str(), record, id) == Acad::eOk) {
            record->close();
        } else {
            delete record;
            id = AcDbObjectId();
        }
    }
    dict->close();
    return id;
}

Acad::ErrorStatus nvkIsoDictRec::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    es = readFilingVersion(filer, kCurrentVersion, version);
    if (es != Acad::eOk) return es;
    filer->readString(m_name);
    filer->readString(m_langBezeichnung);
    Adesk::UInt32 colour = 0;
    filer->readUInt32(&colour);
    m_color.setColor(colour);
    filer->readString(m_linetype);
    Adesk::Int32 weight = -1;
    filer->readInt32(&weight);
    m_lineWeight = weight;
    filer->readString(m_material);
    filer->readDouble(&m_gewicht);
    filer->readDouble(&m_lambda);
    filer->readString(m_bezeichnung);
    Adesk::Int32 kind = 0;
    filer->readInt32(&kind);
    m_ausgabeArt = kind;
    return filer->filerStatus();
}

Acad::ErrorStatus nvkIsoDictRec::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeString(m_name);
    filer->writeString(m_langBezeichnung);
    filer->writeUInt32(m_color.color());
    filer->writeString(m_linetype);
    filer->writeInt32(m_lineWeight);
    filer->writeString(m_material);
    filer->writeDouble(m_gewicht);
    filer->writeDouble(m_lambda);
    filer->writeString(m_bezeichnung);
    filer->writeInt32(m_ausgabeArt);
    return filer->filerStatus();
}
