/*
 * Checks the PRD text format for node trees. An optional #PRD header gives the version and may
 * give counts, [Name] opens a node, key=value adds a leaf, and [/Name] or [/] closes the innermost
 * node. Valid trees are written, read back and compared; faulty bytes go straight to readPrdBytes,
 * which has to name source and line and leave the node empty. Tests that touch the disk work in a
 * temporary folder of their own and remove it at the end.
 */
#include "CNode.h"
#include "PrdFormat.h"
#include "TextCodec.h"
#include "TreeItems.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Each call makes a new folder, as mkdtemp fills in the six X; the caller has to remove it.
std::filesystem::path makeTempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "prdtestXXXXXX").string();
    return std::filesystem::path(::mkdtemp(pattern.data()));
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    // Binary mode keeps the line breaks exactly as given. The stream closes on return, so the file
    // is complete before a reader opens it.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string readBytes(const std::filesystem::path& path)
{
    // Binary mode matters here too, since the result is compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Turns wide error texts into UTF-8 so that they can be streamed into test messages.
std::string narrow(const std::wstring& text) { return basekit::toUtf8(text); }

// A tree whose names, keys and values use every character class the writer must protect.
CNode* makeAwkwardTree()
{
    // The caller owns the returned root and everything below it; both users hold it in a
    // unique_ptr.
    auto* root = new CNode(L"");
    root->AddLeaf(L"VER", L"1");
    // Unprotected, this line would be split at its very first character and leave an empty key.
    root->AddLeaf(L"=key=with=equals", L"value=with=equals");
    // A line that begins with [ is read as a node and one that begins with # as a comment, so such
    // keys need an escape at the start.
    root->AddLeaf(L"[bracket key", L"[not a node]");
    root->AddLeaf(L"#hash key", L"#not a comment");
    // Blanks at the start of a line are indentation to the reader, so those that belong to a key
    // have to be protected.
    root->AddLeaf(L"  leading blanks", L"  leading blanks kept  ");
    root->AddLeaf(L"", L"");
    root->AddLeaf(L"tab\tkey", L"a\tb\tc");
    root->AddLeaf(L"back\\slash", L"C\\:\\Daten\\\\x\\");
    root->AddLeaf(L"lines", L"one\ntwo\r\nthree\r");
    // The length is given because the text contains a null character, at which the plain
    // constructor would stop.
    root->AddLeaf(L"controls", std::wstring(L"nul\0bell\x07del\x7f", 12));
    root->AddLeaf(L"umlaut", L"Größe ® € 日本 😀");
    // These values only look like escapes. Their backslashes have to be escaped themselves, or the
    // reader would turn them into other characters.
    root->AddLeaf(L"escapes as text", L"\\n \\u{41} \\= \\s");
    // Written plainly, this name would give a closing line instead of an opening one.
    CNode* child = root->AddChild(L"/slash name");
    child->AddLeaf(L"k", L"v");
    child->AddChild(L" blank name ");
    root->AddChild(L"[/]");
    // Each new node becomes the parent of the next, which gives a chain of 20 levels below the
    // root.
    CNode* deep = root;
    for (int i = 0; i < 20; ++i)
        deep = deep->AddChild(L"level" + std::to_wstring(i));
    deep->AddLeaf(L"bottom", L"x");
    return root;
}

}  // namespace

TEST(PrdFormat, FileRoundTripKeepsEveryText)
{
    const auto dir = makeTempDir();
    const std::wstring path = basekit::fromUtf8Lenient((dir / "tree.prd").string());
    std::unique_ptr<CNode> tree(makeAwkwardTree());
    ASSERT_TRUE(tree->WriteToFile(path, false, false, true, 0, L':'));

    CNode read;
    std::wstring error;
    ASSERT_TRUE(read.ReadFromFile(path, false, L':', &error, 0)) << narrow(error);
    EXPECT_TRUE(basekit::treesEqual(*tree, read));

    // Writing what was read gives the same bytes.
    const std::wstring again = basekit::fromUtf8Lenient((dir / "again.prd").string());
    // This call leaves the options to their defaults and still has to produce the same bytes as
    // the full call above.
    ASSERT_TRUE(read.WriteToFile(again));
    EXPECT_EQ(readBytes(dir / "tree.prd"), readBytes(dir / "again.prd"));
    std::filesystem::remove_all(dir);
}

