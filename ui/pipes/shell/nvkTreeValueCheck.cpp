#include "nvkTreeValueCheck.h"

#include <cmath>

#include "CLeaf.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace {

// Values written with six or ten decimals may lie a rounding step beyond the bound they were
// typed at (2π with ten decimals).
constexpr double kRoundingSlack = 1e-9;

}  // namespace

bool nvkTreeValueWithin(const CLeaf& leaf, const std::wstring& where, const nvkTreeValueRule& rule,
                        std::wstring* refusal)
{
    if (rule.position < 1 || rule.position > leaf.NrOfValues(L':')) return true;
    const std::wstring text = leaf.GetStrLeafValue(rule.position, L':');
    const double value = rule.whole ? basekit::parseInt(text) : basekit::parseDouble(text);
    if (std::isfinite(value) && value >= rule.lowest - kRoundingSlack && value <= rule.highest + kRoundingSlack)
        return true;
    if (refusal) {
        *refusal = sformat(nvkTubeplanText(L"\"%s\", Wert %d: \"%s\" liegt nicht zwischen %g und %g.").c_str(),
                           where.c_str(), rule.position, text.c_str(), rule.lowest, rule.highest);
    }
    return false;
}

bool nvkTreeValuesWithin(const CLeaf* leaf, const std::wstring& where, std::initializer_list<nvkTreeValueRule> rules,
                         std::wstring* refusal)
{
    if (!leaf) return true;
    for (const nvkTreeValueRule& rule : rules)
        if (!nvkTreeValueWithin(*leaf, where, rule, refusal)) return false;
    return true;
}
