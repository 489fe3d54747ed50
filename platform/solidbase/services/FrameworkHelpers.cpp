/*
 * Splits layer names into six parts (storey, plant, trade, plan type, component, medium), builds
 * names and search masks from them, and translates trade and medium between layer code and
 * dictionary key. Splitting and naming are left to the framework manager, and the translation to
 * the record managers for trades and media. The remaining functions register plan types and
 * components with their managers, keep the set of accepted mask letters, and look up fixed display
 * strings.
 */
#include "FrameworkHelpers.h"

#include "nvkGewerkeManager.h"

#include <cwctype>
#include <utility>

#include "AcCmColor.h"
#include "nvkFrameworkManager.h"
#include "nvkKomponentenManager.h"

namespace {

// Shared by the whole process: setLayerMaskParts replaces the letters and CheckLayerMask reads
// them.
std::wstring& layerMaskParts()
{
    static std::wstring letters = L"GATPKM";
    return letters;
}

}  // namespace

bool FrameworkHelpers::DecomposeLayerPart(const std::wstring& layer, int part, std::wstring& value)
{
    // Cleared first, so the caller gets an empty string and no stale value on either failure.
    value.clear();
    if (part < kStorey || part > kMedium) return false;
    std::wstring parts[6];
    if (!nvkFrameworkManager::instance()->deComposeLayername(layer, parts[0], parts[1], parts[2], parts[3], parts[4],
                                                             parts[5]))
        return false;
    // The part number is used directly as index, so the part constants must stay within 0 to 5 and
    // follow the argument order of deComposeLayername.
    value = parts[part];
    return true;
}

bool FrameworkHelpers::DecomposeLayerPartDKey(const std::wstring& layer, int part, std::wstring& key)
{
    return DecomposeLayerPart(layer, part, key);
}

// Goes from the code in the layer name to the record with that code, and returns the record's
// dictionary key. The result is empty for parts other than trade and medium, for a name that does
// not split, and for an empty or unknown code.
std::wstring FrameworkHelpers::DecomposeLayerPartDKey(const std::wstring& layerName, int part)
{
    if (part != kTrade && part != kMedium) return std::wstring();
    std::wstring storey, plant, trade, planType, component, medium;
    if (!nvkFrameworkManager::instance()->deComposeLayername(layerName, storey, plant, trade, planType, component,
                                                             medium))
        return std::wstring();
    const std::wstring& layerCode = part == kTrade ? trade : medium;
    if (layerCode.empty()) return std::wstring();
    // The managers are of different classes; casting one branch to their common base gives the
    // conditional a single type.
    const nvkBaseLayerPartManager* records = part == kTrade
                                                 ? static_cast<const nvkBaseLayerPartManager*>(nvkGewerkeManager::instance())
                                                 : nvkMedienManager::instance();
    const nvkGewerkRecord* record = records->getAtLayerkuerzel(layerCode);
    return record ? record->dictkuerzel() : std::wstring();
}

// The reverse lookup, but with another fallback: an unknown key, or a part other than trade and
// medium, returns the key unchanged and not an empty string.
std::wstring FrameworkHelpers::DKeyToLKey(const std::wstring& key, int part)
{
    if (part != kTrade && part != kMedium) return key;
    const nvkBaseLayerPartManager* records = part == kTrade
                                                 ? static_cast<const nvkBaseLayerPartManager*>(nvkGewerkeManager::instance())
                                                 : nvkMedienManager::instance();
    const nvkGewerkRecord* record = records->getAtDictkuerzel(key);
    return record ? record->layerkuerzel() : key;
}

std::wstring FrameworkHelpers::ComposeLayerMaskFor(const std::wstring& trade, const std::wstring& component,
                                                   const std::wstring& medium)
{
    // Only an empty medium turns into a wildcard. Trade H and component ROHRE without a medium
    // give *_*_H_*_ROHRE_*.
    return L"*_*_" + trade + L"_*_" + component + L"_" + (medium.empty() ? std::wstring(L"*") : medium);
}

// The first four parts come from the framework manager's current settings, so the same arguments
// can give another name after those change.
std::wstring FrameworkHelpers::GetLayerNameFor(const std::wstring& component, const std::wstring& medium)
{
    const nvkFrameworkManager* f = nvkFrameworkManager::instance();
    return f->getLayername(f->currentStorey(), f->currentPlant(), f->currentTrade(), f->currentPlanType(), component,
                           medium.empty() ? L"$OHNE$" : medium);
}

int FrameworkHelpers::CheckLayerMask(const wchar_t* letter)
{
    if (!letter || !*letter) return 0;
    // Only the first character counts, and it is raised to upper case before the search: with the
    // initial letters "k" gives 1 and "X" gives 0. Letters passed to setLayerMaskParts must
    // therefore be upper case to match.
    return layerMaskParts().find(static_cast<wchar_t>(std::towupper(*letter))) != std::wstring::npos ? 1 : 0;
}

void FrameworkHelpers::setLayerMaskParts(const std::wstring& letters)
{
    layerMaskParts() = letters;
}

bool FrameworkHelpers::appendPlanart(const std::wstring& name, const std::wstring& key, const std::wstring&, double,
                                     int, int, int)
{
    // Exactly two digits are accepted, which also keeps std::stoi below from throwing: "07"
    // registers number 7, while "7" and "A1" are refused.
    if (key.size() != 2 || !std::iswdigit(key[0]) || !std::iswdigit(key[1])) return false;
    AcCmColor colour;
    colour.setByLayer();
    nvkFrameworkManager::instance()->addPlanart(nvkPlanartRecord(std::stoi(key), name, colour));
    return true;
}

void FrameworkHelpers::appendKomponente(const std::wstring& name, const std::wstring& key,
                                        const std::wstring& shortName, int colorIndex, int lineWeight)
{
    nvkKomponentenManager::instance()->append(key, name, shortName, colorIndex, lineWeight);
}

std::wstring SolidbaseLayers::GetDisplayString(const std::wstring& key)
{
    // The layer components' names and layer codes as the installation's scheme spells them.
    static const std::pair<const wchar_t*, const wchar_t*> kStrings[] = {
        {L"KOMPONENTE_BTZUBEHOER", L"Bauteilzubehör"}, {L"KOMPONENTE_BTZUBEHOER_LKRZ", L"BTZUB"},
        {L"KOMPONENTE_PIPES", L"Rohrleitungen"},       {L"KOMPONENTE_PIPES_LKRZ", L"ROHRE"},
        {L"KOMPONENTE_ARMATUR", L"Armaturen"},         {L"KOMPONENTE_ARMATUR_LKRZ", L"ARMATUR"},
        {L"KOMPONENTE_GROSSGERAET", L"Großgeräte"},    {L"KOMPONENTE_GROSSGERAET_LKRZ", L"GGERAET"},
        {L"KOMPONENTE_SCHRAUBEN", L"Verschraubungen"}, {L"KOMPONENTE_SCHRAUBEN_LKRZ", L"SCHRAUB"},
    };
    // The match is exact, including case. KOMPONENTE_PIPES gives the name and
    // KOMPONENTE_PIPES_LKRZ the layer code ROHRE.
    for (const auto& entry : kStrings)
        if (key == entry.first) return entry.second;
    // An unknown key comes back as its own text, so the caller cannot tell a miss from the result
    // alone unless it compares with the key.
    return key;
}
