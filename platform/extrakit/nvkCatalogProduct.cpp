/*
 * Fills a catalogue product either from a node of a product file or from the path of a single
 * drawing, then answers texts, pictures, drawing paths and raw values from what was stored. Texts
 * and pictures are asked for per article: the article table of the product's root is tried first
 * and the product's own value is the fallback. A product filled from a path answers that path as
 * its 3D drawing, while one filled from a node builds it from its folder.
 */
#include "nvkCatalogInfo.h"

#include <cwchar>
#include <filesystem>

#include "CLeaf.h"
#include "CNode.h"
#include "TextCodec.h"

namespace {

// A missing leaf and an empty one both give an empty string, so callers cannot tell them apart.
std::wstring leafValue(CNode* node, const wchar_t* key)
{
    CLeaf* leaf = node->FindLeaf(key);
    std::wstring value;
    if (leaf) leaf->GetOnlyValue(value);
    return value;
}

std::wstring fileTitle(const std::wstring& path)
{
    // Scanned folders give Windows and host paths alike; the title is after the last of both.
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    // Only the last extension goes: "a/Klappe.v2.dwg" gives "Klappe.v2". A name that merely starts
    // with a dot is kept whole.
    const std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos && dot > 0) name.erase(dot);
    return name;
}

}  // namespace

int nvkCatalogProduct::setFromNode(CNode* node, const std::wstring& folder)
{
    if (!node) return 0;
    const std::wstring artNr = leafValue(node, L"ARTNR");
    const std::wstring block = leafValue(node, L"BLOCKNAME");
    // Refused before any member changes, so a product filled earlier keeps its data.
    if (artNr.empty() && block.empty()) return 0;
    m_values.clear();
    for (int i = 0; i < node->NrOfLeaves(); ++i) {
        CLeaf* leaf = node->GetLeafAt(i);
        m_values.emplace_back(leaf->GetKey(), leaf->GetValue());
    }
    m_folder = folder;
    m_artNr = artNr;
    m_drawing = block;
    m_text = leafValue(node, L"KTEXT");
    m_longText = leafValue(node, L"LTEXT");
    m_name = leafValue(node, L"NAME");
    // The name falls back to the short text, then the article number, then the drawing.
    if (m_name.empty()) m_name = m_text.empty() ? (artNr.empty() ? block : artNr) : m_text;
    const std::wstring maker = leafValue(node, L"HERSTELLER");
    // An empty leaf leaves the maker set before in place; key and picture below follow the same
    // rule.
    if (!maker.empty()) m_maker = maker;
    const std::wstring kdx = leafValue(node, L"KDX");
    if (!kdx.empty()) m_kdx = kdx;
    const std::wstring picture = leafValue(node, L"BMP");
    if (!picture.empty()) m_picture = folder + picture;
    return 1;
}

int nvkCatalogProduct::setFromFile(const std::wstring& path)
{
    if (path.empty()) return 0;
    m_file = path;
    m_artNr = fileTitle(path);
    m_name = m_artNr;
    m_drawing = m_artNr;
    m_values.clear();
    std::wstring picture = path;
    const std::size_t dot = picture.rfind(L'.');
    const std::size_t slash = picture.find_last_of(L"\\/");
    // A dot inside a folder name is no extension: "a.b/Klappe" becomes "a.b/Klappe.bmp".
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) picture.erase(dot);
    picture += L".bmp";
    m_picture = fileExists(picture) ? picture : std::wstring();
    return 1;
}

std::wstring nvkCatalogProduct::ktextFor(const std::wstring& article) const
{
    if (m_root)
        if (const nvkCatalogArticleTexts* texts = m_root->articleTexts(article)) return texts->shortText;
    return m_text;
}

std::wstring nvkCatalogProduct::ltextFor(const std::wstring& article) const
{
    if (m_root)
        if (const nvkCatalogArticleTexts* texts = m_root->articleTexts(article)) return texts->longText;
    return m_longText;
}

std::wstring nvkCatalogProduct::bmpPathNameFor(const std::wstring& article) const
{
    // Unlike the texts, an empty table entry does not count here and the product's own picture is
    // used.
    if (m_root)
        if (const nvkCatalogArticleTexts* texts = m_root->articleTexts(article))
            if (!texts->picture.empty()) return texts->picture;
    return m_picture;
}

std::wstring nvkCatalogProduct::get3dDwgPathName() const
{
    if (!m_file.empty()) return m_file;
    return viewPath(L"3D");
}

std::wstring nvkCatalogProduct::viewPath(const wchar_t* view) const
{
    if (m_folder.empty()) return std::wstring();
    // Nothing is put between folder and view, so the folder has to end with a separator.
    return m_folder + view + L"\\" + getDwgBaseName(true);
}

bool nvkCatalogProduct::fileExists(const std::wstring& path)
{
    if (path.empty()) return false;
    std::error_code ec;
    // With the error code a path that cannot be examined answers false instead of throwing.
    return std::filesystem::is_regular_file(std::filesystem::path(basekit::hostPath(path)), ec);
}

bool nvkCatalogProduct::hasValue(const std::wstring& key) const
{
    for (const auto& value : m_values)
        if (value.first == key) return true;
    return false;
}

std::wstring nvkCatalogProduct::getRawValue(const std::wstring& key) const
{
    for (const auto& value : m_values)
        if (value.first == key) return value.second;
    return std::wstring();
}

std::wstring nvkCatalogProduct::getValue(const std::wstring& key, int n) const
{
    for (const auto& value : m_values)
        if (value.first == key) return CLeaf(key, value.second).GetStrLeafValue(n, L':');
    return std::wstring();
}

double nvkCatalogProduct::getDoubleValue(const std::wstring& key, int n, double fallback) const
{
    const std::wstring text = getValue(key, n);
    // The fallback stands for empty text only; text that does not begin with a number gives 0.
    if (text.empty()) return fallback;
    return std::wcstod(text.c_str(), nullptr);
}

const nvkCatalogArticleTexts* nvkCatalogRoot::articleTexts(const std::wstring& article) const
{
    auto found = m_articles.find(article);
    return found == m_articles.end() ? nullptr : &found->second;
}
