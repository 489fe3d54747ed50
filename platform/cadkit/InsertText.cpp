/*
 * Turns one string into a column of text entities: it is cut into lines first, then each line is
 * placed in the user's coordinate system, transformed to world coordinates and added to the
 * drawing.
 */
#include "InsertText.h"

#include <vector>

#include "AcDbDatabase.h"
#include "AcDbText.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "AcEditor.h"
#include "SystemVariables.h"
#include "nvkDrawingUtil.h"
#include "nvkLayerUtil.h"

namespace {

std::vector<std::wstring> lines(const std::wstring& text)
{
    std::vector<std::wstring> result;
    std::wstring current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n') {
            result.push_back(current);
            current.clear();
        } else if (text[i] == L'|' && i + 1 < text.size() && text[i + 1] == L'|') {
            // A single bar stays ordinary text; only a pair splits, and the extra step of i skips
            // its second bar.
            result.push_back(current);
            current.clear();
            ++i;
        } else if (text[i] != L'\r') {
            current += text[i];
        }
    }
    // Empty text still yields one empty line. Trailing blank lines go, inner ones keep their slot:
    // "A\n\nB\n" gives A, blank, B.
    if (!current.empty() || result.empty()) result.push_back(current);
    while (result.size() > 1 && result.back().empty()) result.pop_back();
    return result;
}

}  // namespace

int InsertText(const std::wstring& text, const std::wstring& layer, int, int)
{
    ads_point picked = {0, 0, 0};
    if (acedGetPoint(nullptr, L"\nText-Position: ", picked) != RTNORM) return 0;
    AcGeMatrix3d ucs;
    acedGetCurrentUCS(ucs);
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    ucs.getCoordSystem(origin, x, y, z);
    // Stays in force unless TEXTSIZE reads as a positive real.
    double height = 2.5;
    resbuf size{};
    if (acedGetVar(L"TEXTSIZE", &size) == RTNORM && size.restype == RTREAL && size.resval.rreal > 0.0)
        height = size.resval.rreal;
    int made = 0;
    const std::vector<std::wstring> all = lines(text);
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Offset before the transform, so lines descend along the UCS Y axis; at height 2.5 the
        // third sits 7.5 below the pick.
        AcGePoint3d position(picked[0], picked[1] - static_cast<double>(i) * 1.5 * height, picked[2]);
        position.transformBy(ucs);
        auto* label = new AcDbText(position, all[i].c_str());
        label->setHeight(height);
        label->setNormal(z.normal());
        if (!layer.empty()) label->setLayer(nvkLayerUtil::getLayerId(layer.c_str(), 7));
        if (!ObjektEinfuegen(label).isNull()) ++made;
    }
    return made;
}
