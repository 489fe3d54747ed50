// Module variants: the filters of groups and variants, nested variants, module records, the
// name's line ends and the choice dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "CInstWandModulVariante.h"
#include "CInstwand.h"
#include "CModulVariantenDlg.h"
#include "CNode.h"
#include "DialogAutomation.h"
#include "NvkAppDbx.h"
#include "WashplanModule.h"
#include "TreeItems.h"

namespace {

class ModulVariantenTest : public testing::Test {
protected:
    void TearDown() override
    {
        freeModulVarianten();
        nvkDialogs::clearActions();
    }
    static void parse(const std::wstring& text)
    {
        freeModulVarianten();
        CNode* tree = TreeItems::ReadFromString(text);
        ASSERT_NE(tree, nullptr);
        parseModulVarianten(tree);
        delete tree;
    }
    static std::vector<CInstWandModulVariante*> find(const std::wstring& key, int kind)
    {
        std::vector<CInstWandModulVariante*> out;
        findVariants(out, key, kind, -1, -1);
        return out;
    }
};

const wchar_t* const kFile =
    L"[Varianten]\n"
    L"[GRUPPE]\nART_VORFILTER=KORL_KWIX:100:200\nWAND_VORFILTER=VORWAND:UNSINN\n"
    L"  [VARIANTE]\nNAME=Eins\\nzwei\nWAND_VORFILTER=ECKWAND\n"
    L"    [MODUL]\nARTNR=KORL_KWIX:M1\nEINBAU=FIX:300:VAR:10:FIX:1200\nBEZUG=OKRFB:HMODUL:HMODUL_IP\n"
    L"      [MODUL]\nARTNR=KORL_KWIX:M2\nBEZUG=LMODUL:WALL:HMODUL_SWP\nART_FILTER=KORL_KWIX:100\n[/MODUL]\n"
    L"    [/MODUL]\n"
    L"    [VARIANTE]\nNAME=Innen\nART_VORFILTER=KORL_KWIX:300\nWAND_VORFILTER=TRENNWAND\n"
    L"      [MODUL]\nARTNR=KORL_KWIX:M3\n[/MODUL]\n"
    L"    [/VARIANTE]\n"
    L"  [/VARIANTE]\n"
    L"[/GRUPPE]\n"
    L"[VARIANTE]\nNAME=Ohne Wand\\r\\nFilter\nART_VORFILTER=KORL_KWIX:100\nWANDHOEHEN=1000:2000\n[/VARIANTE]\n"
    L"[/Varianten]\n";

TEST_F(ModulVariantenTest, AGroupsArticlesAreFoundInAnyCaseForItsAndTheVariantsWallKinds)
{
    parse(kFile);
    ASSERT_EQ(modulVariants().size(), 3u);
    const struct { const wchar_t* key; int kind; std::size_t count; } cases[] = {
        // The outer variant and the nested one (which inherits the group's filters).
        {L"KORL_KWIX\\100", kKindPreWall, 2}, {L"korl_kwix\\200", kKindCorner, 2},
        {L"Korl_Kwix\\100", kKindMassiveWall, 0}, {L"KORL_KWIX100", kKindPreWall, 0},
        {L"KORL_KWIX\\300", kKindPreWall, 1}, {L"KORL_KWIX\\300", kKindStudWall, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(find(c.key, c.kind).size(), c.count) << c.key << " " << c.kind;
    // A variant without any wall filter is never offered.
    for (int kind = 0; kind <= 4; ++kind)
        for (CInstWandModulVariante* v : find(L"KORL_KWIX\\100", kind)) EXPECT_NE(v, modulVariants()[2].get());
}

TEST_F(ModulVariantenTest, ANestedVariantKeepsItsParentsFiltersAndOnlyItsOwnModules)
{
    parse(kFile);
    CInstWandModulVariante* outer = modulVariants()[0].get();
    CInstWandModulVariante* inner = modulVariants()[1].get();
    EXPECT_EQ(inner->name, L"Innen\r\n");
    EXPECT_EQ(inner->articlePreFilter(),
              (std::vector<std::wstring>{L"KORL_KWIX\\100", L"KORL_KWIX\\200", L"KORL_KWIX\\300"}));
    EXPECT_EQ(inner->wallPreFilter, (std::vector<int>{kKindPreWall, kKindCorner, kKindPartition}));
    ASSERT_EQ(inner->modules.size(), 1u);
    EXPECT_EQ(inner->modules[0]->articleNumber, L"M3");
    EXPECT_EQ(find(L"KORL_KWIX\\300", kKindPartition), (std::vector<CInstWandModulVariante*>{inner}));
    // The parent variant is offered for the group's articles with both wall kinds.
    EXPECT_EQ(find(L"KORL_KWIX\\100", kKindCorner), (std::vector<CInstWandModulVariante*>{outer, inner}));

    ASSERT_EQ(outer->modules.size(), 1u);
    const CInstWandModul& m1 = *outer->modules[0];
    EXPECT_EQ(m1.catalogue, L"KORL_KWIX");
    EXPECT_EQ(m1.articleNumber, L"M1");
    EXPECT_EQ(m1.xFixed, 1);
    EXPECT_EQ(m1.yFixed, 0);
    EXPECT_DOUBLE_EQ(m1.offsetX.Value(), 300.0);
    EXPECT_DOUBLE_EQ(m1.offsetZ.Value(), 1200.0);
    EXPECT_EQ(m1.heightReference, CInstWandModul::OKRFB);
    EXPECT_EQ(m1.planeReference, CInstWandModul::PLANE_HMODUL);
    EXPECT_EQ(m1.referencePoint, CInstWandModul::HMODUL_IP);
    ASSERT_EQ(m1.children.size(), 1u);
    const CInstWandModul& m2 = *m1.children[0];
    EXPECT_EQ(m2.heightReference, CInstWandModul::LMODUL);
    EXPECT_EQ(m2.planeReference, CInstWandModul::PLANE_WALL);
    EXPECT_EQ(m2.referencePoint, CInstWandModul::HMODUL_SWP);
    EXPECT_EQ(m2.articleFilter, (std::vector<std::wstring>{L"KORL_KWIX100"}));
    // Names end with CR LF, lone line feeds become CR LF.
    EXPECT_EQ(outer->name, L"Eins\r\nzwei\r\n");
    EXPECT_EQ(modulVariants()[2]->name, L"Ohne Wand\r\nFilter\r\n");
    EXPECT_DOUBLE_EQ(modulVariants()[2]->wallHeightMin, 1000.0);
}

TEST_F(ModulVariantenTest, HeightAndDepthRangesFilterWhenGiven)
{
    parse(L"[V]\n[VARIANTE]\nART_VORFILTER=K:1\nWAND_VORFILTER=VORWAND\nWANDHOEHEN=1000:-1\nWANDTIEFEN=-1:250\n"
          L"[/VARIANTE]\n[/V]\n");
    const struct { double height, depth; int count; } cases[] = {
        {-1, -1, 1}, {999, -1, 0}, {1000, 250, 1}, {5000, 251, 0}, {-1, 100, 1}};
    for (const auto& c : cases) {
        std::vector<CInstWandModulVariante*> out;
        EXPECT_EQ(findVariants(out, L"K\\1", kKindPreWall, c.height, c.depth), c.count) << c.height << " " << c.depth;
    }
}

// A group and its variant that both name the article or the wall kind offer the variant once:
// the planner is not asked to choose between equal entries, and a single variant is taken as it is.
TEST_F(ModulVariantenTest, AVariantNamedTwiceByItsFiltersIsOfferedOnce)
{
    parse(L"[V]\n[GRUPPE]\nART_VORFILTER=KORL_KWIX:100:100\nWAND_VORFILTER=ECKWAND:VORWAND\n"
          L"  [VARIANTE]\nNAME=Eins\nART_VORFILTER=KORL_KWIX:100\nWAND_VORFILTER=ECKWAND:ECKWAND\n[/VARIANTE]\n"
          L"  [VARIANTE]\nNAME=Zwei\n[/VARIANTE]\n"
          L"[/GRUPPE]\n[/V]\n");
    ASSERT_EQ(modulVariants().size(), 2u);
    const struct { int kind; std::size_t count; } cases[] = {{kKindCorner, 2}, {kKindPreWall, 2}, {kKindPartition, 0}};
    for (const auto& c : cases) {
        const std::vector<CInstWandModulVariante*> found = find(L"korl_kwix\\100", c.kind);
        EXPECT_EQ(found.size(), c.count) << c.kind;
        if (found.size() == 2) {
            EXPECT_EQ(found[0], modulVariants()[0].get()) << c.kind;
            EXPECT_EQ(found[1], modulVariants()[1].get()) << c.kind;
        }
    }
    // Appended behind what the caller already holds, the answer is the new size.
    std::vector<CInstWandModulVariante*> out{nullptr};
    EXPECT_EQ(findVariants(out, L"KORL_KWIX\\100", kKindCorner, -1, -1), 3);
}

// A group that names thousands of articles and wall kinds for hundreds of variants (a file of
// about 70 KB) holds each article key once, not once per variant (millions of texts), and each
// wall kind once per variant; every variant is still offered for every article of the group.
TEST_F(ModulVariantenTest, AGroupsLongFiltersAreHeldOnceForAllItsVariants)
{
    constexpr int kArticles = 8000, kVariants = 400;
    std::wstring file = L"[V]\n[GRUPPE]\nART_VORFILTER=KORL_KWIX";
    for (int i = 1; i <= kArticles; ++i) file += L":" + std::to_wstring(i);
    file += L"\nWAND_VORFILTER=VORWAND";
    for (int i = 0; i < 1500; ++i) file += L":ECKWAND";
    file += L"\n";
    for (int i = 0; i < kVariants; ++i) file += L"[VARIANTE]\nNAME=V" + std::to_wstring(i) + L"\n[/VARIANTE]\n";
    file += L"[/GRUPPE]\n[/V]\n";
    ASSERT_GT(file.size(), 60000u);
    parse(file);
    ASSERT_EQ(modulVariants().size(), static_cast<std::size_t>(kVariants));
    EXPECT_EQ(heldArticleKeys(), static_cast<std::size_t>(kArticles));
    for (const auto& variant : modulVariants())
        EXPECT_EQ(variant->wallPreFilter, (std::vector<int>{kKindPreWall, kKindCorner}));
    EXPECT_EQ(find(L"KORL_KWIX\\1", kKindPreWall).size(), static_cast<std::size_t>(kVariants));
    EXPECT_EQ(find(L"korl_kwix\\8000", kKindCorner).size(), static_cast<std::size_t>(kVariants));
    EXPECT_EQ(find(L"KORL_KWIX\\8001", kKindCorner).size(), 0u);
    EXPECT_EQ(modulVariants().back()->articlePreFilter().size(), static_cast<std::size_t>(kArticles));
}

TEST_F(ModulVariantenTest, AFileThatCannotBeReadLeavesNoVariants)
{
    parse(kFile);
    EXPECT_FALSE(loadModulVarianten(L"/nonexistent/FramboxModulvarianten.prd"));
    EXPECT_TRUE(modulVariants().empty());
}

// Without the catalogue's own file the module's data folder serves; a file whose name differs
// there in letter case only (an installation copied from a system that ignores case) is read.
TEST_F(ModulVariantenTest, TheDataFolderFileIsReadWhateverItsLetterCase)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "variantsXXXXXX").string();
    const std::filesystem::path root = ::mkdtemp(pattern.data());
    CTranslationModule* translation = nullptr;
    NvkAppDbx app(kWashplanModuleName, nullptr, translation);
    NvkAppDbx::setDataRoot(root.wstring());
    const std::filesystem::path folder = root / "Washplan18" / "blocks";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "FRAMBOXMODULVARIANTEN.PRD")
        << "[V]\n[VARIANTE]\nNAME=Eins\nART_VORFILTER=K:1\nWAND_VORFILTER=ECKWAND\n[/VARIANTE]\n[/V]\n";
    forgetModulVariantenLoad();
    ensureModulVariantenLoaded();
    EXPECT_EQ(modulVariants().size(), 1u);
    forgetModulVariantenLoad();
    NvkAppDbx::setDataRoot(L"");
    std::filesystem::remove_all(root);
}

TEST_F(ModulVariantenTest, TheDialogOffersTheNamesAndAnswersTheChosenOne)
{
    registerModulVariantenDlgTemplate(nullptr);
    parse(kFile);
    struct { const wchar_t* action; INT_PTR result; int selected; } cases[] = {
        {L"2003 click IDOK", IDOK, 0},
        {L"2003 dblclick 1184 2", IDOK, 2},
        {L"2003 click IDCANCEL", IDCANCEL, 0},
    };
    for (const auto& c : cases) {
        CModulVariantenDlg dialog;
        for (const auto& v : modulVariants()) dialog.m_variants.push_back(v.get());
        ASSERT_TRUE(nvkDialogs::queueAction(c.action));
        EXPECT_EQ(dialog.DoModal(), c.result) << c.action;
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.m_selected, c.selected) << c.action;
        }
    }
}

}  // namespace
