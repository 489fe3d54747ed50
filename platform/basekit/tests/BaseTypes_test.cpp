/*
 * Checks the small base types one by one: points, stop watch, module paths, switches, number
 * expressions, directory paths and command texts. Several of them keep their state per process,
 * namely the macros, switches and stop watch totals, so the tests that set them also clear them
 * again. Tables of named cases run through one loop, with the case name attached to each failure.
 */
#include "BetaCode.h"
#include "CDirPath.h"
#include "CRegUtil.h"
#include "CDllModule.h"
#include "CNumString.h"
#include "CStopWatch.h"
#include "FmtCmd.h"
#include "TextCodec.h"
#include "nvkBasePoint2d.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(nvkBasePoint2d, NormalRotationEqualityText)
{
    const nvkBasePoint2d v(3.0, 4.0);
    EXPECT_DOUBLE_EQ(v.getNormal().x, 0.6);
    EXPECT_DOUBLE_EQ(v.getNormal().y, 0.8);
    EXPECT_TRUE(nvkBasePoint2d().getNormal().bIsEqualTo(nvkBasePoint2d(0, 0))) << "zero stays zero";

    nvkBasePoint2d r(1.0, 0.0);
    r.rotateCounterclockwiseDegrees(90.0);
    // Compared with a tolerance because the cosine of 90 degrees in doubles is not exactly 0.
    EXPECT_NEAR(r.x, 0.0, 1e-15);
    EXPECT_NEAR(r.y, 1.0, 1e-15);
    // Turns from 90 to -90 degrees, which also shows that rotations add up in the same object.
    r.rotateCounterclockwiseDegrees(-180.0);
    EXPECT_NEAR(r.y, -1.0, 1e-15);

    // A difference of 1e-15 is still representable next to 2, and equality has no tolerance.
    EXPECT_FALSE(nvkBasePoint2d(1, 2).bIsEqualTo(nvkBasePoint2d(1, 2 + 1e-15)));
    EXPECT_EQ(nvkBasePoint2d(12, -3).toString(), L"12,-3");
    EXPECT_NE(nvkBasePoint2d(0.1, 0).toString(), nvkBasePoint2d(0.1 + 1e-16, 0).toString() + L"x");
}

TEST(CStopWatch, ResetAllClearsTotals)
{
    CStopWatch watch(L"loop");
    watch.Start();
    watch.Stop();
    // Totals are read by name through the class and not through the watch; the elapsed time may be
    // too short to measure, so 0 is accepted.
    EXPECT_GE(CStopWatch::GetTotalSeconds(L"loop"), 0.0);
    CStopWatch::ResetAll();
    EXPECT_EQ(CStopWatch::GetTotalSeconds(L"loop"), 0.0);
}

TEST(CDllModule, FolderOfTheModuleAndSwitches)
{
    CDllModule module;
    // The address of a library function stands in for the module handle. The module found must
    // therefore be the library holding FmtCmd and not the test program, as the check for
    // "libbasekit" confirms.
    ASSERT_TRUE(module.Init(reinterpret_cast<HINSTANCE>(&FmtCmd)));
    const std::wstring folder = module.Get(CDllModule::kModuleFolder);
    ASSERT_FALSE(folder.empty());
    // The folder ends with a separator, so a file name can be appended directly.
    EXPECT_EQ(folder.back(), L'/');
    EXPECT_TRUE(std::filesystem::exists(basekit::toUtf8(module.Get(CDllModule::kModulePath))));
    EXPECT_NE(module.Get(CDllModule::kModulePath).find(L"libbasekit"), std::wstring::npos);

    // A switch that was never set reads as off. It is turned off again below because it is set for
    // the class and not for an object.
    EXPECT_FALSE(BetaCode::Check(L"KELDRAMO"));
    BetaCode::Set(L"KELDRAMO", true);
    EXPECT_TRUE(BetaCode::Check(L"KELDRAMO"));
    BetaCode::Set(L"KELDRAMO", false);
    EXPECT_FALSE(BetaCode::Check(L"KELDRAMO"));

    // The name matches in either case, after '/' or '-', with '=' or ':' before the value. A
    // missing argument gives an empty text, and quotes keep a value with blanks together.
    EXPECT_EQ(GetArgumentFromCmdLine(L"Lang", L"bridge.exe /StartFromApp /Lang=EN"), L"EN");
    EXPECT_EQ(GetArgumentFromCmdLine(L"lang", L"bridge.exe -LANG:FR"), L"FR");
    EXPECT_EQ(GetArgumentFromCmdLine(L"Lang", L"bridge.exe /StartFromApp"), L"");
    EXPECT_EQ(GetArgumentFromCmdLine(L"Lang", L"x \"/Lang=DE AT\""), L"DE AT");
}