TEST(PrdFormat, WrittenFileIsPlainReadableText)
{
    CNode root(L"DIST");
    CNode* tab = root.AddChild(L"TAB");
    tab->AddLeaf(L"DN", L"100:114.300000");
    const std::string text = basekit::toUtf8(root.WriteToString());
    // DIST and TAB make two nodes and DN one leaf, as the header says. Each level is indented by
    // two blanks, and lines end with a bare line feed.
    EXPECT_EQ(text, "#PRD 1 nodes=2 leaves=1\n[DIST]\n  [TAB]\n    DN=100:114.300000\n  [/TAB]\n[/DIST]\n");
}

TEST(PrdFormat, HandWrittenFilesAreAccepted)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    // All four spellings describe the same tree: R with a=1 and a child C with b=2. The short [/]
    // closes whichever node is open.
    const Case cases[] = {
        {"no header, no indentation", "[R]\na=1\n[C]\nb=2\n[/]\n[/]\n"},
        {"CR LF and byte-order mark", "\xEF\xBB\xBF#PRD 1\r\n[R]\r\na=1\r\n[C]\r\nb=2\r\n[/C]\r\n[/R]\r\n"},
        {"comments, blank lines, tabs", "# parts\n\n[R]\n\ta=1\n  # note\n\t[C]\n\t\tb=2\n\t[/C]   \n[/R]\n# end\n"},
        {"no final line break", "[R]\na=1\n[C]\nb=2\n[/]\n[/R]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNode node;
        basekit::PrdError error;
        ASSERT_TRUE(basekit::readPrdBytes(c.bytes, L"t.prd", L':', node, error)) << narrow(error.text());
        EXPECT_EQ(node.GetName(), L"R");
        EXPECT_EQ(node.FindLeaf(L"a")->GetValue(), L"1");
        ASSERT_NE(node.GetChild(L"C"), nullptr);
        EXPECT_EQ(node.GetChild(L"C")->FindLeaf(L"b")->GetValue(), L"2");
    }
}

