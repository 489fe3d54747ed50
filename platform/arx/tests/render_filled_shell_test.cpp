// Shells drawn with the fill type "always" are filled in pictures, with their holes left
// empty; other shells stay wire drawings. Checked by Debian's Python with PIL on the pixels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "AcGiDrawRecorder.h"
#include "RecordRenderer.h"

namespace {

// A 20 x 20 square face with a 6 x 6 hole in its middle, blue.
DrawRecord squareWithHole(bool filled)
{
    AcGiDrawRecorder recorder;
    AcGiWorldDraw* draw = recorder.worldDraw();
    draw->subEntityTraits().setColor(5);
    if (filled) draw->subEntityTraits().setFillType(kAcGiFillAlways);
    const AcGePoint3d vertices[8] = {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0},
                                     {7, 7, 0}, {13, 7, 0}, {13, 13, 0}, {7, 13, 0}};
    const Adesk::Int32 faces[10] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7};
    draw->geometry().shell(8, vertices, 10, faces);
    return recorder.takeRecord();
}

std::string pixel(const std::filesystem::path& png, int x, int y)
{
    const std::string command = "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + png.string() +
                                "').convert('RGB'); print('%d,%d,%d' % im.getpixel((" + std::to_string(x) + "," +
                                std::to_string(y) + ")))\"";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "";
    char buffer[64] = {};
    std::string answer = std::fgets(buffer, sizeof buffer, pipe) ? buffer : "";
    ::pclose(pipe);
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer;
}

}  // namespace

TEST(RenderFilledShell, FacesAreFilledAroundTheirHoles)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("render_shell_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const struct {
        const char* name;
        bool filled;
        std::string face;  // a point of the face between outline and hole
        std::string hole;
    } cases[] = {
        {"filled", true, "0,0,255", "255,255,255"},
        {"wire", false, "255,255,255", "255,255,255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderOptions options;
        options.width = 200;
        options.height = 200;
        options.margin = 0;
        const std::filesystem::path png = folder / (std::string(c.name) + ".png");
        std::wstring error;
        ASSERT_TRUE(renderRecordToPng(squareWithHole(c.filled), options, png, error));
        // The square fills the picture: x 10 lies in the face, the middle in the hole.
        EXPECT_EQ(pixel(png, 30, 100), c.face);
        EXPECT_EQ(pixel(png, 100, 100), c.hole);
    }
    std::filesystem::remove_all(folder);
}
