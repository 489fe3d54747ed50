/*
 * Runs the PipeProp command on picked entities that are no pipe parts and checks where each pick
 * ends. A network component must lead to its catalogue product, a plain line to one message box,
 * and neither to the part-properties dialog. The fixture clears the shared records and queues,
 * since the checks count what is in them.
 */
#include <gtest/gtest.h>

#include "AcDbBlockTableRecord.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "NvkBasisBauteilEditing.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "nvkCatalogCmds.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohr.h"
#include "nvkPipeProp.h"

namespace {

// Returns a null id when model space cannot be opened. The entity is closed after appending, so
// that the command can open it.
AcDbObjectId append(AcDbDatabase* db, AcDbEntity* entity)
{
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return id;
    space->appendAcDbEntity(id, entity);
    space->close();
    entity->close();
    return id;
}

class PipePropTest : public testing::Test {
protected:
    void SetUp() override
    {
        NvkBasisBauteilEditing::reset();
        nvkCatalogCmds::reset();
        nvkMessageBoxes::clearRecords();
        HostInput::instance().clear();
        auto* pipe = new nvkDbRohr();
        pipe->setSystemDruckAt(0, 6.0);
        pipe->setIsostaerke(20.0);
        pipeId = append(drawing.db(), pipe);
    }
    void TearDown() override
    {
        nvkDialogs::clearActions();
        HostInput::instance().clear();
    }
    ConstructionDrawing drawing;
    AcDbObjectId pipeId;
};

}  // namespace

TEST_F(PipePropTest, CommandOpensTheProductOfAComponentAndRefusesOtherEntities)
{
    // A Cancel for the part-properties dialog: neither pick reaches it, so it stays queued.
    nvkDialogs::clearActions();
    nvkDialogs::queueAction(L"27260 click IDCANCEL");
    auto* component = new nvkDbNetComponent();
    component->setCatalogKuerzel(L"PUMPEN_SUED");
    component->setArtikelNummer(L"UP-25-60");
    append(drawing.db(), component);
    // "L" answers the pick with the last entity created, so the entity appended just before is the
    // one picked.
    HostInput::instance().push(L"L");
    cmdPipeProp();
    EXPECT_EQ(nvkCatalogCmds::lastProduct(), L"PUMPEN_SUED/UP-25-60");

    append(drawing.db(), new AcDbLine({0, 0, 0}, {100, 0, 0}));
    HostInput::instance().push(L"L");
    cmdPipeProp();
    const auto boxes = nvkMessageBoxes::records();
    // Exactly one box after two picks also shows that the component raised none.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Das gewählte Bauteil kann mit dieser Funktion nicht editiert werden");

    EXPECT_EQ(nvkDialogs::pendingActions(), 1u) << "neither pick reaches the dialog";
}
