// A reducer makes no transformed copy: the caller gets a null pointer back, never the value it
// passed in, and the part itself stays where it is.
#include <gtest/gtest.h>

#include <memory>

#include "AcGeMatrix3d.h"
#include "reducer_test_support.h"

using namespace reducertest;

namespace {

AcGeMatrix3d mirrorInYZ()
{
    AcGeMatrix3d mirror;
    mirror(0, 0) = -1.0;
    return mirror;
}

}  // namespace

TEST_F(ReducerTest, TransformedCopyAnswersNoCopy)
{
    struct Case {
        const char* name;
        AcGeMatrix3d transform;
    };
    const Case cases[] = {
        {"identity", AcGeMatrix3d::kIdentity},
        {"scaling", AcGeMatrix3d::scaling(2.0)},
        {"translation", AcGeMatrix3d::translation(AcGeVector3d(10, 20, 30))},
        {"mirror", mirrorInYZ()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_konz, {100, 80})));
        const AcGePoint3d start = part->startPoint();
        const AcGePoint3d end = part->endPoint();
        AcDbEntity* copy = reinterpret_cast<AcDbEntity*>(1);
        EXPECT_EQ(part->getTransformedCopy(c.transform, copy), Acad::eOk);
        EXPECT_EQ(copy, nullptr);
        EXPECT_TRUE(part->startPoint().isEqualTo(start));
        EXPECT_TRUE(part->endPoint().isEqualTo(end));
    }
}
