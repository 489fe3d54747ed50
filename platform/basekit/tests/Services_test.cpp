/*
 * Checks translation, logging, library loading, attribute nodes and the choice of localized files.
 * The translation manager and the logger are single instances shared by the whole process, so what
 * one test sets is seen by the next. Tests that need a certain display language therefore mostly
 * hold a LanguageGuard, and tests that read the log clear its records first. Word books reach a
 * translation module on two ways, through the folder set at the manager and through scans of the
 * module itself. The file localizer follows the same display language as the translations.
 */
#include "CLocalizer.h"
#include "CLogger.h"
#include "CNode.h"
#include "CTranslationManager.h"
#include "LoadNorvakLib.h"
#include "TextCodec.h"
#include "WinModules.h"
#include "nvkAttrHelper.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>

namespace {

// Sets the display language for a scope. The destructor goes back to DE, not to the language that
// was set before, and it also runs when a fatal check leaves the test early.
class LanguageGuard {
public:
    explicit LanguageGuard(const std::wstring& language)
    {
        CTranslationManager::GetInstance()->SetLanguage(language);
    }
    ~LanguageGuard() { CTranslationManager::GetInstance()->SetLanguage(L"DE"); }
};

}  // namespace

TEST(CTranslationModule, SourceLanguageStripsTheContext)
{
    // The source texts are German, so with DE no word book is needed and only the context is taken
    // off.
    LanguageGuard german(L"DE");
    CTranslationModule* module = CTranslationManager::GetInstance()->AddModule(nullptr);
    struct Case {
        const char* name;
        std::wstring key;
        std::wstring expected;
    };
    // A context is cut only if the text begins with an at sign and a second one closes it.
    // "@Nennweite@DN" gives "DN" and "@ctx@" gives an empty text, while "@abc" and "a@b@c" stay
    // whole.
    const Case cases[] = {
        {"context", L"@Nennweite@DN", L"DN"},
        {"help context", L"@s.H.1@Bogen %d", L"Bogen %d"},
        {"no context", L"Rohr", L"Rohr"},
        {"lone at sign", L"@", L"@"},
        {"one at sign only", L"@abc", L"@abc"},
        {"empty text after context", L"@ctx@", L""},
        {"at sign later", L"a@b@c", L"a@b@c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(module->TranslateText(c.key), c.expected);
    }
}

TEST(CTranslationModule, WordBooksOfTheInstallationTranslate)
{
    CTranslationManager* manager = CTranslationManager::GetInstance();
    manager->SetWordbookFolder(basekit::fromUtf8Lenient(NORVAK_SOURCE_DIR) + L"/data/wordbooks");
    LanguageGuard english(L"EN");
    CTranslationModule* module = manager->AddModule(nullptr);
    EXPECT_EQ(module->TranslateText(L"@Nennweite@DN"), L"DN");
    // The same key gives "Elbow" in the next test, where the module has a word book of its own.
    EXPECT_EQ(module->TranslateText(L"Bogen"), L"Bend");
    EXPECT_EQ(module->TranslateText(L"@Druckthema@Bogen"), L"Bend") << "falls back to the bare text";
    // The blank after the context belongs to the text and is kept in the translation, as is the
    // leading line break in the next but one line of checks.
    EXPECT_EQ(module->TranslateText(L"@Zusatztext@ mit Deckel"), L" with cover");
    EXPECT_EQ(module->TranslateText(L"\nKollision zweier Vertikalstäbe."), L"\nCollision of two vertical bars.");
    EXPECT_EQ(module->TranslateText(L"@Ctx@Nicht übersetzt"), L"Nicht übersetzt") << "a missing key gives the default";
    // The manager translates data texts itself, without a module.
    EXPECT_EQ(manager->GetDataText(L"Flansch"), L"Flange");
}

// The folder holds two good books for the catalogue, one damaged book with the same stem, and one
// good book with another stem. The scans must count the good books and pass over the damaged one.
TEST(CTranslationModule, ModuleWordBooksComeFirstAndBadBooksAreSkipped)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "wbkXXXXXX").string();
    const std::filesystem::path dir(::mkdtemp(pattern.data()));
    std::ofstream(dir / "catalog.EN.wbk") << "[WORDBOOK]\nLANGUAGE=EN\nBogen=Elbow\nVentil=Valve\n[/WORDBOOK]\n";
    std::ofstream(dir / "catalog.FR.wbk") << "[WORDBOOK]\nLANGUAGE=FR\nVentil=Vanne\n[/WORDBOOK]\n";
    std::ofstream(dir / "catalog.bad.wbk") << "[WORDBOOK]\nLANGUAGE=EN\nVentil=\\q\n";
    std::ofstream(dir / "other.EN.wbk") << "[WORDBOOK]\nLANGUAGE=EN\nRohr=Tube\n[/WORDBOOK]\n";

    CTranslationManager* manager = CTranslationManager::GetInstance();
    // The handle is a made-up number that serves as a key: asking again with the same one returns
    // the same module instead of a second.
    CTranslationModule* module = manager->AddModule(reinterpret_cast<HINSTANCE>(0x1234));
    EXPECT_EQ(manager->AddModule(reinterpret_cast<HINSTANCE>(0x1234)), module);
    // Old records go first, so that a hit in the search below can only come from the scans that
    // follow.
    CLogger::GetInstance()->ClearRecords();
    // The word books that belong to a catalogue index file sit beside it.
    const std::wstring index = basekit::fromUtf8Lenient((dir / "catalog.aif").string());
    // The index file itself is never created; its name supplies folder and stem. The EN and FR
    // books of "catalog" make 2, the damaged one does not count, and "other" has a different stem.
    EXPECT_EQ(module->ScanWordbookFiles(index), 2);
    EXPECT_EQ(module->ScanWordbookFiles(index), 0) << "books are read once";
    bool logged = false;
    for (const std::wstring& record : CLogger::GetInstance()->GetRecords())
        logged = logged || record.find(L"catalog.bad.wbk, line") != std::wstring::npos;
    // The damaged book is skipped but not silently: the log names the file and the line.
    EXPECT_TRUE(logged);

    manager->SetWordbookFolder(basekit::fromUtf8Lenient(NORVAK_SOURCE_DIR) + L"/data/wordbooks");
    {
        LanguageGuard english(L"EN");
        // The module's own book wins over the installation, which has "Bend" for the same key.
        EXPECT_EQ(module->TranslateText(L"Bogen"), L"Elbow");
        // "Flansch" is in none of the module's books, so this answer comes from the installation.
        EXPECT_EQ(module->TranslateText(L"Flansch"), L"Flange");
        // The book with "Rohr" has not been read yet, so the key itself comes back.
        EXPECT_EQ(module->TranslateText(L"Rohr"), L"Rohr");
        // Only "other.EN.wbk" is new to the module: the two catalogue books were read before and
        // the damaged one fails again, which makes 1.
        EXPECT_EQ(module->ScanDirectory(basekit::fromUtf8Lenient(dir.string())), 1);
        EXPECT_EQ(module->TranslateText(L"Rohr"), L"Tube");
    }
    {
        LanguageGuard french(L"FR");
        EXPECT_EQ(module->TranslateText(L"Ventil"), L"Vanne");
    }
    std::filesystem::remove_all(dir);
}

