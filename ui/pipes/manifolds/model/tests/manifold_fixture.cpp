/*
 * Gives each manifold test a folder of its own, with a catalogue list written there and TMPDIR
 * pointing to it, and undoes this afterwards. SetUp starts without a fitting index; a test then
 * adds one through useFittingIndex or puts manifold types in place through useManifoldTypes. Both
 * first call the matching free function, as SetUp and TearDown do, before the data behind it
 * changes. The catalogue list, TMPDIR and the installed types are shared by the whole process, so
 * tests in one process must run one after another.
 */
#include "manifold_fixture.h"

#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include "CLeaf.h"
#include "CNode.h"
#include "nvkCatalogManager.h"
#include "nvkVerteilerBauteile.h"
#include "nvkVerteilerKataloge.h"
#include "DataFolder.h"
#include "PrdFormat.h"

// Builds one leaf per row, keyed by catalogue and article: catalogue A with article 1 gives A_1.
// The caller owns the returned tree.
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
        // The columns are told apart by position alone: five texts, these eight numbers, then the
        // two ports, fifteen values in all.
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

namespace {

// The installation's catalogues without their fitting indexes and manifold types (paths made
// absolute, so the list can live in the test's folder) and, when asked, the catalogue "IDX" whose index file
// the test writes.
void writeCatalogueList(const std::filesystem::path& folder, bool withIndex)
{
    CNode list(L"Kataloge");
    const std::filesystem::path installation = std::filesystem::path(basekit::norvakDataFolder()) / "catalogues";
    CNode installed;
    basekit::PrdError error;
    // When the installation's list cannot be read, the new list simply lacks its catalogues, and
    // the test goes on with IDX alone or with an empty list.
    if (basekit::readPrdFile((installation / "Kataloge.prd").wstring(), L':', installed, error)) {
        for (int i = 0; i < installed.NrOfChildren(); ++i) {
            const CNode* source = installed.GetChildAt(i);
            // The tests put their own manifold types in place: the installation's type catalogue
            // (which loads its parts sets into the drawing when read) stays out.
            const CLeaf* groups = source->FindLeaf(L"GRUPPEN");
            if (groups && groups->GetValue().find(L"MANIFOLD2") != std::wstring::npos) continue;
            CNode* copy = list.AddChild(source->GetName());
            for (int l = 0; l < source->NrOfLeaves(); ++l) {
                const CLeaf* leaf = source->GetLeafAt(l);
                const std::wstring& key = leaf->GetKey();
                if (key == L"AIF") continue;
                const bool path = key == L"ORDNER" || key == L"PRD" || key == L"DATENBANK";
                // Joining with an absolute path yields that path alone, so only relative entries
                // gain the installation folder; the normalising then removes parts such as "..".
                copy->AddLeaf(key, path ? (installation / leaf->GetValue()).lexically_normal().wstring()
                                        : leaf->GetValue());
            }
        }
    }
    // The AIF path is relative and names the file that useFittingIndex writes beside this list, so
    // the two places must agree.
    if (withIndex) {
        CNode* catalogue = list.AddChild(L"IDX");
        catalogue->AddLeaf(L"NAME", L"Index");
        catalogue->AddLeaf(L"MODUL", L"3D_PIPING");
        catalogue->AddLeaf(L"GRUPPEN", L"PRD_3D:SCAN");
        catalogue->AddLeaf(L"ORDNER", L"IDX");
        catalogue->AddLeaf(L"AIF", L"IDX/IDX.aif");
        catalogue->AddLeaf(L"PRD", L"IDX/IDX.prd");
    }
    // A failed assertion leaves only this helper: the manager is not given the new list, but the
    // calling method carries on.
    ASSERT_TRUE(basekit::writePrdFile((folder / "Kataloge.prd").wstring(), list, nullptr));
    nvkCatalogManager::getInstance()->setCatalogListFile((folder / "Kataloge.prd").wstring());
}

}  // namespace

void ManifoldTest::SetUp()
{
    freeVerteilerBauteile();
    freeVerteilerKataloge();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name keep test processes running side by side out of each
    // other's folders. The path must be worked out before TMPDIR is changed below, because
    // temp_directory_path reads that variable.
    m_folder = std::filesystem::temp_directory_path() /
               ("manifold_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    // The installation's catalogues, but no fitting index but the one a test writes.
    writeCatalogueList(m_folder, false);
    // The temporary copy of saved files goes below this test's own folder.
    const char* tmp = std::getenv("TMPDIR");
    // Remembered apart from the text, so TearDown can tell a variable that was unset from one that
    // was set but empty.
    m_hadTmp = tmp != nullptr;
    // The text is copied because the setenv below may invalidate the pointer from getenv.
    if (tmp) m_previousTmp = tmp;
    ::setenv("TMPDIR", m_folder.c_str(), 1);
}

void ManifoldTest::TearDown()
{
    freeVerteilerBauteile();
    freeVerteilerKataloge();
    // The manager still names the list inside m_folder, so it is given another value before that
    // folder is deleted.
    nvkCatalogManager::getInstance()->setCatalogListFile(L"");
    // Without this the next test would place its folder below the one deleted here.
    if (m_hadTmp) ::setenv("TMPDIR", m_previousTmp.c_str(), 1);
    else ::unsetenv("TMPDIR");
    // The overload with an error code does not throw for a file that cannot be removed; the
    // leftover is ignored.
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
}

// Call it after SetUp, which makes m_folder and writes the list without IDX; this writes the index
// first and then replaces that list.
void ManifoldTest::useFittingIndex(const std::vector<IndexRow>& rows)
{
    freeVerteilerBauteile();
    std::filesystem::create_directories(m_folder / "IDX");
    // Owning the tree here frees it even when the assertion below returns early.
    std::unique_ptr<CNode> index(fittingIndexOf(rows));
    ASSERT_TRUE(basekit::writePrdFile((m_folder / "IDX" / "IDX.aif").wstring(), *index, nullptr));
    writeCatalogueList(m_folder, true);
}

// The installed list owns copies, so changing a type after this call has no effect until it is
// called again. No entry may be null, since each is dereferenced unchecked.
void ManifoldTest::useManifoldTypes(std::vector<std::shared_ptr<nvkVerteilerBalkenDaten>> types)
{
    freeVerteilerKataloge();
    nvkVerteilerTypListe list;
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
        copy->frontRearForbidden = type->frontRearForbidden;
        copy->downwardForbidden = type->downwardForbidden;
        // Accessories are held by pointer, so each is cloned into a new object instead of being
        // shared with the test's type.
        for (const auto& accessory : type->accessories)
            copy->accessories.push_back(std::make_unique<CnvkVerteilerZubehoer>(*accessory));
        list.push_back(std::move(copy));
    }
    setVerteilerTypen(std::move(list));
}
// The result is not in use until it is passed to useManifoldTypes, so a test can adjust its fields
// first. Fields not set here keep their defaults.
std::shared_ptr<nvkVerteilerBalkenDaten> ManifoldTest::makeType(const std::wstring& name, int kind)
{
    auto type = std::make_shared<nvkVerteilerBalkenDaten>();
    type->displayName = name;
    type->typeName = name;
    type->selectionLabel = L"DN 50";
    type->kind = kind;
    return type;
}
