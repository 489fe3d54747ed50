/*
 * Exercises the host's clipboard directly, without a script, on drawings held in memory. The tests
 * use a part class of their own that stores the id of a partner, so that a copy has a reference to
 * translate: copying puts copies into the clipboard's own database, and pasting copies those into
 * a target drawing. The fixture registers the class before a test makes parts, and it clears the
 * clipboard, a singleton shared by the tests, before and after each one. Helpers take ids, open a
 * part briefly and close it again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDwgFiler.h"
#include "AcDbEntity.h"
#include "AcDbExtents.h"
#include "AcDbGroup.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcEdCommandStack.h"
#include "AcEditor.h"
#include "AcGeMatrix3d.h"
#include "AcRxClass.h"
#include "Clipboard.h"
#include "FilingVersion.h"

namespace {

// A part that knows its partner, as the system's connected objects do.
class LinkedPart : public AcDbEntity {
public:
    // Null outside a test: SetUp registers the class and TearDown removes it, so parts can be made
    // just in between.
    static AcRxClass* gpDesc;
    static AcRxClass* desc() { return gpDesc; }
    AcRxClass* isA() const override { return gpDesc; }
    // Answers null for a null object and for one of another class.
    static LinkedPart* cast(const AcRxObject* object)
    {
        return object && object->isKindOf(desc()) ? static_cast<LinkedPart*>(const_cast<AcRxObject*>(object)) : nullptr;
    }

    AcGePoint3d position;
    AcDbObjectId partner;

    // Base fields, version, position and partner go out in the order in which dwgInFields reads
    // them, so the two must change together. The partner is written as a soft pointer id, which
    // tells the filer that it is a reference and not plain data.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override
    {
        AcDbEntity::dwgOutFields(filer);
        filer->writeInt32(1);
        filer->writePoint3d(position);
        filer->writeSoftPointerId(AcDbSoftPointerId(partner));
        return filer->filerStatus();
    }
    // Returns before touching position and partner when the base class or the version check fails,
    // so that no data of an unknown layout is read into them.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override
    {
        Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
        if (es != Acad::eOk) return es;
        Adesk::Int32 version = 0;
        if ((es = readFilingVersion(filer, 1, version)) != Acad::eOk) return es;
        filer->readPoint3d(&position);
        AcDbSoftPointerId id;
        filer->readSoftPointerId(&id);
        partner = id;
        return filer->filerStatus();
    }

protected:
    // Moves the position alone; the partner is an id and does not depend on place. Write access is
    // asserted before the change, so that undo can record the old state.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override
    {
        assertWriteEnabled();
        position.transformBy(transform);
        return Acad::eOk;
    }
    // A part is a single point, so the extents of several parts begin at their smallest x and y.
    // The default base point expected below rests on that.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override
    {
        extents.addPoint(position);
        return Acad::eOk;
    }
};

AcRxClass* LinkedPart::gpDesc = nullptr;
AcRxObject* makeLinkedPart() { return new LinkedPart(); }

// Puts start and end notices into one list, so that a test sees their order as well as the names.
struct Recorder : AcEditorReactor {
    std::vector<std::wstring> events;
    void commandWillStart(const wchar_t* name) override { events.push_back(L"start " + std::wstring(name)); }
    void commandEnded(const wchar_t* name) override { events.push_back(L"end " + std::wstring(name)); }
};

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LinkedPart::gpDesc = newAcRxClass(L"LinkedPart", L"AcDbEntity", 25, 0, 1, &makeLinkedPart, L"LINKEDPART",
                                          L"Clipboard tests");
        acdbHostApplicationServices()->setWorkingDatabase(&db);
        HostClipboard::instance().clear();
    }
    void TearDown() override
    {
        // The clipboard's copies are dropped while their class is still registered, since they
        // reach its descriptor through isA().
        HostClipboard::instance().clear();
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        deleteAcRxClass(LinkedPart::gpDesc);
        LinkedPart::gpDesc = nullptr;
    }

    // Two parts joined to each other and a third joined to the first.
    AcDbObjectId addPart(AcDbDatabase& into, const AcGePoint3d& at, const wchar_t* layer = nullptr)
    {
        // Appends to the model space of the given drawing, which need not be the working one.
        // Failures are reported with EXPECT because ASSERT needs a function that returns void.
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, into.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* part = new LinkedPart();
        part->position = at;
        AcDbObjectId id;
        space->appendAcDbEntity(id, part);
        // Set after appending, so that the layer name is looked up in the part's own drawing.
        if (layer) part->setLayer(layer);
        part->close();
        space->close();
        return id;
    }
    // Joins in one direction; a pair joined to each other takes two calls.
    static void link(AcDbObjectId from, AcDbObjectId to)
    {
        LinkedPart* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, from, AcDb::kForWrite), Acad::eOk);
        part->partner = to;
        part->close();
    }
    struct State {
        AcGePoint3d position;
        AcDbObjectId partner;
    };
    // Copies the values out and closes the part, so that the caller holds nothing open. If the
    // part does not open, the expectation fails and a default State comes back.
    static State read(AcDbObjectId id)
    {
        State copy;
        LinkedPart* part = nullptr;
        EXPECT_EQ(acdbOpenObject(part, id, AcDb::kForRead), Acad::eOk);
        if (part) {
            copy.position = part->position;
            copy.partner = part->partner;
            part->close();
        }
        return copy;
    }

    AcDbDatabase db;
};

TEST_F(ClipboardTest, PastedCopiesOfConnectedPartsAreConnectedToEachOtherAndMovedByTheBasePoint)
{
    AcDbObjectId a = addPart(db, AcGePoint3d(10, 10, 0));
    AcDbObjectId b = addPart(db, AcGePoint3d(20, 10, 0));
    // Points at a copied part but is not copied itself: such a link must neither pull this part
    // along nor turn to the new copies.
    AcDbObjectId outside = addPart(db, AcGePoint3d(90, 90, 0));
    link(a, b);
    link(b, a);
    link(outside, a);

    HostClipboard& clipboard = HostClipboard::instance();
    // The parts at 10,10 and 20,10 give the base point 10,10. Pasting at 100,0 therefore shifts by
    // 90,-10 and puts them at 100,0 and 110,0.
    ASSERT_EQ(clipboard.copy(&db, {a, b}, clipboardDefaultBasePoint({a, b})), 2u);
    EXPECT_TRUE(clipboard.basePoint().isEqualTo(AcGePoint3d(10, 10, 0)));
    // The clipboard's own copies are joined to each other, not to the drawing's parts.
    ASSERT_EQ(clipboard.entities().size(), 2u);
    EXPECT_EQ(read(clipboard.entities()[0]).partner, clipboard.entities()[1]);
    EXPECT_EQ(clipboard.entities()[0].database(), clipboard.database());

    for (double x : {100.0, 200.0}) {  // each paste makes a new, separately joined pair
        SCOPED_TRACE(x);
        std::vector<AcDbObjectId> pasted = clipboard.paste(&db, AcGePoint3d(x, 0, 0));
        ASSERT_EQ(pasted.size(), 2u);
        State first = read(pasted[0]), second = read(pasted[1]);
        // Pasted ids come back in the order of copying: pasted[0] is the copy of a, pasted[1] that
        // of b.
        EXPECT_EQ(first.partner, pasted[1]);
        EXPECT_EQ(second.partner, pasted[0]);
        EXPECT_TRUE(first.position.isEqualTo(AcGePoint3d(x, 0, 0)));
        EXPECT_TRUE(second.position.isEqualTo(AcGePoint3d(x + 10, 0, 0)));
        EXPECT_EQ(pasted[0].database(), &db);
    }
    // The originals are untouched.
    EXPECT_EQ(read(a).partner, b);
    EXPECT_EQ(read(outside).partner, a);
    EXPECT_TRUE(read(a).position.isEqualTo(AcGePoint3d(10, 10, 0)));
}

TEST_F(ClipboardTest, ACopyOutlivesItsDrawingAndBringsItsLayerToTheNextOne)
{
    {
        // The source drawing is destroyed at the end of this block, before the paste, so part and
        // layer must by then be held by the clipboard.
        AcDbDatabase source;
        AcDbLayerTable* layers = nullptr;
        ASSERT_EQ(source.getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(L"Rohre");
        AcCmColor red;
        red.setColorIndex(1);
        layer->setColor(red);
        layers->add(layer);
        layer->close();
        layers->close();
        AcDbObjectId part = addPart(source, AcGePoint3d(5, 5, 0), L"Rohre");
        ASSERT_EQ(HostClipboard::instance().copy(&source, {part}, AcGePoint3d(0, 0, 0)), 1u);
    }
    std::vector<AcDbObjectId> pasted = HostClipboard::instance().paste(&db, AcGePoint3d(1, 1, 0));
    ASSERT_EQ(pasted.size(), 1u);
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, pasted[0], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(entity->layerId().database(), &db);
    wchar_t* name = entity->layer();
    EXPECT_STREQ(name, L"Rohre");
    // layer() hands over a string that the caller has to delete.
    delete[] name;
    AcDbObjectId layerId = entity->layerId();
    entity->close();
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acdbOpenObject(layer, layerId, AcDb::kForRead), Acad::eOk);
    // The colour shows that the layer's own record came along, not just a new layer of the same
    // name.
    EXPECT_EQ(layer->color().colorIndex(), 1);
    layer->close();
    EXPECT_TRUE(read(pasted[0]).position.isEqualTo(AcGePoint3d(6, 6, 0)));
}

TEST_F(ClipboardTest, ALinkToAPartLeftBehindIsDroppedAndNeverTakenForAnotherObject)
{
    AcDbObjectId kept = addPart(db, AcGePoint3d(0, 0, 0));
    AcDbObjectId copied = addPart(db, AcGePoint3d(5, 0, 0));
    // The partner stays out of the copy, so there is nothing the link could be translated to.
    link(copied, kept);
    ASSERT_EQ(HostClipboard::instance().copy(&db, {copied}, AcGePoint3d::kOrigin), 1u);
    EXPECT_TRUE(read(HostClipboard::instance().entities()[0]).partner.isNull());

    std::vector<AcDbObjectId> here = HostClipboard::instance().paste(&db, AcGePoint3d(0, 10, 0));
    ASSERT_EQ(here.size(), 1u);
    // The pasted part stays unlinked even in the drawing where the old partner still exists: the
    // link was dropped at the copy.
    EXPECT_TRUE(read(here[0]).partner.isNull());

    AcDbDatabase other;
    // These parts give a stale id or handle something to hit by accident, which an empty drawing
    // would not show.
    for (int i = 0; i < 3; ++i) addPart(other, AcGePoint3d(i, i, 0));
    std::vector<AcDbObjectId> there = HostClipboard::instance().paste(&other, AcGePoint3d(0, 10, 0));
    ASSERT_EQ(there.size(), 1u);
    EXPECT_TRUE(read(there[0]).partner.isNull());
    EXPECT_TRUE(read(there[0]).position.isEqualTo(AcGePoint3d(5, 10, 0)));
    EXPECT_EQ(read(kept).partner, AcDbObjectId::kNull);
    EXPECT_EQ(read(copied).partner, kept);
}

TEST_F(ClipboardTest, AGroupWhollyCopiedComesAlongAsAnAnonymousGroupOfTheCopies)
{
    AcDbObjectId a = addPart(db, AcGePoint3d(0, 0, 0));
    AcDbObjectId b = addPart(db, AcGePoint3d(1, 0, 0));
    AcDbObjectId c = addPart(db, AcGePoint3d(2, 0, 0));
    AcDbObjectIdArray whole, wider;
    // The reverse of the copying order, so that the member check below (pasted[1], then pasted[0])
    // proves that the group's own order is kept.
    whole.append(b).append(a);
    // One member is not copied, so this group must not come along.
    wider.append(a).append(c);
    ASSERT_FALSE(arxCreateGroup(&db, whole, L"Verteiler", false).isNull());
    ASSERT_FALSE(arxCreateGroup(&db, wider, L"*").isNull());

    ASSERT_EQ(HostClipboard::instance().copy(&db, {a, b}, AcGePoint3d::kOrigin), 2u);
    for (int paste = 0; paste < 2; ++paste) {
        SCOPED_TRACE(paste);
        std::vector<AcDbObjectId> pasted = HostClipboard::instance().paste(&db, AcGePoint3d(10.0 * (paste + 1), 0, 0));
        ASSERT_EQ(pasted.size(), 2u);
        // Only the wholly copied group is copied, as a group of its own per paste.
        std::vector<AcDbObjectId> groups = arxGroupsOfEntity(pasted[0]);
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(arxGroupMembers(groups[0]), (std::vector<AcDbObjectId>{pasted[1], pasted[0]}));
        AcDbGroup* group = nullptr;
        ASSERT_EQ(acdbOpenObject(group, groups[0], AcDb::kForRead), Acad::eOk);
        EXPECT_TRUE(group->isAnonymous());
        // The false passed for the named group above is carried over to its copy, although the
        // name is not.
        EXPECT_FALSE(group->isSelectable());
        group->close();
    }
    EXPECT_EQ(arxGroupsOfEntity(a).size(), 2u);
}

TEST_F(ClipboardTest, NothingToCopyKeepsTheEarlierCopyAndAnEmptyClipboardPastesNothing)
{
    EXPECT_TRUE(HostClipboard::instance().paste(&db, AcGePoint3d::kOrigin).empty());
    AcDbObjectId part = addPart(db, AcGePoint3d(1, 2, 0));
    ASSERT_EQ(HostClipboard::instance().copy(&db, {part}, AcGePoint3d::kOrigin), 1u);
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, part, AcDb::kForWrite), Acad::eOk);
    object->erase();
    object->close();
    // The one candidate is erased, so nothing is copied, and the earlier copy must still be there
    // for the paste that follows.
    EXPECT_EQ(HostClipboard::instance().copy(&db, {part}, AcGePoint3d::kOrigin), 0u);
    EXPECT_EQ(HostClipboard::instance().paste(&db, AcGePoint3d::kOrigin).size(), 1u);
}

TEST_F(ClipboardTest, ReactorsHearTheClipboardCommandsByNameAndUndoTakesThePasteBack)
{
    AcDbObjectId a = addPart(db, AcGePoint3d(0, 0, 0));
    AcDbObjectId b = addPart(db, AcGePoint3d(1, 0, 0));
    link(a, b);
    link(b, a);
    std::vector<AcDbObjectId> pasted;
    // Both commands capture locals of this test by reference, so they have to be removed before it
    // ends.
    acedRegCmds->addHostCommand(L"COPYCLIP", [&] { HostClipboard::instance().copy(&db, {a, b}, AcGePoint3d::kOrigin); });
    acedRegCmds->addHostCommand(L"PASTECLIP", [&] { pasted = HostClipboard::instance().paste(&db, AcGePoint3d(50, 0, 0)); });
    Recorder recorder;
    AcEditor::instance().addReactor(&recorder);
    // The underscore prefix is accepted in the call but stripped from the name that reactors hear.
    EXPECT_TRUE(AcEditor::instance().runCommand(L"_COPYCLIP"));
    EXPECT_TRUE(AcEditor::instance().runCommand(L"_PASTECLIP"));
    AcEditor::instance().removeReactor(&recorder);
    acedRegCmds->removeGroup(L"ACAD_MAIN");
    EXPECT_EQ(recorder.events, (std::vector<std::wstring>{L"start COPYCLIP", L"end COPYCLIP", L"start PASTECLIP",
                                                           L"end PASTECLIP"}));
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(read(pasted[0]).partner, pasted[1]);

    // The paste is one undo step; the copy to the clipboard changed nothing in the drawing.
    ASSERT_TRUE(db.undoLastGroup());
    // Undo may leave the id erased or invalid; either way the pasted part is gone.
    EXPECT_TRUE(pasted[0].isErased() || !pasted[0].isValid());
    EXPECT_FALSE(a.isErased());
}

}  // namespace
