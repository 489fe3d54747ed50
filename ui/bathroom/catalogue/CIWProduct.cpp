#include "CIWProduct.h"

#include <cwchar>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "AcDbDatabase.h"
#include "CLeaf.h"
#include "CatalogueFiles.h"
#include "CNode.h"
#include "NORVAKVARS.h"
#include "TextCodec.h"
#include "TreeItems.h"
#include "WashplanModule.h"
#include "HostLog.h"

// The framework's classes carry no run-time class of their own here: the chain ends at this
// class.
CCmdTarget* CIWProduct::CreateObject()
{
    return new CIWProduct;
}

// Not entered in the process-wide list of classes by name: nothing looks it up by name, and an
// entry made when the library is mapped would outlive its unload. The catalogue gets the class
// itself among the module's registrations (WashplanRegistrations.cpp), which leave at unload.
const CRuntimeClass CIWProduct::runtimeClass_CIWProduct = {"CIWProduct", &CIWProduct::CreateObject, nullptr};

namespace {

// The extra-data tables of the module: which folders were tried (0 not read, 1 read), the
// trees read (kept while the module is loaded, the index points into them) and the index of
// their PRODUKT nodes by article key.
struct ExtDataTables {
    std::map<std::wstring, int> loaded;
    std::vector<std::unique_ptr<CNode>> trees;
    std::unordered_map<std::wstring, CNode*> index;
    int filesTried = 0;
};

ExtDataTables& extData()
{
    static ExtDataTables tables;
    return tables;
}

constexpr int kShareDenyWrite = 0x20;

double number(const std::wstring& text)
{
    return std::wcstod(text.c_str(), nullptr);
}

std::vector<std::wstring> values(CLeaf* leaf)
{
    std::vector<std::wstring> list;
    const int count = leaf->NrOfValues(L':');
    for (int i = 1; i <= count; ++i) list.push_back(leaf->GetStrLeafValue(i, L':'));
    return list;
}

std::wstring valueAt(const std::vector<std::wstring>& list, std::size_t index)
{
    return index < list.size() ? list[index] : std::wstring();
}

int mountingKindOf(const std::wstring& keyword)
{
    static const std::pair<const wchar_t*, int> kinds[] = {{L"INBODEN", INBODEN}, {L"AUFBODEN", AUFBODEN},
                                                           {L"INWAND", INWAND},   {L"ANWAND", ANWAND},
                                                           {L"UNTERDECKE", UNTERDECKE}, {L"INDECKE", INDECKE}};
    for (const auto& kind : kinds)
        if (keyword == kind.first) return kind.second;
    return AUFBODEN;
}

void readFlags(CLeaf* leaf, int& flags)
{
    const std::vector<std::wstring> list = values(leaf);
    std::size_t i = 0;
    std::wstring keyword = valueAt(list, i++);
    while (!keyword.empty()) {
        int bit = 0;
        if (keyword == L"ANG_USER") bit = PF_ANG_USER;
        else if (keyword == L"BARRIEREFREI") bit = PF_BARRIEREFREI;
        else if (keyword == L"INVISIBLE") bit = PF_INVISIBLE;
        if (bit) {
            // Compared as read: cut to an int, 2^32 would read as 0 ("off").
            const bool on = std::wcstol(valueAt(list, i++).c_str(), nullptr, 10) != 0;
            flags = on ? (flags | bit) : (flags & ~bit);
        }
        keyword = valueAt(list, i++);
    }
}

}  // namespace

std::wstring leftOfBar(const std::wstring& text)
{
    const std::size_t bar = text.find(L'|');
    return bar == std::wstring::npos ? text : text.substr(0, bar);
}

void indexExtDataProducts(CNode* node)
{
    if (!node) return;
    ExtDataTables& tables = extData();
    // Groups nest freely; an explicit stack keeps a deep file from exhausting the call stack.
    std::vector<CNode*> pending{node};
    while (!pending.empty()) {
        CNode* current = pending.back();
        pending.pop_back();
        std::vector<CNode*> groups;
        for (int i = 0; i < current->NrOfChildren(); ++i) {
            CNode* child = current->GetChildAt(i);
            if (child->GetName() == L"PRODUKT") {
                CLeaf* key = child->FindLeaf(L"ARTNR");
                if (!key) key = child->FindLeaf(L"BLOCKNAME");
                if (key) tables.index[key->GetValue()] = child;
            } else if (child->GetName() == L"GRUPPE") {
                groups.push_back(child);
            }
        }
        // The groups in file order, so a later group's entry replaces an earlier one's.
        for (auto it = groups.rbegin(); it != groups.rend(); ++it) pending.push_back(*it);
    }
}

namespace iwproduct {
int extDataFilesTried() { return extData().filesTried; }
int extDataFoldersKnown() { return static_cast<int>(extData().loaded.size()); }
void resetExtData()
{
    ExtDataTables& tables = extData();
    tables.index.clear();
    tables.trees.clear();
    tables.loaded.clear();
    tables.filesTried = 0;
}
}  // namespace iwproduct

