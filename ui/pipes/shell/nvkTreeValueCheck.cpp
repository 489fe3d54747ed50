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
    // An empty value is one not given, which the readers have always taken as 0. Any other text
    // is a number as a whole or refused: "12a" or "3.5" for a count would read as 12 or 3.
    const bool blank = text.find_first_not_of(L" \t") == std::wstring::npos;
    if (!blank && !(rule.whole ? basekit::isIntegerText(text) : basekit::isNumberText(text))) {
        if (refusal)
            *refusal = sformat(nvkTubeplanText(L"\"%s\", Wert %d: \"%s\" ist keine Zahl.").c_str(), where.c_str(),
                               rule.position, text.c_str());
        return false;
    }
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
