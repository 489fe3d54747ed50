// The catalogue list of the sample installation: filters by group, catalogue infos and the
// products of a fitting index.
#include <gtest/gtest.h>

#include <filesystem>

#include "DataFolder.h"
#include "nvkCatalogManager.h"

namespace {

std::wstring sampleList()
{
    return basekit::norvakDataFolder() + L"/catalogues/Kataloge.prd";
}

TEST(CatalogManager, FiltersTheSampleCataloguesByGroup)
{
    nvkCatalogManager* manager = nvkCatalogManager::getInstance();
    manager->setCatalogListFile(sampleList());
    std::vector<nvkCatalogInfo*> list;
    std::vector<std::wstring> names;
    EXPECT_EQ(manager->getCatalogList(list, &names, L"PRD_3D:SCAN"), 2);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Armaturenwerk Nord", L"Pumpen Süd"}));
    EXPECT_EQ(list[0]->getStrModulkennung(), L"3D_PIPING");
    EXPECT_TRUE(std::filesystem::is_regular_file(list[0]->getStrAifPathName()));
    EXPECT_EQ(manager->getCatalogList(list, nullptr, L"FLH"), 1);
    EXPECT_EQ(list[0]->getKdxKey(), L"NVKFH");
    EXPECT_TRUE(std::filesystem::is_directory(list[0]->getDatabasePath()));
    EXPECT_EQ(manager->getCatalogList(list, nullptr, L""), 5);
    EXPECT_EQ(manager->getCatalogList(list, nullptr, L"EQUINSU"), 1);
    EXPECT_TRUE(std::filesystem::is_directory(list[0]->getStrRootPath() + L"/KDX"));
    EXPECT_EQ(manager->getCatalogList(list, nullptr, L"3DSCREWS"), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(list[0]->getContentFilePathName(L"3DSCREWS")));
}

TEST(CatalogManager, FindsProductsOfTheFittingIndexAndNothingElse)
{
    nvkCatalogManager* manager = nvkCatalogManager::getInstance();
    manager->setCatalogListFile(sampleList());
    nvkCatalogProduct* pump = manager->findProduct(L"PUMPEN_SUED", L"UP-DN50");
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->getName(), L"Umwälzpumpe DN 50");
    EXPECT_EQ(manager->findProduct(L"PUMPEN_SUED", L"UP-DN50"), pump);
    EXPECT_EQ(manager->findProduct(L"PUMPEN_SUED", L"AK-PN16-DN50"), nullptr);
    EXPECT_EQ(manager->findProduct(L"NIRGENDS", L"UP-DN50"), nullptr);
}

TEST(CatalogManager, AListThatCannotBeReadLeavesNoCatalogues)
{
    nvkCatalogManager* manager = nvkCatalogManager::getInstance();
    manager->setCatalogListFile(L"/nonexistent/Kataloge.prd");
    std::vector<nvkCatalogInfo*> list;
    EXPECT_EQ(manager->getCatalogList(list, nullptr, L""), 0);
    EXPECT_FALSE(manager->lastError().empty());
    manager->setCatalogListFile(std::wstring());
}

}  // namespace