TEST(CTranslationManager, PrintLanguageSwitchAndReset)
{
    CTranslationManager* manager = CTranslationManager::GetInstance();
    manager->SetLanguage(L"DE");
    manager->SetPrintLanguage(L"EN");
    EXPECT_EQ(manager->GetActualPrintLanguage(), L"EN");
    // A print run switches the display language to the print language and goes back with
    // ResetLanguage afterwards.
    manager->SetLanguage(manager->GetActualPrintLanguage());
    EXPECT_EQ(manager->GetActualLanguage(), L"EN");
    manager->ResetLanguage();
    EXPECT_EQ(manager->GetActualLanguage(), L"DE");
    // Besides the check that follows, this takes the print language out of the shared manager
    // again.
    manager->SetPrintLanguage(L"");
    EXPECT_EQ(manager->GetActualPrintLanguage(), L"DE") << "without its own print language the display language prints";
}

TEST(CLogger, RecordNamesPlaceAndText)
{
    CLogger* logger = CLogger::GetInstance();
    std::vector<std::wstring> sunk;
    // The sink holds a reference to sunk, so it has to be taken off before sunk goes out of scope;
    // SetSink(nullptr) does this ahead of the checks, where a fatal one could return early.
    logger->SetSink([&](const std::wstring& record) { sunk.push_back(record); });
    logger->ClearRecords();
    logger->Write(L"ASSERT", L"NvkDbPipeBaseObject", 42, L"Set name unavailable!");
    // This overload takes a narrow format with arguments. Its record depends on the source path,
    // so only the formatted text is looked for.
    logger->Write(__FILE__, __FUNCTION__, __LINE__, "%d parts", 3);
    logger->SetSink(nullptr);
    ASSERT_EQ(sunk.size(), 2u);
    EXPECT_EQ(sunk[0], L"ASSERT(42) NvkDbPipeBaseObject: Set name unavailable!");
    EXPECT_NE(sunk[1].find(L"3 parts"), std::wstring::npos);
    // Records were cleared after the sink was set and before the first write, so both lists hold
    // the same two entries.
    EXPECT_EQ(logger->GetRecords(), sunk);
}

