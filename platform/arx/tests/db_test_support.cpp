/*
 * Implements the custom entity that the database tests store in drawings, along with helpers for
 * temporary folders, whole-file reads and writes, and listing a block's entities. The entity's
 * class must be registered before a drawing can build it from a file, and unregistering it lets
 * tests see what happens to its objects without it. Its two filing methods mirror each other field
 * by field.
 */
#include "db_test_support.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDwgFiler.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"

// Changeable, so a test can file a version other than the kVersion passed when reading.
Adesk::Int32 TestPart::versionToWrite = TestPart::kVersion;

AcRxClass* TestPart::gpDesc = nullptr;
AcRxClass* TestPart::desc()
{
    // Looked up once and then cached, which is why unregisterTestPart must clear the pointer after
    // deleting the class.
    if (!gpDesc) gpDesc = acrxFindClass(L"TestPart");
    return gpDesc;
}
AcRxClass* TestPart::isA() const { return TestPart::desc(); }
static AcRxObject* makeTestPart() { return new TestPart(); }
void TestPart::rxInit()
{
    gpDesc = newAcRxClass(L"TestPart", L"AcDbEntity", 25, 0, 1, &makeTestPart, L"TESTPART", L"Test parts module");
}

void registerTestPart() { TestPart::rxInit(); }

void unregisterTestPart()
{
    deleteAcRxClass(TestPart::desc());
    TestPart::gpDesc = nullptr;
}

Acad::ErrorStatus TestPart::dwgOutFields(AcDbDwgFiler* filer) const
{
    AcDbEntity::dwgOutFields(filer);
    filer->writeInt32(versionToWrite);
    filer->writeDouble(length);
    // The label goes to file filers only. dwgInFields makes the same check, otherwise the partner
    // id after it would be read from the wrong place.
    if (filer->filerType() == AcDb::kFileFiler) filer->writeString(label);
    filer->writeSoftPointerId(AcDbSoftPointerId(partner));
    return filer->filerStatus();
}

Acad::ErrorStatus TestPart::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kVersion, version)) != Acad::eOk) return es;
    filer->readDouble(&length);
    if (filer->filerType() == AcDb::kFileFiler) filer->readString(label);
    AcDbSoftPointerId id;
    filer->readSoftPointerId(&id);
    partner = id;
    return filer->filerStatus();
}

std::filesystem::path makeTempFolder(const std::string& name)
{
    auto folder = std::filesystem::temp_directory_path() /
                  ("norvak-" + name + "-" + std::to_string(::getpid()));
    // Clears leftovers of an earlier run that had the same process id.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<char> readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::filesystem::path& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Opens the block even if it is erased, and returns an empty list if it can't be opened.
std::vector<AcDbObjectId> blockEntities(AcDbObjectId blockId, bool withErased)
{
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForRead, true) != Acad::eOk) return {};
    std::vector<AcDbObjectId> ids;
    AcDbBlockTableRecordIterator* it = nullptr;
    // The last argument asks to skip erased entities, hence the negation.
    block->newIterator(it, true, !withErased);
    for (; !it->done(); it->step()) {
        AcDbObjectId id;
        it->getEntityId(id);
        ids.push_back(id);
    }
    delete it;
    block->close();
    return ids;
}

std::vector<AcDbObjectId> modelSpaceEntities(AcDbDatabase& db) { return blockEntities(db.modelSpaceId(), false); }
