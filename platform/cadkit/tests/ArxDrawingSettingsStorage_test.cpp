#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "ArxDrawingSettingsStorage.h"

namespace {

TEST(ArxDrawingSettingsStorage, TextsTravelWithTheDrawingAndUnchangedTextsWriteNothing)
{
    auto path = std::filesystem::temp_directory_path() / ("norvak-settings-" + std::to_string(::getpid()) + ".dwg");
    ArxDrawingSettingsStorage storage;
    {
        AcDbDatabase db;
        std::wstring text;
        EXPECT_FALSE(storage.load(&db, L"NVK_PRODUCT_DICT", text));
        ASSERT_TRUE(storage.save(&db, L"NVK_PRODUCT_DICT", L"[vars]\nIW_MAX=3000\n"));
        ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
    }
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
    std::wstring text;
    ASSERT_TRUE(storage.load(&db, L"nvk_product_dict", text));
    EXPECT_EQ(text, L"[vars]\nIW_MAX=3000\n");

    std::size_t objects = db.numberOfObjects();
    EXPECT_TRUE(storage.save(&db, L"NVK_PRODUCT_DICT", text));
    EXPECT_EQ(db.numberOfObjects(), objects);
    EXPECT_TRUE(storage.save(&db, L"NVK_PRODUCT_DICT", L"changed"));
    ASSERT_TRUE(storage.load(&db, L"NVK_PRODUCT_DICT", text));
    EXPECT_EQ(text, L"changed");
    EXPECT_FALSE(storage.load(nullptr, L"NVK_PRODUCT_DICT", text));
    std::filesystem::remove(path);
}

}  // namespace
