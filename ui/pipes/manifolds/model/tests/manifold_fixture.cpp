#include "manifold_fixture.h"

#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include "CLeaf.h"
#include "CNode.h"
#include "nvkCatalogManager.h"
#include "nvkVerteilerBauteile.h"
#include "nvkVerteilerKataloge.h"
#include "nvkVerteilerSeams.h"

CNode* fittingIndexOf(const std::vector<IndexRow>& rows)
{
    auto* root = new CNode(L"1");
    for (const IndexRow& row : rows) {
        auto* leaf = new CLeaf(row.catalogue + L"_" + row.article);
        leaf->SetFirstValue(row.category, L':');
        leaf->SetNextValue(row.catalogue);
        leaf->SetNextValue(row.maker);
        leaf->SetNextValue(row.article);
        leaf->SetNextValue(row.text);
        for (double value :
             {row.minPn, row.pn, row.dn, row.length, row.offset1, row.offset2, row.width, row.depth})
            leaf->SetNextValue(value, L"%f");
        leaf->SetNextValue(row.port1);
        leaf->SetNextValue(row.port2);
        leaf->ExitSetValues();
        root->AddLeaf(leaf);
    }
    return root;
}

void ManifoldTest::SetUp()
{
    nvkVerteilerSeams() = nvkVerteilerSeamTable();
    freeVerteilerBauteile();
    freeVerteilerKataloge();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = std::filesystem::temp_directory_path() /
               ("manifold_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    // The temporary copy of saved files goes below this test's own folder.
    const char* tmp = std::getenv("TMPDIR");
    m_hadTmp = tmp != nullptr;
    if (tmp) m_previousTmp = tmp;
    ::setenv("TMPDIR", m_folder.c_str(), 1);
}

void ManifoldTest::TearDown()
{
    nvkVerteilerSeams() = nvkVerteilerSeamTable();
    freeVerteilerBauteile();
    freeVerteilerKataloge();
    nvkCatalogManager::getInstance()->setCatalogListFile(L"");
    if (m_hadTmp) ::setenv("TMPDIR", m_previousTmp.c_str(), 1);
    else ::unsetenv("TMPDIR");
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
}

void ManifoldTest::useFittingIndex(const std::vector<IndexRow>& rows)
{
    freeVerteilerBauteile();
    nvkVerteilerSeams().loadFittingIndexes = [rows](int) { return fittingIndexOf(rows); };
}

void ManifoldTest::useManifoldTypes(std::vector<std::shared_ptr<nvkVerteilerBalkenDaten>> types)
{
    freeVerteilerKataloge();
    const std::filesystem::path list = m_folder / "Kataloge.prd";
    std::ofstream(list) << "[Kataloge]\n  [VERTEILER_TEST]\n    NAME=Verteiler Test\n    MODUL=3D_PIPING\n"
                           "    GRUPPEN=MANIFOLD2\n    ORDNER=.\n  [/VERTEILER_TEST]\n[/Kataloge]\n";
    nvkCatalogManager::getInstance()->setCatalogListFile(list.wstring());
    nvkVerteilerSeams().readVerteilerTypes = [types](const std::wstring& path,
                                                     std::vector<std::unique_ptr<nvkVerteilerBalkenDaten>>& out) {
        if (path.find(L"MANIFOLD2") == std::wstring::npos) return 0;
        for (const auto& type : types) {
            auto copy = std::make_unique<nvkVerteilerBalkenDaten>();
            copy->displayName = type->displayName;
            copy->typeName = type->typeName;
            copy->selectionLabel = type->selectionLabel;
            copy->description = type->description;
            copy->constructionWord = type->constructionWord;
            copy->fixedPitch = type->fixedPitch;
            copy->largestNozzle = type->largestNozzle;
            copy->startDistance = type->startDistance;
            copy->endDistance = type->endDistance;
            copy->nozzlePitch = type->nozzlePitch;
            copy->endPitch = type->endPitch;
            copy->kind = type->kind;
            copy->width = type->width;
            copy->height = type->height;
            copy->partsSet = type->partsSet;
            copy->nominalSize = type->nominalSize;
            copy->amplitudes = type->amplitudes;
            for (const auto& accessory : type->accessories)
                copy->accessories.push_back(std::make_unique<CnvkVerteilerZubehoer>(*accessory));
            out.push_back(std::move(copy));
        }
        return 1;
    };
}

std::shared_ptr<nvkVerteilerBalkenDaten> ManifoldTest::makeType(const std::wstring& name, int kind)
{
    auto type = std::make_shared<nvkVerteilerBalkenDaten>();
    type->displayName = name;
    type->typeName = name;
    type->selectionLabel = L"DN 50";
    type->kind = kind;
    return type;
}
