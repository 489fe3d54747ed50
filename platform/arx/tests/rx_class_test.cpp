/*
 * Checks how run-time classes are registered, linked to their parents, found by name and used for
 * casts. The registering tests put classes into a registry shared by the whole process, and the
 * fixture deletes them again by name after each test. Its abort handler throws an exception, so
 * that a test can expect an abort and carry on.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "AcDbDictionary.h"
#include "AcDbEntity.h"
#include "AcRxClass.h"
#include "AcRxDictionary.h"
#include "HostLog.h"

namespace {

// Carries the abort text out of the handler, so an expected abort unwinds to the test.
struct AbortSeen : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Gives the full form of registration a constructor that is not null. No test creates an object
// through it.
AcRxObject* makeNothing() { return nullptr; }

class RxClassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        acrxSetAbortHandler([](const std::wstring& text) { throw AbortSeen(toUtf8(text)); });
    }
    void TearDown() override
    {
        // TstChildView goes before its possible parent TstParentView. A class name used by a new
        // test has to be added here, or it stays registered for later tests.
        for (const wchar_t* name : {L"TstChildView", L"TstParentView", L"TstOtherView", L"TstBase"}) {
            deleteAcRxClass(acrxFindClass(name));
        }
        acrxSetAbortHandler(nullptr);
    }
};

TEST_F(RxClassTest, ChildRegisteredBeforeParentFindsItsParentOnceRegistered)
{
    AcRxClass* child = newAcRxClass(L"TstChildView", L"TstParentView", 25, 0, 1, &makeNothing,
                                    L"NVK_SHARED_DISPREP", L"NorvakPipeSystems");
    EXPECT_EQ(child->myParent(), nullptr);
    AcRxClass* parent = newAcRxClass(L"TstParentView", L"AcDbObject", 25, 0, 1, &makeNothing,
                                     L"NVK_PARENT_DISPREP", L"NorvakPipeSystems");
    // Registering the parent fills in the link of the child that had named it earlier.
    EXPECT_EQ(child->myParent(), parent);
    EXPECT_TRUE(child->isDerivedFrom(AcDbObject::desc()));
    EXPECT_FALSE(parent->isDerivedFrom(child));
}

TEST_F(RxClassTest, SeveralClassesMayShareOneDxfName)
{
    AcRxClass* a = newAcRxClass(L"TstChildView", L"AcDbObject", 25, 0, 1, &makeNothing, L"NVK_ROHRBEZUG_DISPREP", L"app");
    AcRxClass* b = newAcRxClass(L"TstOtherView", L"AcDbObject", 25, 0, 1, &makeNothing, L"NVK_ROHRBEZUG_DISPREP", L"app");
    ASSERT_NE(a, b);
    EXPECT_STREQ(a->dxfName(), b->dxfName());
    EXPECT_EQ(acrxFindClass(L"TstChildView"), a);
    EXPECT_EQ(acrxFindClass(L"TstOtherView"), b);
}

TEST_F(RxClassTest, RepeatedRegistrationAnswersTheRegisteredClassOrAborts)
{
    AcRxClass* first = newAcRxClass(L"TstBase", L"AcDbEntity", 25, 0, 1, &makeNothing, L"TSTBASE", L"app");
    EXPECT_EQ(newAcRxClass(L"TstBase", L"AcDbEntity", 25, 0, 1, &makeNothing, L"TSTBASE", L"app"), first);
    // Clearing the log first ensures that the mismatch found below comes from this call.
    HostLog::instance().clear();
    EXPECT_THROW(newAcRxClass(L"TstBase", L"AcDbObject", 25, 0, 1, &makeNothing, L"TSTBASE", L"app"), AbortSeen);
    EXPECT_NE(HostLog::instance().text().find("Class mismatch"), std::string::npos);
}

TEST_F(RxClassTest, ShortFormMakesAnAbstractClass)
{
    AcRxClass* base = newAcRxClass(L"TstBase", L"AcDbEntity", 0);
    EXPECT_EQ(base->constructor(), nullptr);
    EXPECT_EQ(base->create(), nullptr);
    EXPECT_STREQ(base->dxfName(), L"");
    EXPECT_EQ(base->proxyFlags(), 0);
}

TEST_F(RxClassTest, CastAnswersNullForOtherClasses)
{
    AcDbDictionary dictionary;
    EXPECT_EQ(AcDbEntity::cast(&dictionary), nullptr);
    // The cast upwards keeps the same address, while the cast to the unrelated entity class gives
    // null.
    EXPECT_EQ(AcDbObject::cast(&dictionary), &dictionary);
    EXPECT_TRUE(dictionary.isKindOf(AcDbObject::desc()));
    EXPECT_FALSE(dictionary.isKindOf(AcDbEntity::desc()));
    EXPECT_EQ(AcDbEntity::cast(nullptr), nullptr);
}

}  // namespace
