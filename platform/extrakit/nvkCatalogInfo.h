// One catalogue of the installation as the catalogue list describes it: its id, display name,
// folder, module id ("3D_PIPING", "FLH"), the filter groups it answers to ("PRD_3D", "SCAN",
// "FLH"), its fitting index file and the key of its material database.
#pragma once

#include <string>
#include <vector>

class nvkCatalogInfo {
public:
    std::wstring getStrID() const { return m_id; }
    std::wstring getStrDisplayName() const { return m_displayName; }
    std::wstring getStrRootPath() const { return m_rootPath; }
    std::wstring getStrModulkennung() const { return m_module; }
    // The fitting index file; empty when the catalogue has none.
    std::wstring getStrAifPathName() const { return m_aifPath; }
    std::wstring getStrPrdFilePathName() const { return m_prdPath; }
    std::wstring getKdxKey() const { return m_kdx; }
    // The folder of the catalogue's material database; empty when it has none.
    std::wstring getDatabasePath() const { return m_databasePath; }
    const std::vector<std::wstring>& groups() const { return m_groups; }
    // The catalogue's content file of a kind ("3DSCREWS"): "<kind>.prd" in its folder; empty
    // when the catalogue has no folder. Whether the file exists is for the reader to find out.
    std::wstring getContentFilePathName(const std::wstring& kind) const
    {
        return m_rootPath.empty() || kind.empty() ? std::wstring() : m_rootPath + L"/" + kind + L".prd";
    }

    std::wstring m_id;
    std::wstring m_displayName;
    std::wstring m_rootPath;
    std::wstring m_module;
    std::wstring m_aifPath;
    std::wstring m_prdPath;
    std::wstring m_kdx;
    std::wstring m_databasePath;
    std::vector<std::wstring> m_groups;
};

// A product of a catalogue: article number, name, text and its picture file (empty when the
// catalogue has no picture of it).
class nvkCatalogProduct {
public:
    std::wstring getArtNr() const { return m_artNr; }
    std::wstring getName() const { return m_name; }
    std::wstring getKtext() const { return m_text; }
    std::wstring getBmpPathName() const { return m_picture; }
    std::wstring getCatalogueId() const { return m_catalogue; }

    std::wstring m_catalogue;
    std::wstring m_artNr;
    std::wstring m_name;
    std::wstring m_text;
    std::wstring m_picture;
};
