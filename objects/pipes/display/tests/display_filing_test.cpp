// The stored format shared by every pipe view: round trip, refused versions and DXF files.
#include <gtest/gtest.h>

#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "NvkDbDispRep.h"
#include "nvkPipeDispRepFiling.h"
#include "tubecore_test_support.h"

namespace {

// Writes a display rep with the shared filing functions to an in-memory filer, rewinds it and
// reads it back into a second rep, checking status codes and the version read. The version is set
// to 0 before reading, so an expected 1 has to come from the filed data. Each test calls
// tubecoreInit before it creates a rep.
TEST(PipeDispRepFiling, DwgRoundTripKeepsVersionOne)
{
    tubecoreInit();
    NvkDbDispRep out;
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(pipeDispRepDwgOutFields(out, &filer), Acad::eOk);
    filer.rewind();
    NvkDbDispRep in;
    in.setVersionRead(0);
    EXPECT_EQ(pipeDispRepDwgInFields(in, &filer), Acad::eOk);
    EXPECT_EQ(in.versionRead(), 1);
}

TEST(PipeDispRepFiling, OtherVersionsAreRefused)
{
    tubecoreInit();
    for (Adesk::Int32 version : {0, 2, -1}) {
        SCOPED_TRACE(version);
        NvkDbDispRep out;
        DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
        // The qualified call writes just the base class data. The test then appends the version
        // itself, which stands in for the one pipeDispRepDwgOutFields would write. The refusal is
        // eNewerVersion even for 0 and -1.
        ASSERT_EQ(out.NvkDbDispRep::dwgOutFields(&filer), Acad::eOk);
        filer.writeInt32(version);
        filer.rewind();
        NvkDbDispRep in;
        EXPECT_EQ(pipeDispRepDwgInFields(in, &filer), Acad::eNewerVersion);
    }
}

TEST(PipeDispRepFiling, DxfFilesAreRefusedAndListsCarryTheMarker)
{
    tubecoreInit();
    NvkDbDispRep rep;
    DxfItemFiler file(AcDb::kFileFiler, nullptr);
    EXPECT_EQ(pipeDispRepDxfOutFields(rep, &file, L"nvkDbRohrKoerperDispRep"), Acad::eNotImplementedYet);
    // This filer holds no items, so the refusal is tested without data.
    DxfItemFiler fileIn(AcDb::kFileFiler, nullptr);
    EXPECT_EQ(pipeDispRepDxfInFields(rep, &fileIn, L"nvkDbRohrKoerperDispRep"), Acad::eInvalidDxfCode);

    DxfItemFiler copy(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(pipeDispRepDxfOutFields(rep, &copy, L"nvkDbRohrKoerperDispRep"), Acad::eOk);
    copy.rewind();
    NvkDbDispRep back;
    back.setVersionRead(0);
    EXPECT_EQ(pipeDispRepDxfInFields(back, &copy, L"nvkDbRohrKoerperDispRep"), Acad::eOk);
    EXPECT_EQ(back.versionRead(), 1);

    // Another class's marker is not this view's data.
    copy.rewind();
    EXPECT_EQ(pipeDispRepDxfInFields(back, &copy, L"nvkDbBogenKoerperDispRep"), Acad::eInvalidDxfCode);
}

}  // namespace