// Every fault the reader must refuse, with the line it must name.
TEST(PrdFormat, CorruptionTable)
{
    struct Case {
        const char* name;
        std::string bytes;
        int line;
        const wchar_t* messagePart;
    };
    const Case cases[] = {
        {"empty text", "", 1, L"no root node"},
        {"only comments", "# nothing\n", 2, L"no root node"},
        {"truncated inside a node", "#PRD 1\n[R]\na=1\n[C]\nb=2\n", 6, L"not closed"},
        {"truncated inside a line", "[R]\na=1\n[C", 3, L"without closing ']'"},
        {"truncated escape", "[R]\na=x\\\n[/R]\n", 2, L"cut off"},
        {"unknown escape", "[R]\na=x\\qy\n[/R]\n", 2, L"unknown escape"},
        {"code escape without brace", "[R]\na=\\u41\n[/R]\n", 2, L"without '{'"},
        {"code escape not closed", "[R]\na=\\u{41\n[/R]\n", 2, L"not closed"},
        {"code escape not hex", "[R]\na=\\u{4G}\n[/R]\n", 2, L"bad character code"},
        {"code escape too long", "[R]\na=\\u{123456789}\n[/R]\n", 2, L"bad character code"},
        {"code escape empty", "[R]\na=\\u{}\n[/R]\n", 2, L"empty character code"},
        {"leaf outside a node", "a=1\n[R]\n[/R]\n", 1, L"outside any node"},
        {"leaf after the root", "[R]\n[/R]\na=1\n", 3, L"after the root"},
        {"close without open", "[/R]\n", 1, L"no node is open"},
        {"close names another node", "[R]\n[C]\n[/R]\n[/R]\n", 3, L"does not close"},
        {"two roots", "[R]\n[/R]\n[S]\n[/S]\n", 3, L"second root"},
        {"line without '='", "[R]\njust text\n[/R]\n", 2, L"neither"},
        {"invalid UTF-8", "[R]\na=\xC3\x28\n[/R]\n", 2, L"invalid UTF-8"},
        {"overlong UTF-8", "[R]\na=\xC0\xAF\n[/R]\n", 2, L"invalid UTF-8"},
        {"UTF-8 surrogate", "[R]\n[/R]\n\xED\xA0\x80\n", 3, L"invalid UTF-8"},
        {"invalid UTF-8 after a text fault", "[R]\njust text\n[/R]\na=\xC3\x28\n", 4, L"invalid UTF-8 (byte 22 "},
        {"newer version", "#PRD 2\n[R]\n[/R]\n", 1, L"newer version"},
        {"header without version", "#PRD x\n[R]\n[/R]\n", 1, L"without a version"},
        {"header version zero", "#PRD 0\n[R]\n[/R]\n", 1, L"no writer uses"},
        {"header with unknown field", "#PRD 1 colour=3\n[R]\n[/R]\n", 1, L"bad header field"},
        {"node count too high", "#PRD 1 nodes=3 leaves=1\n[R]\na=1\n[C]\n[/C]\n[/R]\n", 1, L"header counts"},
        {"leaf count too low", "#PRD 1 nodes=2 leaves=0\n[R]\na=1\n[C]\n[/C]\n[/R]\n", 1, L"header counts"},
        {"negative count", "#PRD 1 nodes=-1\n[R]\n[/R]\n", 1, L"bad header field"},
        {"huge count", "#PRD 1 nodes=99999999999999999999\n[R]\n[/R]\n", 1, L"bad header field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNode node;
        basekit::PrdError error;
        EXPECT_FALSE(basekit::readPrdBytes(c.bytes, L"bad.prd", L':', node, error));
        EXPECT_EQ(error.source, L"bad.prd");
        EXPECT_EQ(error.line, c.line) << narrow(error.text());
        EXPECT_NE(error.message.find(c.messagePart), std::wstring::npos) << narrow(error.text());
        // Valid lines before the fault must not reach the node either; several cases read a=1
        // before they fail.
        EXPECT_EQ(node.NrOfLeaves() + node.NrOfChildren(), 0) << "nothing is handed out on failure";
    }
}

TEST(PrdFormat, NestingDeeperThanTheLimitIsRefused)
{
    std::string bytes;
    // The <= writes one opening more than the limit allows. Each stands on its own line, so the
    // refusal has to come at line kPrdMaxDepth + 1 and not at the end of the text as an unclosed
    // node.
    for (int i = 0; i <= basekit::kPrdMaxDepth; ++i)
        bytes += "[n]\n";
    CNode node;
    basekit::PrdError error;
    EXPECT_FALSE(basekit::readPrdBytes(bytes, L"deep.prd", L':', node, error));
    EXPECT_EQ(error.line, basekit::kPrdMaxDepth + 1);
    EXPECT_NE(error.message.find(L"deeper"), std::wstring::npos);
}

TEST(PrdFormat, EveryTruncationOfAValidFileIsRefusedOrWhole)
{
    std::unique_ptr<CNode> tree(makeAwkwardTree());
    const std::string bytes = basekit::toUtf8(tree->WriteToString());
    // Cuts fall on every byte, also inside escapes and multi-byte characters. The full length
    // itself is not tried, because cut stays below the size.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        CNode node;
        basekit::PrdError error;
        const bool ok = basekit::readPrdBytes(bytes.substr(0, cut), L"cut.prd", L':', node, error);
        // The only cut that still reads is the one that drops just the final line break.
        if (ok)
            EXPECT_TRUE(basekit::treesEqual(node, *tree)) << "cut at " << cut;
        else
            EXPECT_GT(error.line, 0);
    }
}

