// Services modules find in the system registry, and the registration of extended-data
// applications in the working drawing.
#include <gtest/gtest.h>

#include "AcDbDatabase.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcRx.h"
#include "AcRxDictionary.h"
#include "AcRxDynamicLinker.h"
#include "acdbRegApp.h"

namespace {

TEST(SystemRegistry, CommandStackAndDynamicLinkerAreFoundByName)
{
    AcEdCommandStack* stack = acedRegCmds;
    AcRxDynamicLinker* linker = acrxDynamicLinker;
    // The registry must hold the very object the global gives, not merely one of the same class.
    EXPECT_EQ(AcEdCommandStack::cast(acrxSysRegistry()->at(L"ACAD_REGISTERED_COMMANDS")), stack);
    EXPECT_EQ(AcRxDynamicLinker::cast(acrxSysRegistry()->at(L"DynamicLinker")), linker);
    // Each is only what it is.
    EXPECT_EQ(AcEdCommandStack::cast(linker), nullptr);
    EXPECT_EQ(AcRxDynamicLinker::cast(stack), nullptr);

    // The address serves only as an application handle. It starts out locked, since nothing has
    // unlocked it yet.
    int app = 0;
    EXPECT_FALSE(linker->isUnlocked(&app));
    EXPECT_TRUE(linker->unlockApplication(&app));
    EXPECT_TRUE(linker->registerAppMDIAware(&app));
    EXPECT_TRUE(linker->isUnlocked(&app));
    EXPECT_TRUE(linker->isMDIAware(&app));
}

TEST(AcdbRegApp, RegistersInTheWorkingDrawing)
{
    AcDbDatabase db;
    // The working drawing is shared by the whole process, so it is kept here and put back at the
    // end, before db is destroyed.
    AcDbDatabase* previous = acdbHostApplicationServices()->workingDatabase();
    struct Case {
        const char* name;
        const wchar_t* app;
        bool withDrawing;
        int result;
    };
    // The order matters: the second case fails only because the first has registered the same name
    // in the same drawing.
    const Case cases[] = {
        {"new name", L"NORVAK_SPEZIALANSCHLUSS", true, RTNORM},
        {"known name (held already, still registered)", L"NORVAK_SPEZIALANSCHLUSS", true, RTERROR},
        {"empty name", L"", true, RTERROR},
        {"null name", nullptr, true, RTERROR},
        {"no working drawing", L"OTHER_APP", false, RTERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        acdbHostApplicationServices()->setWorkingDatabase(c.withDrawing ? &db : nullptr);
        EXPECT_EQ(acdbRegApp(c.app), c.result);
        // A refused repeat must leave the name registered. Empty and null names cannot be looked
        // up in a useful way, so they are skipped.
        if (c.withDrawing && c.app && *c.app) {
            EXPECT_TRUE(db.isRegisteredApplication(c.app));
        }
    }
    // With no working drawing, the name must not have slipped into the one used before.
    EXPECT_FALSE(db.isRegisteredApplication(L"OTHER_APP"));
    acdbHostApplicationServices()->setWorkingDatabase(previous);
}

}  // namespace