TEST(LoadNorvakLib, FindsProductLibrariesByTheirWindowsNames)
{
    // The folder is dropped and the full file name tried first. Then the part from the underscore
    // on is cut, "Cadkit_2k3x64.dbx" becoming "Cadkit", which is tried in lower case and as
    // written, with the prefix "lib" before the names without it.
    EXPECT_EQ(basekit::libraryFileCandidates(L"..\\Enabler\\Cadkit_2k3x64.dbx"),
              (std::vector<std::string>{"Cadkit_2k3x64.dbx", "libcadkit.so", "libCadkit.so", "Cadkit.so", "cadkit.so"}));
    // Libraries built under their product name keep its capitals ("libTagsmith.so").
    EXPECT_EQ(basekit::libraryFileCandidates(L"Tagsmith_100x64.dll"),
              (std::vector<std::string>{"Tagsmith_100x64.dll", "libtagsmith.so", "libTagsmith.so", "Tagsmith.so",
                                        "tagsmith.so"}));

    // The handle is one the Win32 stand-in's GetProcAddress accepts: the module loader binds
    // LoadNorvakLib itself and every function of the libraries it loads that way.
    HMODULE basekit = LoadNorvakLib(L"Basekit_100x64.dll", nullptr);
    // The variable basekit hides the namespace of that name, but a name in front of :: is looked
    // up among namespaces and types only, so basekit::toUtf8 still compiles.
    ASSERT_NE(basekit, nullptr) << basekit::toUtf8(LoadNorvakLibLastError());
    EXPECT_NE(GetProcAddress(basekit, "LoadNorvakLib"), nullptr);
    EXPECT_TRUE(FreeLibrary(basekit));

    EXPECT_EQ(LoadNorvakLib(L"Nirgends_2k3x64.dbx", nullptr), nullptr);
    // After a failed load the error text names the library as the caller wrote it.
    EXPECT_NE(LoadNorvakLibLastError().find(L"Nirgends_2k3x64.dbx"), std::wstring::npos);
    EXPECT_EQ(LoadNorvakLib(L"", nullptr), nullptr);
}

TEST(nvkAttrHelper, AttributeNodesCarryValueUnitAndFormat)
{
    CNode info(L"Attributes");
    info.AddChild(nvkAttrHelper::createNode(L"IFC_ELEMENT_TYPE", std::wstring(L"IFC_FLOW_FITTING"), -1, L""));
    info.AddChild(nvkAttrHelper::createNode(L"NVK_3D_NOMINAL_DIAMETER:DN", 100.0, 1000003, 0, -1, L""));
    // The argument after the unit is the number of decimals: 3.6 with 2 gives "3.60", and 100.0
    // with 0 in the line above gives "100".
    info.AddChild(nvkAttrHelper::createNode(L"NVK_3D_WALL_THICKNESS:T", 3.6, 1004, 2, NVK_PG_GEOMETRY, L""));
    info.AddChild(nvkAttrHelper::createNode(L"NVK_3D_NUMBER_OF_HOLES:NR_HOLES", 8, -1, L""));

    struct Case {
        const wchar_t* key;
        std::wstring formatted;
        std::wstring unitLabel;
    };
    const Case cases[] = {
        {L"IFC_ELEMENT_TYPE", L"IFC_FLOW_FITTING", L""},
        {L"NVK_3D_NOMINAL_DIAMETER:DN", L"100", L""},
        {L"NVK_3D_WALL_THICKNESS:T", L"3.60", L"mm"},
        {L"NVK_3D_NUMBER_OF_HOLES:NR_HOLES", L"8", L""},
    };
    ASSERT_EQ(info.NrOfChildren(), 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(basekit::toUtf8(c.key));
        CNode* node = info.GetChild(c.key);
        ASSERT_NE(node, nullptr);
        std::wstring formatted, label;
        ASSERT_TRUE(node->FindLeaf(L"formattedValue")->GetFirstValue(formatted, L':'));
        ASSERT_TRUE(node->FindLeaf(L"unitLabel")->GetFirstValue(label, L':'));
        EXPECT_EQ(formatted, c.formatted);
        EXPECT_EQ(label, c.unitLabel);
    }
    // Rounding touches the formatted text only; the leaf "value" keeps the number for
    // calculations.
    double exact = 0;
    ASSERT_TRUE(info.GetChild(L"NVK_3D_WALL_THICKNESS:T")->FindLeaf(L"value")->GetFirstValue(exact, L':'));
    EXPECT_DOUBLE_EQ(exact, 3.6);

    // The tree survives the text form that object variables store.
    CNode copy;
    ASSERT_TRUE(copy.ReadFromString(info.WriteToString()));
    // Runs on the copy between reading the text and looking up its leaves, and reports success as
    // true.
    ASSERT_TRUE(nvkAttrHelper::deCompressRootNode(&copy));
    EXPECT_EQ(copy.GetChild(L"NVK_3D_WALL_THICKNESS:T")->FindLeaf(L"formattedValue")->GetValue(), L"3.60");
}