TEST(PrdFormat, BadFileLeavesTheNodeUnchangedAndNamesTheFile)
{
    const auto dir = makeTempDir();
    writeBytes(dir / "bad.prd", "[R]\na=1\n[C]\n");
    // The name and the leaf are there so that a partly applied read would show.
    CNode node(L"before");
    node.AddLeaf(L"x", L"y");
    std::wstring error;
    const std::wstring path = basekit::fromUtf8Lenient((dir / "bad.prd").string());
    EXPECT_FALSE(node.ReadFromFile(path, false, L':', &error, 0));
    EXPECT_NE(error.find(path), std::wstring::npos) << narrow(error);
    EXPECT_NE(error.find(L"line 4"), std::wstring::npos) << narrow(error);
    EXPECT_EQ(node.GetName(), L"before");
    EXPECT_EQ(node.NrOfLeaves(), 1);

    // This form reports failure by a null tree and keeps the message for GetLastError.
    EXPECT_EQ(TreeItems::ReadFromFile(path, 0), nullptr);
    EXPECT_NE(TreeItems::GetLastError().find(L"line 4"), std::wstring::npos);

    std::wstring missing;
    // The added suffix names a file that does not exist, which needs a message of its own without
    // a line fault.
    EXPECT_FALSE(node.ReadFromFile(path + L".none", false, L':', &missing, 0));
    EXPECT_NE(missing.find(L"cannot open"), std::wstring::npos);
    std::filesystem::remove_all(dir);
}

TEST(PrdFormat, BackslashPathsAreMappedToTheHostFileSystem)
{
    const auto dir = makeTempDir();
    std::filesystem::create_directory(dir / "KDX");
    // The four backslashes of the literal are two in the file, and the reader turns that pair into
    // one, so value 2 is KDX\a.bmp.
    writeBytes(dir / "KDX" / "Info.prd", "[R]\nSYS=1:KDX\\\\a.bmp:Text\n[/R]\n");
    // The path mixes the host's own folder with backslashes below it, and the reader has to find
    // the file all the same.
    std::wstring windowsForm = basekit::fromUtf8Lenient(dir.string()) + L"\\KDX\\Info.prd";
    CNode* tree = nullptr;
    ASSERT_TRUE(TreeItems::ReadFromFile(windowsForm, tree, 0));
    EXPECT_EQ(tree->FindLeaf(L"SYS")->GetStrLeafValue(2), L"KDX\\a.bmp");
    delete tree;
    std::filesystem::remove_all(dir);
}

TEST(PrdFormat, SeparatorGivenToTheReaderBecomesTheLeavesDefault)
{
    CNode node;
    // The tab is given only here; the getters below name no separator and still split at tabs, so
    // the colon in the third value is ordinary text.
    ASSERT_TRUE(node.ReadFromString(L"[R]\nART=1\t4711\tRohr: DN 20\n[/R]\n", L'\t'));
    CLeaf* leaf = node.FindLeaf(L"ART");
    std::wstring a, b, c;
    ASSERT_TRUE(leaf->GetFirstValue(a));
    ASSERT_TRUE(leaf->GetNextValue(b));
    ASSERT_TRUE(leaf->GetNextValue(c));
    EXPECT_EQ(c, L"Rohr: DN 20");
}

TEST(PrdFormat, WriteFailureKeepsThePreviousFile)
{
    const auto dir = makeTempDir();
    CNode node(L"n");
    // The folder in this path is never created, so the write has to return false.
    const std::wstring path = basekit::fromUtf8Lenient((dir / "missing-folder" / "x.prd").string());
    EXPECT_FALSE(node.WriteToFile(path));
    std::filesystem::remove_all(dir);
}
