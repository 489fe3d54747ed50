/*
 * Finds, creates, files and bulk-loads the named records kept in the drawing's "NVK_ISO_DICT"
 * dictionary. findIsoDictRec makes the dictionary and its records on demand; loadIsoDictFromFile
 * goes through it for each catalogue node and then fills the record's fields. The catalogue is
 * only a first filling: a dictionary with entries is left as it is. dwgOutFields and dwgInFields
 * carry the same fields in the same order and have to be changed together.
 */
#include "nvkIsoDictRec.h"

#include <cmath>
#include <limits>

#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbDwgFiler.h"
#include "AcRxMembers.h"
#include "CLeaf.h"
#include "CNode.h"
#include "FilingVersion.h"
#include "PrdFormat.h"

#include <cwchar>

// Saved drawings refer to the class by the DXF name given here, so it has to stay the same for
// them to be read.
ACRX_DXF_DEFINE_MEMBERS(nvkIsoDictRec, AcDbObject, 25, 0, 1, NVKISODICTREC, Solidbase)

AcDbObjectId nvkIsoDictRec::findIsoDictRec(AcDbDatabase* database, const std::wstring& name, bool create)
{
    if (!database || name.empty()) return AcDbObjectId();
    AcDbDictionary* named = nullptr;
    if (database->getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId dictId;
    if (named->getAt(L"NVK_ISO_DICT", dictId) != Acad::eOk) {
        // The dictionary is opened for read and upgraded only when something must be added, so a
        // plain lookup needs no write access.
        if (!create || named->upgradeOpen() != Acad::eOk) {
            named->close();
            return AcDbObjectId();
        }
        auto* dict = new AcDbDictionary();
        // Once setAt succeeds the database owns the new dictionary and it is only closed; after a
        // failure it is still ours to delete.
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
    // The same pattern one level down: a missing name is an error status from getAt, and only with
    // create set does it lead to a new record.
    if (dict->getAt(name.c_str(), id) != Acad::eOk && create && dict->upgradeOpen() == Acad::eOk) {
        auto* record = new nvkIsoDictRec();
        record->m_name = name;
        if (dict->setAt(name.c_str(), record, id) == Acad::eOk) {
            record->close();
        } else {
            delete record;
            // The id is reset so that the caller cannot receive one for the record just deleted.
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
    // The version stands before the class's own fields, so a version that is not accepted ends the
    // reading before any member is changed.
    es = readFilingVersion(filer, kCurrentVersion, version);
    if (es != Acad::eOk) return es;
    filer->readString(m_name);
    filer->readString(m_langBezeichnung);
    // Values are read into locals of the filer's fixed-width types and then passed to the members.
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
    filer->readString(m_kdx);
    filer->readString(m_artikel);
    // The single reads are not checked; the filer's status reports a failure among them, by which
    // time some members may already be replaced.
    return filer->filerStatus();
}

Acad::ErrorStatus nvkIsoDictRec::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // The order and types from here on must match dwgInFields; a field added or moved on one side
    // alone would shift all that follow.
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
    filer->writeString(m_kdx);
    filer->writeString(m_artikel);
    return filer->filerStatus();
}

namespace {

std::wstring leafText(const CNode* node, const wchar_t* key)
{
    std::wstring value;
    if (CLeaf* leaf = node->FindLeaf(key)) leaf->GetOnlyValue(value);
    return value;
}

// A number the catalogue gives; a text that is no finite number reads as not given.
double leafNumber(const CNode* node, const wchar_t* key, double fallback)
{
    std::wstring text = leafText(node, key);
    if (text.empty()) return fallback;
    const double value = std::wcstod(text.c_str(), nullptr);
    // Texts such as "inf", "nan" or the too large "1e999" end in the fallback.
    return std::isfinite(value) ? value : fallback;
}

// A whole number of the catalogue (output kind, colour index, line weight): one no int holds
// reads as not given, so a damaged row keeps the defaults rather than an undefined conversion.
int leafInt(const CNode* node, const wchar_t* key, int fallback)
{
    const double value = leafNumber(node, key, fallback);
    // The comparison is made as double, before the cast. Fractions are cut off, "2.7" giving 2,
    // while "3000000000" gives the fallback.
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
               ? static_cast<int>(value)
               : fallback;
}

}  // namespace

// Answers the number of nodes filled in, -1 when the file does not parse, and 0 when there is no
// database, a dictionary cannot be opened or records already exist.
int nvkIsoDictRec::loadIsoDictFromFile(AcDbDatabase* database, const std::wstring& path, std::wstring* errorText)
{
    if (!database) return 0;
    CNode root;
    basekit::PrdError error;
    if (!basekit::readPrdFile(path, L':', root, error)) {
        if (errorText) *errorText = error.text();
        return -1;
    }
    AcDbDictionary* named = nullptr;
    if (database->getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk) return 0;
    AcDbObjectId dictId;
    bool hasDict = named->getAt(L"NVK_ISO_DICT", dictId) == Acad::eOk;
    named->close();
    if (hasDict) {
        AcDbDictionary* dict = nullptr;
        if (acdbOpenObject(dict, dictId, AcDb::kForRead) != Acad::eOk) return 0;
        bool empty = dict->numEntries() == 0;
        dict->close();
        // Existing entries are never overwritten, so values changed in the drawing survive another
        // load.
        if (!empty) return 0;
    }
    int made = 0;
    for (int i = 0; i < root.NrOfChildren(); ++i) {
        const CNode* node = root.GetChildAt(i);
        // An empty node name gives a null id and is skipped. A repeated name finds the record made
        // before, overwrites its fields and is counted again.
        AcDbObjectId id = findIsoDictRec(database, node->GetName(), true);
        nvkIsoDictRec* record = nullptr;
        if (id.isNull() || acdbOpenObject(record, id, AcDb::kForWrite) != Acad::eOk) continue;
        record->setLangBezeichnung(leafText(node, L"LANGBEZEICHNUNG"));
        record->setBezeichnung(leafText(node, L"BEZEICHNUNG"));
        record->setLambda(leafNumber(node, L"LAMBDA", 0.0));
        record->setGewicht(leafNumber(node, L"GEWICHT", 0.0));
        record->setAusgabeArt(leafInt(node, L"AUSGABEART", 0));
        AcCmColor colour;
        int index = leafInt(node, L"FARBE", 256);
        // A missing FARBE and an index outside 0 to 256 both end as 256, by layer; the check comes
        // before narrowing to 16 bits.
        colour.setColorIndex(static_cast<Adesk::Int16>(index < 0 || index > 256 ? 256 : index));
        record->setColor(colour);
        std::wstring linetype = leafText(node, L"LINIENTYP");
        // Only a line type that is given is set; otherwise the new record keeps its own default,
        // whereas missing texts elsewhere are set as empty.
        if (!linetype.empty()) record->setLinetype(linetype);
        record->setLineWeight(leafInt(node, L"LINIENSTAERKE", -1));
        record->setMaterial(leafText(node, L"MATERIAL"));
        record->setKdx(leafText(node, L"KDX"));
        record->setArtikel(leafText(node, L"ARTIKEL"));
        // The record must be closed before the next node, since a repeated name opens the same
        // object for write again.
        record->close();
        ++made;
    }
    return made;
}
