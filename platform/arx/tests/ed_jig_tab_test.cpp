/*
 * Checks that a tab token during AcEdJig::drag moves the focus to the next editable dimension, so
 * that the number typed after it reaches setDimValue for that dimension.
 */
#include <gtest/gtest.h>

#include "AcDbGripData.h"
#include "AcEdJig.h"
#include "HostInput.h"

namespace {

// Two editable dimensions; remembers which one took the typed value.
class TwoDimJig : public AcEdJig {
public:
    TwoDimJig()
    {
        for (AcDbDimData& dim : dims) dim.setEditable(true);
        // The list points at the jig's own dims, so a copied jig would still refer to those of the
        // first.
        list.append(&dims[0]).append(&dims[1]);
    }
    DragStatus sampler() override
    {
        AcGePoint3d point;
        return acquirePoint(point);
    }
    AcArray<AcDbDimData*>* dimData(double) override { return &list; }
    Acad::ErrorStatus setDimValue(const AcDbDimData* dim, double value) override
    {
        typedInto = dim == &dims[0] ? 0 : 1;
        typed = value;
        return Acad::eOk;
    }
    AcDbDimData dims[2];
    AcArray<AcDbDimData*> list;
    int typedInto = -1;
    double typed = 0;
};

TEST(JigTab, TabMovesTheFocusToTheNextEditableDimension)
{
    // Two tabs over two dimensions wrap round: the focus goes from 0 to 1 and back to 0. The tab
    // token counts in lower case too.
    struct Case {
        std::vector<const wchar_t*> tokens;
        int dim;
    } cases[] = {{{L"1500"}, 0}, {{L"*TAB*", L"1500"}, 1}, {{L"*tab*", L"*TAB*", L"1500"}, 0}};
    for (const Case& c : cases) {
        HostInput::instance().clear();
        for (const wchar_t* token : c.tokens) HostInput::instance().push(token);
        TwoDimJig jig;
        EXPECT_EQ(jig.drag(), AcEdJig::kNormal);
        EXPECT_EQ(jig.typedInto, c.dim);
        EXPECT_DOUBLE_EQ(jig.typed, 1500.0);
    }
    HostInput::instance().clear();
}

}  // namespace
