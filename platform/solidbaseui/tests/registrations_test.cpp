// The registries UI modules fill at load and empty at unload: application manager, creators,
// label update slot, wrapper handlers.
#include <gtest/gtest.h>

#include "AcRxClass.h"
#include "CNvkArx.h"
#include "InsertAndMoveManager.h"
#include "nvkApplicationManager.h"
#include "nvkCatalogCmds.h"
#include "nvkLabelManager.h"

namespace {
int g_layerCalls = 0;
void layers() { ++g_layerCalls; }
// This creator and the next are only registered and compared by address, so their bodies just
// satisfy the signature.
int lineParts(nvkDbConnectedObject*, AcDbObjectId, nvkConnectedObjectArray&, nvkConnectedObjectArray&, CString&)
{
    return 1;
}
int transitions(nvkDbConnectedObject*, int, AcDbObjectId, int, nvkConnectedObjectArray&, NvkAnschluss*, CString&)
{
    return 1;
}
int g_labelCalls = 0;
void updateLabel(const AcDbObject*, nvkDbLabel*) { ++g_labelCalls; }
// A marker that is compared but never dereferenced. It is not null, so it can be told apart from
// the null given when no handler is registered.
CNode* g_answer = reinterpret_cast<CNode*>(0x10);
CNode* handler(CNode*) { return g_answer; }
}  // namespace

TEST(FormatList, SplitsKeysAndTexts)
{
    // Entries are split at semicolons and empty ones dropped, then key and text at the bar. An
    // entry without a bar, such as GOST, serves as both key and text.
    struct Case {
        const wchar_t* list;
        std::vector<nvkOutputFormat> formats;
    } cases[] = {
        {L"TXT|ASCII-Ausgabe;XLS|Excel-Export", {{L"TXT", L"ASCII-Ausgabe"}, {L"XLS", L"Excel-Export"}}},
        {L"", {}},
        {L";;CSV|CSV-Datei;", {{L"CSV", L"CSV-Datei"}}},
        {L"GOST", {{L"GOST", L"GOST"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(nvkSplitOutputFormats(c.list), c.formats);
}

TEST(ApplicationManager, KeepsWhatIsAddedAndRemovesByName)
{
    nvkApplicationManager* m = nvkApplicationManager::instance();
    // The manager is shared by the whole process, so the test clears it first and again at its
    // end.
    m->reset();
    m->appendAppInfo(L"Mod", L"Titel", 8.01, 0, nullptr, &layers, nullptr, nullptr);
    m->appendAppInfo(L"Mod", L"Titel", 8.01, 0, nullptr, &layers, nullptr, nullptr);
    EXPECT_EQ(m->appInfos().size(), 2u) << "a doubled add stays visible";
    g_layerCalls = 0;
    m->appendAllLayerComponents();
    // Both entries are called, so the doubled registration runs the same function twice.
    EXPECT_EQ(g_layerCalls, 2);
    // The module is registered at this point, so null means it brought no page.
    EXPECT_EQ(m->settingsPage(L"Mod"), nullptr);
    // One removal by module name takes out both entries.
    m->removeAppInfo(L"Mod");
    EXPECT_TRUE(m->appInfos().empty());

    m->appendPrintthema(L"Mod", L"G", L"A", 0, 1, L"TXT|x", nullptr, nullptr, nullptr, nullptr, 0);
    m->appendPrintthema(L"Mod", L"G", L"B", 0, 1, L"TXT|x", nullptr, nullptr, nullptr, nullptr, 0);
    // Print themes are removed by module and theme together, so B of the same module stays.
    m->removePrintthema(L"Mod", L"A");
    ASSERT_EQ(m->printThemas().size(), 1u);
    EXPECT_EQ(m->printThemas()[0].theme, L"B");
    m->reset();
}

TEST(InsertAndMove, CreatorsAnswerForTheirClassChainUntilRemoved)
{
    InsertAndMoveManager::reset();
    AcRxClass* object = AcRxObject::desc();
    InsertAndMoveManager::addCreateLeitungsbauteileFor(object, &lineParts);
    // AcRxClass has no creator of its own; the search climbs to its parent AcRxObject and finds
    // the one added there.
    EXPECT_EQ(InsertAndMoveManager::createLeitungsbauteileFor(AcRxClass::desc()), &lineParts) << "parent answers";
    InsertAndMoveManager::removeCreateLeitungsbauteileFor(object);
    EXPECT_EQ(InsertAndMoveManager::createLeitungsbauteileFor(AcRxClass::desc()), nullptr);

    InsertAndMoveManager::addCreateUebergaenge(&transitions);
    InsertAndMoveManager::addCreateUebergaenge(&transitions);
    // Unlike application infos, the same function added twice is kept once, so the single removal
    // below empties the list.
    EXPECT_EQ(InsertAndMoveManager::createUebergaenge().size(), 1u);
    InsertAndMoveManager::removeCreateUebergaenge(&transitions);
    EXPECT_TRUE(InsertAndMoveManager::createUebergaenge().empty());
}

TEST(LabelSlotAndWrapperHandlers, AnswerNothingOnceRemoved)
{
    nvkLabelManager::reset();
    nvkLabelManager::setLabelUpdateFunc(L"nvkDbPipeLabels", &updateLabel);
    g_labelCalls = 0;
    // The return value tells whether a function was found for the name. The null arguments do no
    // harm because updateLabel only counts.
    EXPECT_TRUE(nvkLabelManager::updateLabel(L"nvkDbPipeLabels", nullptr, nullptr));
    nvkLabelManager::removeLabelUpdateFunc(L"nvkDbPipeLabels");
    EXPECT_FALSE(nvkLabelManager::updateLabel(L"nvkDbPipeLabels", nullptr, nullptr));
    // Still one call: the update after the removal reached no function.
    EXPECT_EQ(g_labelCalls, 1);

    CNvkArx::reset();
    CNvkArx::addWrapperHandler(L"Draw", &handler);
    EXPECT_EQ(CNvkArx::callWrapperHandler(L"Draw", nullptr), g_answer);
    CNvkArx::removeWrapperHandler(L"Draw");
    EXPECT_EQ(CNvkArx::callWrapperHandler(L"Draw", nullptr), nullptr);
    // Asked separately, because a null answer alone could also come from a handler that returned
    // null.
    EXPECT_FALSE(CNvkArx::hasWrapperHandler(L"Draw"));
}

TEST(CatalogCommands, AnEmptyNameStartsNothing)
{
    nvkCatalogCmds::reset();
    EXPECT_EQ(nvkCatalogCmds::executeCatalogCommand(L""), 0);
    // The refused call is not counted either, so the counter stands for commands really started.
    EXPECT_EQ(nvkCatalogCmds::executeCount(), 0);
    EXPECT_EQ(nvkCatalogCmds::executeCatalogCommand(L"Rohrkatalog"), 1);
    EXPECT_EQ(nvkCatalogCmds::lastCatalogue(), L"Rohrkatalog");
}