int CIWProduct::setFromNode(CNode* node, const std::wstring& folder)
{
    if (!nvkCatalogProduct::setFromNode(node, folder)) return 0;
    if (getArtNr().empty()) setArtNr(getBlockname());

    ExtDataTables& tables = extData();
    auto entry = tables.loaded.find(folder);
    if (entry == tables.loaded.end()) {
        entry = tables.loaded.emplace(folder, 0).first;
        ++tables.filesTried;
        // Most folders have no extra-data file: that is no fault and is not reported.
        const std::string file = existingCatalogueFile(folder + L"Kdx\\ExtData.prdx");
        CNode* tree = file.empty() ? nullptr : TreeItems::ReadFromFile(basekit::fromUtf8Lenient(file), 1);
        if (tree) {
            tables.trees.emplace_back(tree);
            entry->second = 1;
            if (tables.index.empty()) tables.index.reserve(311);
            indexExtDataProducts(tree);
        }
    }
    CNode* data = node;
    if (entry->second == 1) {
        auto found = tables.index.find(getArtNr());
        if (found != tables.index.end() && found->second) data = found->second;
    }

    if (CLeaf* leaf = data->FindLeaf(L"FLAGS")) readFlags(leaf, flags);
    if (CLeaf* leaf = data->FindLeaf(L"MONTAGE")) {
        const std::vector<std::wstring> list = values(leaf);
        const std::wstring height = valueAt(list, 0);
        mountingHeight = height == L"RH" ? -1.0 : number(height);
        fromFinishedFloor = valueAt(list, 1) == L"OKRFB" ? 0 : 1;
        mountingKind = mountingKindOf(valueAt(list, 2));
    }
    if (CLeaf* leaf = data->FindLeaf(L"IW_GEOMETRIE")) {
        double* members[7] = {&geometry1, &geometry2, &geometry3, &geometry4, &geometry5, &geometry6, &geometry7};
        const std::vector<std::wstring> list = values(leaf);
        for (std::size_t i = 0; i < list.size() && i < 7; ++i) *members[i] = number(list[i]);
    }
    if (CLeaf* leaf = data->FindLeaf(L"GEWICHT")) weight = number(leaf->GetStrLeafValue(1, L':'));
    if (CNode* text = data->FindChild(L"DWGTEXT")) {
        std::wstring lines;
        for (int i = 0; i < text->NrOfLeaves(); ++i) lines += text->GetLeafAt(i)->GetValue() + L"\n";
        // The value separator cannot stand in a catalogue value; the catalogue writes it as '®'.
        for (wchar_t& c : lines)
            if (c == L'\u00AE') c = L':';
        setDwgText(lines);
    }
    return 1;
}

int CIWProduct::setFromFile(const std::wstring& path)
{
    if (!nvkCatalogProduct::setFromFile(path)) return 0;
    filePath = path;
    mountingHeight = -1.0;
    return 1;
}

int CIWProduct::readBlockMountingData()
{
    auto side = std::make_unique<AcDbDatabase>(false, true);
    if (filePath.empty() || side->readDwgFile(filePath.c_str(), kShareDenyWrite) != Acad::eOk) {
        const std::wstring format =
            washplanText(L"\nDatei '%s' kann nicht gelesen werden. Wahrscheinlich ist Sie gerade geöffnet.");
        acutPrintError(format.c_str(), filePath.c_str());
        return 0;
    }
    {
        NORVAKVARS vars(side.get());
        int storedFlags = 0;
        if (vars.get(L"BAUTEIL_FLAGS", storedFlags, VST_DECLARED)) flags = storedFlags;
        double height = 0.0;
        if (vars.get(L"BAUTEIL_MONTAGE_HOEHE", height, VST_DECLARED)) mountingHeight = height;
        int finished = 0;
        if (vars.get(L"BAUTEIL_MONTAGE_VONFFB", finished, VST_DECLARED)) fromFinishedFloor = finished;
    }
    mountingKind = ANWAND;
    flags |= PF_BLOCK_DATA_READ;
    NORVAKVARS::forgetDrawing(side.get());
    return 1;
}

std::wstring CIWProduct::getBmpPathName() const
{
    return bmpPathNameFor(leftOfBar(getArtNr()));
}

std::wstring CIWProduct::getKtext() const
{
    return ktextFor(leftOfBar(getArtNr()));
}

std::wstring CIWProduct::getLtext() const
{
    return ltextFor(leftOfBar(getArtNr()));
}

double CIWProduct::geometryValue(int n) const
{
    switch (n) {
    case 1: return geometry1;
    case 2: return geometry2;
    case 3: return geometry3;
    case 4: return geometry4;
    case 5: return geometry5;
    case 6: return geometry6;
    case 7: return geometry7;
    default: return 0.0;
    }
}
