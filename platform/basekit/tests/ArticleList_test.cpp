// The article list and its text export after a template, and the decimal exchange of edits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CArticle.h"
#include "CProjectInfo.h"
#include "CStList.h"
#include "CTextStListExport.h"
#include "DDX_TextEx.h"

namespace {

std::filesystem::path makeTempDir()
{
    // mkdtemp overwrites the six X characters in place, so it needs a writable string of its own.
    std::string pattern = (std::filesystem::temp_directory_path() / "articlelist-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(pattern.data()));
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Exports two articles through a small template and compares the result byte by byte, then checks
// that failing exports leave no output file.
TEST(CTextStListExport, FillsHeadAndOnePositionLinePerArticle)
{
    const auto dir = makeTempDir();
    // The number after a colon is the column width. The template uses bare LF, whereas the
    // expected output ends its lines with CR LF.
    std::ofstream(dir / "vorlage.txt", std::ios::binary)
        << "Projekt {PROJEKTNR}: {PROJEKT} vom {DATUM}\n{POS:3} {MENGE:8} {EINHEIT:5} {TEXT:20} {ARTNR} {UNBEKANNT}\nEnde\n";
    CArticle rail(1, 2.5, L"Stck", L"Schiene 5m", L"520100");
    // The text holds a line break, and the unit has a two-byte character, so padding must count
    // characters and not bytes.
    CArticle wrapped(2, 12, L"m²", L"Platte\r\nzweite Zeile", L"520210");
    CStList list;
    list.Add(&rail);
    list.Add(&wrapped);
    // A null article is not added, so the size below stays 2.
    list.Add(nullptr);  // nothing to list
    ASSERT_EQ(list.GetSize(), 2);
    CProjectInfo project(L"P-7", L"Bad - Haus 2", L"05.03.2026");
    CTextStListExport exporter;
    ASSERT_EQ(exporter.CreateStList(list, (dir / "out.txt").wstring().c_str(), (dir / "vorlage.txt").wstring().c_str(),
                                    &project),
              1);
    // The second text line is indented by 19 characters, the width of the columns before it: 3 + 1
    // + 8 + 1 + 5 + 1. An unknown placeholder stays as written.
    EXPECT_EQ(readFile(dir / "out.txt"),
              "Projekt P-7: Bad - Haus 2 vom 05.03.2026\r\n"
              "  1     2.50 Stck  Schiene 5m           520100 {UNBEKANNT}\r\n"
              "  2    12.00 m²    Platte               520210 {UNBEKANNT}\r\n"
              "                   zweite Zeile\r\n"
              "Ende\r\n");

    const struct {
        const char* name;
        std::filesystem::path templateFile;
        std::filesystem::path output;
    } failures[] = {
        {"missing template", dir / "fehlt.txt", dir / "b.txt"},
        {"folder that does not exist", dir / "vorlage.txt", dir / "nichts" / "b.txt"},
    };
    // The same exporter is used after a success, so the error text has to come from the failing
    // call.
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(exporter.CreateStList(list, f.output.wstring().c_str(), f.templateFile.wstring().c_str(), &project), 0);
        EXPECT_FALSE(exporter.lastError().empty());
        EXPECT_FALSE(std::filesystem::exists(f.output));
    }
    std::filesystem::remove_all(dir);
}

TEST(DDX_TextEx, ReadsDecimalsWithPointOrCommaAndRefusesTheRest)
{
    const struct {
        const wchar_t* text;
        bool read;
        double value;
    } cases[] = {{L"20", true, 20}, {L"12,5", true, 12.5}, {L" 0.25 ", true, 0.25}, {L"-3", true, -3},
                 {L"", false, 7}, {L"abc", false, 7}, {L"1e999", false, 7}, {L"nan", false, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::wcslen(c.text)));
        // Starts at 7 so that the refused cases can show that value is left unchanged.
        double value = 7;
        EXPECT_EQ(readTextExNumber(c.text, value), c.read);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
}