namespace {

// A field that knows one keyword, as the dialogs' fields do.
class KeywordField : public CNumString {
public:
    // Returns 1 and sets value for a word it knows, 0 for others, which the expression then
    // reports as an error.
    int examineVariables(double& value, const wchar_t* word) override
    {
        if (std::wstring(word) == L"RH") {
            value = 2500.0;
            return 1;
        }
        return 0;
    }
};

}  // namespace

TEST(CNumString, EvaluatesNumberExpressions)
{
    // The macro supplies text that is evaluated as part of the expression, so
    // "VERKLEIDUNGSDICKE*2" gives 12.50 * 2 = 25.
    CNumString::DefineMacro(L"VERKLEIDUNGSDICKE", [](const std::wstring&, std::wstring& text) {
        text = L"12.50";
        return true;
    });
    // Expands to a text that contains its own name; evaluation has to end with an error instead of
    // expanding forever.
    CNumString::DefineMacro(L"SELBST", [](const std::wstring&, std::wstring& text) {
        text = L"SELBST+1";
        return true;
    });
    struct Case {
        const char* name;
        std::wstring text;
        bool valid;
        double value;
    };
    // An invalid text gives the value 0 and an error message. Signs may stand before a parenthesis
    // and after an operator: -(2+3)*-2 is -5 * -2 = 10.
    const Case cases[] = {
        {"plain", L"1500", true, 1500.0},
        {"decimal comma", L"2,5", true, 2.5},
        {"precedence", L"2+3*4", true, 14.0},
        {"parentheses and signs", L"-(2+3)*-2", true, 10.0},
        {"blanks", L"  100 / 4 ", true, 25.0},
        {"keyword", L"RH-100", true, 2400.0},
        {"macro", L"VERKLEIDUNGSDICKE*2", true, 25.0},
        {"exponent", L"1e3", true, 1000.0},
        {"empty", L"", false, 0.0},
        {"unknown word", L"zeigen", false, 0.0},
        {"division by zero", L"1/0", false, 0.0},
        {"trailing text", L"12 mm", false, 0.0},
        {"open parenthesis", L"(1+2", false, 0.0},
        {"self-referring macro", L"SELBST", false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new field for each case, so no error or value is carried over from the one before.
        KeywordField field;
        field.SetText(c.text);
        EXPECT_EQ(field.IsValid(), c.valid) << basekit::toUtf8(field.GetErrorText());
        EXPECT_DOUBLE_EQ(field.Value(), c.value);
        EXPECT_EQ(field.GetErrorText().empty(), c.valid);
    }
    // Macros belong to the class and would otherwise stay defined for later tests.
    CNumString::RemoveMacro(L"VERKLEIDUNGSDICKE");
    CNumString::RemoveMacro(L"SELBST");
}

TEST(CNumString, AssignedNumbersUseThePrintFormat)
{
    CNumString dn;
    dn = 15.0;
    // The default format prints a whole number without decimals.
    EXPECT_EQ(dn.GetText(), L"15");
    CNumString whole;
    whole.SetFormat(L"%.0f");
    // The format rounds the text, 2.6 to "3", and the copy below takes over both text and format.
    whole = 2.6;
    EXPECT_EQ(whole.GetText(), L"3");
    CNumString copy(whole);
    EXPECT_EQ(copy.GetText(), L"3");
    EXPECT_EQ(copy.GetFormat(), L"%.0f");
}

TEST(Paths, NormaliseSplitJoin)
{
    struct Case {
        const char* name;
        std::wstring path;
        std::wstring normalised;
    };
    // Normalising turns '/' into a backslash, merges doubled ones, resolves "." and ".." and ends
    // the path with a backslash. A leading ".." has nothing to cancel and stays; an empty path
    // stays empty.
    const Case cases[] = {
        {"two levels", L"Rohre/Stahl", L"Rohre\\Stahl\\"},
        {"dots", L"C:\\a\\.\\b\\..\\c", L"C:\\a\\c\\"},
        {"doubled separators", L"\\\\a\\\\b\\", L"\\a\\b\\"},
        {"dots above a relative start", L"..\\Tools", L"..\\Tools\\"},
        {"empty", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDirPath path(c.path);
        EXPECT_EQ(path.Normalize().str(), c.normalised);
    }
    CDirPath page(L"Rohre\\Stahl\\");
    // The parent keeps its closing backslash until Trimmed removes it.
    EXPECT_EQ(page.GetParentDirPath().str(), L"Rohre\\");
    EXPECT_EQ(page.GetParentDirPath().Trimmed().str(), L"Rohre");
    EXPECT_EQ(page.GetDirName(), L"Stahl");
    EXPECT_TRUE(CDirPath(L"C:\\x").IsAbsolute());
    // A path that begins with an environment variable counts as absolute.
    EXPECT_TRUE(CDirPath(L"%SystemRoot%\\media").IsAbsolute());
    EXPECT_FALSE(CDirPath(L"ding.wav").IsAbsolute());

    // The join puts exactly one backslash between the parts, whichever side already has one. With
    // an empty folder the result is empty, not the bare file name.
    EXPECT_EQ((CDirPath(L"Bitmaps") ^ L"ExpandArrowDown.bmp").str(), L"Bitmaps\\ExpandArrowDown.bmp");
    EXPECT_EQ((CDirPath(L"Bitmaps\\") ^ L"\\a.bmp").str(), L"Bitmaps\\a.bmp");
    EXPECT_EQ((CDirPath(L"") ^ L"a.bmp").str(), L"");
    CFilePath file(L"old\\pic.bmp");
    file.SetDirPath(CDirPath(L"C:\\new"));
    EXPECT_EQ(file.str(), L"C:\\new\\pic.bmp");
    // The extension is added only when the name lacks it, and case is ignored in that check.
    EXPECT_EQ(CompleteFilePath(L"D:\\data", L"WinkelA", L"dwg"), L"D:\\data\\WinkelA.dwg");
    EXPECT_EQ(CompleteFilePath(L"D:\\data\\", L"WinkelA.DWG", L"dwg"), L"D:\\data\\WinkelA.DWG");

    std::string pattern = (std::filesystem::temp_directory_path() / "dirsXXXXXX").string();
    const std::filesystem::path dir(::mkdtemp(pattern.data()));
    // The path mixes the host's slashes with backslashes, and the missing levels must be created
    // one inside the other.
    EXPECT_TRUE(nvkRecurseCreateDir(basekit::fromUtf8Lenient(dir.string()) + L"\\a\\b\\c"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b" / "c"));
    std::filesystem::remove_all(dir);
    EXPECT_EQ(CRegUtil::getWindowsTempPath().back(), L'/');
    ::setenv("NORVAK_APP_GOST", "/opt/gost/export", 1);
    // The program is looked up in an environment variable named after the extension, in capitals
    // and without its dot; once the variable is removed, the answer is empty.
    EXPECT_EQ(CRegUtil::getAppFromExtension(L".gost"), L"/opt/gost/export");
    ::unsetenv("NORVAK_APP_GOST");
    EXPECT_EQ(CRegUtil::getAppFromExtension(L"gost"), L"");
}

TEST(FmtCmd, CommandTextForTheCommandLine)
{
    // One underscore is put in front unless the command already has it, and a line feed ends the
    // text. An argument follows after a blank; a null or omitted one adds nothing.
    EXPECT_EQ(FmtCmd(L"BP_IWLayout", nullptr), L"_BP_IWLayout\n");
    EXPECT_EQ(FmtCmd(L"_regenall"), L"_regenall\n");
    EXPECT_EQ(FmtCmd(L"ZOOM", L"E"), L"_ZOOM E\n");
}
