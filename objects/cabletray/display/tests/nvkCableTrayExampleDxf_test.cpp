// The example session's cable-tray run written as DXF, opened with an outside reader: the
// drawing audits clean and holds the bodies as polyface meshes with their edge lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

std::string readAll(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty string, so the helper can also feed failure
    // messages.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(CableTrayExample, DxfOfTheRunOpensInAnOutsideReader)
{
    const std::filesystem::path cadhost = std::filesystem::path(NORVAK_BINARY_DIR) / "bin" / "cadhost";
    const std::filesystem::path script = std::filesystem::path(NORVAK_SOURCE_DIR) / "examples" / "traycore" / "traycore.scr";
    if (!std::filesystem::exists(cadhost)) GTEST_SKIP() << "cadhost is not built";
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("traycore-dxf-" + std::to_string(::getpid()));
    // The process id keeps parallel runs apart; leftovers of an earlier run with the same id are
    // cleared first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The host finds the modules and the sample data as the session tests give them.
    const std::string run = "cd '" + folder.string() + "' && NORVAK_DATA_DIR='" + NORVAK_SOURCE_DIR +
                            "/data' NORVAK_MODULE_DIR='" + NORVAK_MODULE_DIR + "' '" + cadhost.string() +
                            "' --load Traycore --load TraycoreExample --script '" + script.string() +
                            "' --log session.log > stdout.txt 2>&1";
    // The command changes into the folder first, so the relative session.log lands there, where
    // the failure message reads it.
    ASSERT_EQ(std::system(run.c_str()), 0) << readAll(folder / "session.log");
    const std::filesystem::path dxf = folder / "cabletray.dxf";
    ASSERT_TRUE(std::filesystem::exists(dxf));
    const std::filesystem::path probe = folder / "probe.py";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Python starts.
    std::ofstream(probe) << "import ezdxf\n"
                            "doc = ezdxf.readfile('" << dxf.string() << "')\n"
                            "print('errors=%d' % len(doc.audit().errors))\n"
                            "msp = doc.modelspace()\n"
                            "faces = [e for e in msp.query('POLYLINE') if e.is_poly_face_mesh]\n"
                            "print('meshes=%d' % len(faces))\n"
                            "print('lines=%d' % len(msp.query('LINE')))\n";
    // Error output joins the answers, so a failed import shows up in the message of the check
    // below.
    const std::string ask = "/usr/bin/python3 '" + probe.string() + "' > '" + (folder / "answers.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(ask.c_str()), 0) << readAll(folder / "answers.txt");
    std::map<std::string, std::string> answers;
    std::istringstream lines(readAll(folder / "answers.txt"));
    for (std::string line; std::getline(lines, line);) {
        // Lines without an equals sign are skipped; "meshes=5" is stored as key "meshes" with
        // value "5".
        const auto equals = line.find('=');
        if (equals != std::string::npos) answers[line.substr(0, equals)] = line.substr(equals + 1);
    }
    // A missing key yields an empty string and fails here; the counts below turn an empty answer
    // into "0", because std::stoi throws on it.
    EXPECT_EQ(answers["errors"], "0");
    // Five bodies of the run, each one mesh.
    EXPECT_GE(std::stoi(answers["meshes"].empty() ? "0" : answers["meshes"]), 5);
    EXPECT_GT(std::stoi(answers["lines"].empty() ? "0" : answers["lines"]), 0);
    // A failed ASSERT returns earlier and leaves the folder behind for inspection.
    std::filesystem::remove_all(folder);
}
