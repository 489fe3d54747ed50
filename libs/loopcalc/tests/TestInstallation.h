// Test helpers: the sample installation, small installations written by a test, and
// build-ups assembled by hand for the formula checks.
#pragma once

#include "CFhkRohr.h"
#include "CFhkSchichtenAufbau.h"
#include "Catabase.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace loopcalc_test {

inline void useSampleInstallation()
{
    matSetInstallationFolder((std::filesystem::path(NORVAK_SOURCE_DIR) / "data/catabase").wstring());
    matLoadDatabase(L"NVKFH", 1);
}

// An installation with one database "TEST" made of the shared schema and the given SQL.
class TempInstallation {
public:
    TempInstallation(const std::string& name, const std::string& sql, const std::string& key = "TEST")
        : m_folder(std::filesystem::temp_directory_path() / ("loopcalc_" + name + "_" + std::to_string(::getpid())))
    {
        namespace fs = std::filesystem;
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "db");
        fs::copy_file(fs::path(NORVAK_SOURCE_DIR) / "data/catabase/schema.sql", m_folder / "schema.sql");
        std::ofstream(m_folder / "registry.csv") << key << ";db;Testdatenbank\n";
        std::ofstream(m_folder / "db" / "10_test.sql") << sql;
        matSetInstallationFolder(m_folder.wstring());
        std::wstring wideKey(key.begin(), key.end());
        matLoadDatabase(wideKey.c_str(), 1);
    }
    ~TempInstallation()
    {
        matUnloadAll();
        std::filesystem::remove_all(m_folder);
    }
    const std::filesystem::path& folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
};

inline CMatTable* table(std::initializer_list<const wchar_t*> path)
{
    CMatTable* current = nullptr;
    for (const wchar_t* name : path) {
        CMatTable* next = nullptr;
        if (matFindTable(&next, current, name) != kMatOk)
            return nullptr;
        current = next;
    }
    return current;
}

// A build-up of kind A (or another kind) with one plain pipe of outer diameter D (m),
// wall 2 mm and lambda 0.35, so that B = B_0 = 6.7 in the type A formula.
struct HandBuildUp {
    CFhkRohr rohr;
    CFhkSchichtenAufbau aufbau;
    HandBuildUp(double su, double lambdaE, double diameter, int kind = 1)
    {
        rohr.m_aussen = diameter * 1000.0;
        rohr.m_innen = rohr.m_aussen - 4.0;
        rohr.m_lambdaRohr = 0.35;
        aufbau.m_rohr = &rohr;
        aufbau.m_systemArt = kind;
        aufbau.m_su = su;
        aufbau.m_lambdaE = lambdaE;
        aufbau.m_ro = su / lambdaE;
        aufbau.m_c3 = 1.0;
        aufbau.m_c4 = 1.0;
    }
};

}  // namespace loopcalc_test
