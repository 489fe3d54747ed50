// Small fixtures shared by the drawing-database tests: a custom entity class that can be
// registered and unregistered like a module's class, and temporary folders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "AcDbEntity.h"

class TestPart : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(TestPart);
    static constexpr Adesk::Int32 kVersion = 2;

    double length = 0.0;
    std::wstring label;
    AcDbObjectId partner;
    // Tests raise this to write records a newer reader would write.
    static Adesk::Int32 versionToWrite;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
};

// Registers / unregisters TestPart the way a module's init and unload messages would.
void registerTestPart();
void unregisterTestPart();

std::filesystem::path makeTempFolder(const std::string& name);

// Whole-file reads and writes, for tests that damage drawing files.
std::vector<char> readAll(const std::filesystem::path& path);
void writeAll(const std::filesystem::path& path, const std::vector<char>& bytes);

// The entities of a drawing's model space, in order.
class AcDbDatabase;
std::vector<AcDbObjectId> modelSpaceEntities(AcDbDatabase& db);
// The entities a block lists, erased ones too when asked (the block itself may be erased).
std::vector<AcDbObjectId> blockEntities(AcDbObjectId blockId, bool withErased);
