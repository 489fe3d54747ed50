// Prints, for the sample wet screed system (kind A, PE-X 16 x 2 on tacker insulation above a
// room of the same use), the heat output and the largest heating loop at 250 mbar by pipe
// spacing and floor covering. Usage: loopcalc_table [DATA_FOLDER]
#include "CFhkSchichtenAufbau.h"
#include "CFhkSchichtenSystem.h"
#include "Catabase.h"
#include "LoopcalcInterface.h"
#include "nvkFhkKdxSysUtil.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A floor covering reduced to what the heat calculation takes: its resistance, which is thickness
// divided by conductivity.
struct Covering {
    std::wstring name;
    double resistance = 0.0;
};

// Turns the status and out parameter of the lookup into a pointer that is null when the table is
// not found, which lets lookups be nested. The callers pass a null parent for a top-level table.
CMatTable* find(CMatTable* parent, const wchar_t* name)
{
    CMatTable* table = nullptr;
    return matFindTable(&table, parent, name) == kMatOk ? table : nullptr;
}

std::string utf8(const std::wstring& text)
{
    return CString(text).toUtf8();
}

// Pads to a width in characters (printf pads UTF-8 text by bytes).
std::string padded(const std::wstring& text, std::size_t width)
{
    return utf8(text.size() < width ? text + std::wstring(width - text.size(), L' ') : text);
}

// Walks the table with the row cursor that matFirstRow sets and matNextRow moves on; the first
// status other than kMatOk ends the list.
std::vector<Covering> readCoverings()
{
    std::vector<Covering> coverings;
    CMatTable* table = find(nullptr, L"Bodenbelaege");
    unsigned long row = 0;
    for (int rc = matFirstRow(table, row); rc == kMatOk; rc = matNextRow(table, row)) {
        Covering covering;
        double thickness = 0.0, lambda = 1.0;
        matGetText(covering.name, table, row, 0, 0);
        matGetDouble(thickness, table, row, 0, 1);
        matGetDouble(lambda, table, row, 0, 2);
        // For example 0.015 / 0.15 gives 0.1. A conductivity of zero or less counts as no
        // resistance instead of dividing by zero.
        covering.resistance = lambda > 0.0 ? thickness / lambda : 0.0;
        coverings.push_back(covering);
    }
    return coverings;
}

}  // namespace

int main(int argc, char** argv)
{
    // The command line argument wins over the environment variable, and "data" relative to the
    // working directory is the last resort.
    std::filesystem::path data;
    if (argc > 1)
        data = argv[1];
    else if (const char* env = std::getenv("NORVAK_DATA_DIR"))
        data = env;
    else
        data = "data";
    // The folder has to be set before the database is loaded from it; if setting it fails, the
    // load is not tried.
    if (matSetInstallationFolder((data / "catabase").wstring()) != kMatOk || matLoadDatabase(L"NVKFH", 1) != kMatOk) {
        std::fprintf(stderr, "No material database in %s\n", (data / "catabase").string().c_str());
        return 1;
    }

    CMatTable* group = find(find(nullptr, L"FBHSystemGruppen"), L"GRP_NASS");
    CStringArray setNames;
    CArray<unsigned long> setIds;
    if (!nvkFhkKdxSysUtil::getFhkSystemPlattenList(setNames, setIds, 0, group, false, false, false, L"")) {
        std::fprintf(stderr, "No floor system in the sample database\n");
        return 1;
    }
    // The two lists run in parallel: entry 0 supplies the id here and the name in the heading
    // below. The id is turned into a key because the set is looked up by name.
    CMatTable* set = find(find(group, L"Systemsets"), matKeyOfId(setIds[0]).c_str());
    CFhkSchichtenSystem* system = LoopcalcInterface::getFhkSchichtenSystem(kBauteilBoden, set);
    const int choice = 101;  // same use below
    CFhkSchichtenAufbau* aufbau = LoopcalcInterface::getFhkSchichtenAufbau(system, L"PEX16x2", choice);
    if (!aufbau) {
        std::fprintf(stderr, "The system could not be read\n");
        // On this path only the system exists, so it alone is released; the normal end releases
        // both objects.
        LoopcalcInterface::sureDel(system);
        return 1;
    }

    const double supply = 40.0, spread = 5.0, room = 20.0, below = 20.0, surfaceLimit = 29.0;
    std::printf("System: %s, pipe %s\n", utf8(setNames[0].str()).c_str(), aufbau->m_rohr->m_text.toUtf8().c_str());
    std::printf("Supply %.0f degC, spread %.0f K, room %.0f degC, surface limit %.0f degC, 250 mbar per loop\n\n",
                supply, spread, room, surfaceLimit);
    std::printf("%-24s %8s %9s %10s %9s %10s %9s\n", "covering", "spacing", "q W/m2", "surface C", "loop m",
                "area m2", "kg/h");

    for (const Covering& covering : readCoverings()) {
        for (double spacing : {100.0, 150.0, 200.0, 250.0, 300.0}) {
            // The call writes its results into these variables, so they are set afresh for every
            // pair of covering and spacing and no row starts from the one before.
            double loss = 250.0, length = 0.0, area = 0.0, heat = 0.0, mass = 0.0, surface = 0.0;
            int modules = 0;
            LoopcalcInterface::calcMaximaleMasseAufBasisDruckverlust(loss, length, area, modules, heat, mass, surface,
                                                                   aufbau, surfaceLimit, false, covering.resistance,
                                                                   spacing, L"", supply, spread, room, below);
            // Heat output per floor area: 1200 W on 15 m2 prints as 80.0. An area of zero, when no
            // loop came out, prints 0.0 instead of dividing by zero.
            const double flux = area > 0.0 ? heat / area : 0.0;
            std::printf("%s %5.0f mm %9.1f %10.1f %9.1f %10.2f %9.1f\n", padded(covering.name, 24).c_str(), spacing, flux,
                        surface, length, area, mass);
        }
    }

    // The layers were built from the system, so they are released first, and the database is
    // unloaded last.
    LoopcalcInterface::sureDel(aufbau);
    LoopcalcInterface::sureDel(system);
    matUnloadAll();
    return 0;
}
