// The frame macros of the pipe view classes: identity, capabilities, the part class served and
// the shared filing under the view's own class name.
#include <gtest/gtest.h>

#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkPipeDispRepFrame.h"
#include "tubecore_test_support.h"

// A minimal view class built entirely from the two frame macros, so that the tests exercise what
// the macros generate and not the drawing of a real part. The second macro argument is the part
// class that entityClass has to return. The filing test writes and reads through the generated
// methods and cross-checks the result with the shared reader.
class displayFrameTestDispRep : public NvkDbDispRep {
public:
    NVK_PIPE_DISPREP_MEMBERS(displayFrameTestDispRep)
};
NVK_PIPE_DEFINE_DISPREP(displayFrameTestDispRep, nvkDbPipeBaseObject)

namespace {

TEST(PipeDispRepFrame, ServesItsPartClassAndDrawsEverywhere)
{
    tubecoreInit();
    displayFrameTestDispRep rep;
    EXPECT_EQ(rep.entityClass(), nvkDbPipeBaseObject::desc());
    // Without this check the comparison above would also pass if both descriptors were null.
    ASSERT_NE(rep.entityClass(), nullptr);
    EXPECT_EQ(rep.canDrawInWorld(), 1);
    EXPECT_EQ(rep.canDrawInViewport(), 1);
}

TEST(PipeDispRepFrame, FilesTheSharedFormatUnderItsOwnName)
{
    tubecoreInit();
    displayFrameTestDispRep out;
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(out.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    displayFrameTestDispRep in;
    in.setVersionRead(0);
    EXPECT_EQ(in.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(in.versionRead(), 1);

    DxfItemFiler copy(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(out.dxfOutFields(&copy), Acad::eOk);
    copy.rewind();
    // Reading with the literal class name shows which marker the generated method wrote. The
    // rewind that follows lets the generated reader start on the same items.
    EXPECT_EQ(pipeDispRepDxfInFields(in, &copy, L"displayFrameTestDispRep"), Acad::eOk);
    copy.rewind();
    EXPECT_EQ(in.dxfInFields(&copy), Acad::eOk);

    DxfItemFiler file(AcDb::kFileFiler, nullptr);
    EXPECT_EQ(in.dxfInFields(&file), Acad::eInvalidDxfCode);
}

}  // namespace
