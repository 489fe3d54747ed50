// Every stored kind of the drawing database reads back what a command can store in it at the
// edges: coordinates of 1e9, long texts, empty texts, long names. Saved and opened again, each
// object is built by its own class (no placeholder, nothing named as damaged) and files the very
// bytes it filed before the save.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AcDb3dPolyline.h"
#include "AcDbArc.h"
#include "AcDbAttribute.h"
#include "AcDbAttributeDefinition.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbCircle.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbLine.h"
#include "AcDbObjectSlot.h"
#include "AcDbPolyFaceMesh.h"
#include "AcDbPolyline.h"
#include "AcDbProxyObject.h"
#include "AcDbSymbolTables.h"
#include "AcDbText.h"
#include "AcDbXrecord.h"
#include "DwgMemoryFiler.h"
#include "HostLog.h"
#include "db_test_support.h"
#include "resbuf.h"

namespace {

// Magnitude used for coordinates, radii, elevation and the real value in the extended record. It
// is a whole number a double holds exactly, so a value that was stored faithfully comes back bit
// for bit and needs no tolerance.
constexpr double kFar = 1e9;

// Runs the object's own dwgOutFields into a memory filer and returns what it wrote. The same
// routine serves before the save and after the open, so the two byte strings can be compared
// directly. Pass the database the object lives in.
std::vector<std::uint8_t> filed(AcDbDatabase& db, const AcDbObject& object)
{
    DwgMemoryFiler filer(AcDb::kFileFiler, &db);
    object.dwgOutFields(&filer);
    return filer.bytes();
}

// Adds an entity to a block record; answers its id.
AcDbObjectId append(AcDbObjectId block, AcDbEntity* entity)
{
    // EXPECT is used here because the ASSERT macros of gtest only work in functions that return
    // void. Both objects are closed before returning, so the caller can open either again through
    // its id.
    AcDbBlockTableRecord* record = nullptr;
    EXPECT_EQ(acdbOpenObject(record, block, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(record->appendAcDbEntity(id, entity), Acad::eOk);
    entity->close();
    record->close();
    return id;
}

// Builds the objects in one database, records their bytes by handle, saves, then looks the same
// handles up in a second database. An object added here is only checked if it is passed to note.
TEST(ExtremeValues, EveryStoredKindReadsBackItsEdgesAfterSaveAndOpen)
{
    const std::filesystem::path folder = makeTempFolder("ExtremeValues");
    const std::filesystem::path path = folder / "edges.dwg";
    // Each character lies outside ASCII and takes two bytes in UTF-8 as in UTF-16, so the text is
    // 40000 bytes long, more than a signed 16-bit length can count.
    const std::wstring longText(20000, L'Ä');
    // 8 + 240 = 248 characters, just under the 255 allowed for symbol names. Block, layer and
    // dictionary entry can share it because each sits in its own table or dictionary.
    const std::wstring longName = L"Vorwand " + std::wstring(240, L'x');
    std::map<std::uint64_t, std::string> kinds;  // handle -> what it stands for
    std::map<std::uint64_t, std::vector<std::uint8_t>> before;
    {
        AcDbDatabase db;
        const AcDbObjectId space = db.modelSpaceId();
        auto note = [&](const char* kind, AcDbObjectId id) { kinds[id.handle().value()] = kind; };

        note("line", append(space, new AcDbLine(AcGePoint3d(-kFar, kFar, kFar), AcGePoint3d(kFar, -kFar, 0))));
        note("circle", append(space, new AcDbCircle(AcGePoint3d(kFar, kFar, 0), AcGeVector3d::kZAxis, kFar)));
        // The angles are radians: 6.0 stops just short of the full turn of about 6.283, so this
        // stays an arc.
        note("arc", append(space, new AcDbArc(AcGePoint3d(-kFar, 0, kFar), AcGeVector3d::kZAxis, kFar, 0.0, 6.0)));
        auto* polyline = new AcDbPolyline();
        // A bulge is the tangent of a quarter of the arc's angle, so 1.0 makes the first segment a
        // half circle: 180 / 4 = 45 degrees, tangent 1.
        polyline->addVertexAt(0, AcGePoint2d(-kFar, -kFar), 1.0);
        polyline->addVertexAt(1, AcGePoint2d(kFar, kFar));
        polyline->setElevation(kFar);
        note("polyline", append(space, polyline));
        AcGePoint3dArray points;
        points.append(AcGePoint3d(-kFar, -kFar, -kFar));
        points.append(AcGePoint3d(kFar, kFar, kFar));
        note("3d polyline", append(space, new AcDb3dPolyline(AcDb::k3dSimplePoly, points, false)));
        auto* mesh = new AcDbPolyFaceMesh();
        mesh->appendVertex(AcGePoint3d(kFar, kFar, kFar));
        mesh->appendVertex(AcGePoint3d(-kFar, kFar, kFar));
        mesh->appendVertex(AcGePoint3d(-kFar, -kFar, -kFar));
        // Vertex numbers start at 1, so 1, 2, 3 name the three vertices appended above.
        mesh->appendFace(1, 2, 3);
        note("mesh", append(space, mesh));
        note("long text", append(space, new AcDbText(AcGePoint3d(kFar, kFar, 0), longText.c_str(), AcDbObjectId::kNull, 2.5, 0)));
        note("empty text", append(space, new AcDbText(AcGePoint3d(-kFar, 0, 0), L"", AcDbObjectId::kNull, 2.5, 0)));

        // A block of a long name with attribute definitions of a long and of an empty default,
        // inserted far out with attributes of a long and of an empty text.
        AcDbBlockTable* blocks = nullptr;
        ASSERT_EQ(db.getBlockTable(blocks, AcDb::kForWrite), Acad::eOk);
        auto* block = new AcDbBlockTableRecord();
        ASSERT_EQ(block->setName(longName.c_str()), Acad::eOk);
        AcDbObjectId blockId;
        ASSERT_EQ(blocks->add(blockId, block), Acad::eOk);
        // Closed here because append opens the record again for writing, by id, to add the
        // attribute definitions.
        block->close();
        blocks->close();
        note("block", blockId);
        note("attribute definition",
             append(blockId, new AcDbAttributeDefinition(AcGePoint3d(kFar, 0, 0), longText.c_str(), L"POSNR", L"Nummer?")));
        note("empty attribute definition",
             append(blockId, new AcDbAttributeDefinition(AcGePoint3d(0, kFar, 0), L"", L"LEER", L"")));
        auto* reference = new AcDbBlockReference(AcGePoint3d(kFar, -kFar, kFar), blockId);
        // The negative Y factor mirrors the block, so the sign has to survive as well as the size.
        reference->setScaleFactors(AcGeScale3d(1e3, -1e3, 1e3));
        const AcDbObjectId referenceId = append(space, reference);
        note("block reference", referenceId);
        // append has closed the reference, so it is opened again for writing to take its
        // attributes.
        AcDbBlockReference* opened = nullptr;
        ASSERT_EQ(acdbOpenObject(opened, referenceId, AcDb::kForWrite), Acad::eOk);
        // Two passes: the long text gets the tag POSNR, the empty one LEER, matching the tags of
        // the two definitions in the block.
        for (const std::wstring& text : {longText, std::wstring()}) {
            auto* attribute = new AcDbAttribute(AcGePoint3d(kFar, kFar, kFar), text.c_str(), text.empty() ? L"LEER" : L"POSNR");
            AcDbObjectId attributeId;
            ASSERT_EQ(opened->appendAttribute(attributeId, attribute), Acad::eOk);
            attribute->close();
            note(text.empty() ? "empty attribute" : "long attribute", attributeId);
        }
        opened->close();

        AcDbLayerTable* layers = nullptr;
        ASSERT_EQ(db.getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord();
        ASSERT_EQ(layer->setName(longName.c_str()), Acad::eOk);
        AcDbObjectId layerId;
        ASSERT_EQ(layers->add(layerId, layer), Acad::eOk);
        layer->close();
        layers->close();
        note("layer", layerId);

        // Settings and list data a command keeps: a long key and a long and an empty text.
        AcDbDictionary* named = nullptr;
        ASSERT_EQ(db.getNamedObjectsDictionary(named, AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbXrecord();
        // A chain of three links: group 1 with the long text, group 1 with the empty text, group
        // 40 with a real. The empty text sits in the middle, so losing it would shift what
        // follows.
        resbuf* data = acutNewRb(1);
        acutRbSetString(data, longText.c_str());
        data->rbnext = acutNewRb(1);
        acutRbSetString(data->rbnext, L"");
        data->rbnext->rbnext = acutNewRb(40);
        data->rbnext->rbnext->resval.rreal = kFar;
        record->setFromRbChain(data);
        // The chain still belongs to this test after setFromRbChain and is released as a whole
        // from its head.
        acutRelRb(data);
        AcDbObjectId recordId;
        ASSERT_EQ(named->setAt(longName.c_str(), record, recordId), Acad::eOk);
        record->close();
        named->close();
        note("extended record", recordId);

        // Bytes are taken only once everything is built, since later steps alter earlier objects:
        // the block gains definitions and the reference gains attributes after each was noted.
        for (const auto& [handle, kind] : kinds) {
            AcDbObjectId id;
            ASSERT_EQ(db.getAcDbObjectId(id, false, AcDbHandle(handle)), Acad::eOk);
            AcDbObject* object = nullptr;
            ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk) << kind;
            before[handle] = filed(db, *object);
            object->close();
        }
        // Saved while the database is still in scope. It is destroyed at the end of this block, so
        // the second half has only the file to read from.
        ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk) << toUtf8(db.lastFileError());
    }

    // Emptied so that the error check at the end covers only the opening and reading below.
    HostLog::instance().clear();
    // The first argument, false, leaves out the default drawing contents, as readDwgFile expects a
    // database it can fill itself.
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk) << toUtf8(db.lastFileError());
    for (const auto& [handle, kind] : kinds) {
        SCOPED_TRACE(kind);
        // Object ids belong to one database in memory, while handles are stored in the file. The
        // handle is therefore the key that finds the same object again.
        AcDbObjectId id;
        ASSERT_EQ(db.getAcDbObjectId(id, false, AcDbHandle(handle)), Acad::eOk);
        AcDbObject* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
        // Non-null data would mean a placeholder stands in for the object. This must be checked
        // apart from the bytes, because a placeholder could file the same bytes it was read with.
        EXPECT_EQ(arxProxyView(object).data, nullptr) << "read back by its own class";
        EXPECT_EQ(filed(db, *object), before[handle]);
        object->close();
    }
    EXPECT_TRUE(HostLog::instance().errors().empty()) << HostLog::instance().text();
    // Reached only when no ASSERT has failed; otherwise the test returns earlier and edges.dwg
    // stays on disk.
    std::filesystem::remove_all(folder);
}

}  // namespace
