/*
 * Checks the runtime class descriptors of the library: their parents, whether they carry a
 * constructor function, and that registering twice changes nothing. The first test makes no
 * registration call of its own, so it depends on the library having done so while loading.
 */
#include <gtest/gtest.h>

#include "AcDbAnschluss.h"
#include "AcRxClass.h"
#include "NvkAnschlussDispRep.h"
#include "SolidbaseClasses.h"
#include "nvkDbMediumObject.h"

namespace {

TEST(SolidbaseClasses, AreRegisteredWithTheirParentsWhenTheLibraryLoads)
{
    struct Case {
        const char* name;
        const AcRxClass* cls;
        const wchar_t* parent;
        // False for classes registered without a constructor function, which the runtime cannot
        // create from a class name.
        bool hasConstructor;
    };
    const Case cases[] = {
        {"object base", nvkDbBaseObject::desc(), L"AcDbEntity", false},
        {"connected object", nvkDbConnectedObject::desc(), L"nvkDbBaseObject", false},
        {"medium object", nvkDbMediumObject::desc(), L"nvkDbConnectedObject", false},
        {"connection marker", AcDbAnschluss::desc(), L"AcDbEntity", true},
        {"view base", NvkDbDispRep::desc(), L"AcDbObject", false},
        {"connection arrows", NvkAnschlussDispRep::desc(), L"NvkDbDispRep", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.cls, nullptr);
        EXPECT_EQ(c.cls->parentName(), c.parent);
        EXPECT_EQ(c.cls->constructor() != nullptr, c.hasConstructor);
    }
    EXPECT_TRUE(nvkDbMediumObject::desc()->isDerivedFrom(AcDbEntity::desc()));
}

TEST(SolidbaseClasses, RegisteringAgainKeepsTheSameDescriptors)
{
    const AcRxClass* before = nvkDbMediumObject::desc();
    solidbaseRegisterClasses();
    // Compares pointers, not names: a descriptor fetched before the second call must still be the
    // one found by name.
    EXPECT_EQ(acrxFindClass(L"nvkDbMediumObject"), before);
}

}  // namespace