TEST(nvkAttrHelper, MergeReplacesSameNamesAndAppendsNewOnes)
{
    CNode existing(L"Attributes");
    existing.AddChild(nvkAttrHelper::createNode(L"A", std::wstring(L"old")));
    existing.AddChild(nvkAttrHelper::createNode(L"B", std::wstring(L"keep")));
    CNode fresh(L"Attributes");
    fresh.AddChild(nvkAttrHelper::createNode(L"A", std::wstring(L"new")));
    fresh.AddChild(nvkAttrHelper::createNode(L"C", std::wstring(L"added")));
    // The result is the existing tree itself, changed in place. Its nodes A and B meet A and C: A
    // is replaced at its old position 0, B stays, and C goes to the end, so 2 + 2 - 1 = 3 nodes
    // remain.
    EXPECT_EQ(nvkAttrHelper::mergeNewNodesWithExistingNodes(&fresh, &existing), &existing);
    // The merged nodes have moved into the existing tree, so the fresh one is left empty and the
    // two do not share children.
    EXPECT_EQ(fresh.NrOfChildren(), 0);
    ASSERT_EQ(existing.NrOfChildren(), 3);
    EXPECT_EQ(existing.GetChildAt(0)->GetName(), L"A");
    EXPECT_EQ(existing.GetChildAt(0)->FindLeaf(L"value")->GetValue(), L"new");
    EXPECT_EQ(existing.GetChildAt(2)->GetName(), L"C");
    EXPECT_EQ(nvkAttrHelper::mergeNewNodesWithExistingNodes(&fresh, nullptr), nullptr);
}

TEST(CLocalizer, LanguageVariantWhenItExists)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "locXXXXXX").string();
    const std::filesystem::path dir(::mkdtemp(pattern.data()));
    std::filesystem::create_directories(dir / "KDX" / "FR");
    std::ofstream(dir / "KDX" / "EquInsuInfo.prd") << "[R]\n[/R]\n";
    std::ofstream(dir / "KDX" / "EquInsuInfo_EN.prd") << "[R]\n[/R]\n";
    std::ofstream(dir / "KDX" / "FR" / "EquInsuInfo.prd") << "[R]\n[/R]\n";
    // The path uses backslashes although the files were made with the separators of the platform.
    // The lookup has to cope with that, and the result keeps the backslashes of the input.
    const std::wstring base = basekit::fromUtf8Lenient(dir.string()) + L"\\KDX\\EquInsuInfo.prd";
    const std::wstring folder = basekit::fromUtf8Lenient(dir.string()) + L"\\KDX\\";
    struct Case {
        const wchar_t* language;
        std::wstring expected;
    };
    // A variant is found either by a suffix, "_EN" before the extension, or in a subfolder such as
    // "FR". DE and IT have neither on disk and get the path back unchanged.
    const Case cases[] = {
        {L"DE", base},
        {L"EN", folder + L"EquInsuInfo_EN.prd"},
        {L"FR", folder + L"FR\\EquInsuInfo.prd"},
        {L"IT", base},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(basekit::toUtf8(c.language));
        // Created anew in each pass, so the language is back at DE before the next case sets its
        // own.
        LanguageGuard language(c.language);
        EXPECT_EQ(CLocalizer::GetLocalizedFileEx(base, 1, 1, 0, 0), c.expected);
        EXPECT_EQ(CLocalizer::GetLocalizedFile(base, 0), c.expected);
    }
    std::filesystem::remove_all(dir);
}
