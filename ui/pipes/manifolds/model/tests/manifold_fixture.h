// Shared set-up of the manifold tests: empty seams and catalogues around every test, a fitting
// index file of a test catalogue, manifold types put in place, and a private scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "nvkVerteilerBalkenDaten.h"

class CNode;

// One leaf of a fitting index: the fifteen values in index order.
struct IndexRow {
    std::wstring category, catalogue, maker, article, text;
    double minPn, pn, dn, length, offset1, offset2, width, depth;
    std::wstring port1, port2;
};

// A fitting index tree (root "1") of the rows.
CNode* fittingIndexOf(const std::vector<IndexRow>& rows);

class ManifoldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The fitting index the installed-part list is loaded from (list emptied first): the index
    // file of the one catalogue of this test's catalogue list.
    void useFittingIndex(const std::vector<IndexRow>& rows);
    // The manifold types in place of the catalogues' (copies of the records).
    void useManifoldTypes(std::vector<std::shared_ptr<nvkVerteilerBalkenDaten>> types);
    // A type record of that kind with the usual names.
    static std::shared_ptr<nvkVerteilerBalkenDaten> makeType(const std::wstring& name, int kind);

    std::filesystem::path scratch(const std::string& name) const { return m_folder / name; }

    std::filesystem::path m_folder;
    std::string m_previousTmp;
    bool m_hadTmp = false;
};
