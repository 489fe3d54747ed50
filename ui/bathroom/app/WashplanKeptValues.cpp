#include "WashplanKeptValues.h"

const std::vector<KeptValueRow>& washplanKeptObjectValues()
{
    // A wall's body is its polyface mesh carrying the wall data.
    const wchar_t* const body = L"AcDbPolyFaceMesh";
    const wchar_t* const wall = L"NORVAK_Iwand";
    static const std::vector<KeptValueRow> rows = {
        // A copy without the pre-assembly setting would be read with the setting's default.
        {body, wall, KeptStore::kSetting, L"IW_VORFERTIGUNG", KeptValueType::kNumber, KeptRule::kCarries},
        // The copy is a wall of its own: it gets the next free number.
        {body, wall, KeptStore::kSetting, L"IW_ID", KeptValueType::kNumber, KeptRule::kOwnValue},
        // The wall's form and openings.
        {body, wall, KeptStore::kExtendedData, L"NORVAK_Iwand", KeptValueType::kText, KeptRule::kCarries},
        // A module's barrier-free mark and pin value choose its frame's parts.
        {L"AcDbBlockReference", nullptr, KeptStore::kSetting, L"BARRIEREFREI", KeptValueType::kNumber,
         KeptRule::kCarries},
        {L"AcDbBlockReference", nullptr, KeptStore::kSetting, L"GT_PIN", KeptValueType::kNumber, KeptRule::kCarries},
        // A fitting's wall: the copy of the wall when it was copied along, else the same wall.
        {L"AcDbBlockReference", nullptr, KeptStore::kExtendedData, L"NORVAK_IwEinricht", KeptValueType::kIds,
         KeptRule::kTranslates},
        // The catalogue product, and a profile's item number (the number of its length).
        {L"AcDbBlockReference", nullptr, KeptStore::kExtendedData, L"NORVAK_PRODUCT", KeptValueType::kText,
         KeptRule::kCarries},
        {L"AcDbBlockReference", nullptr, KeptStore::kExtendedData, L"NORVAK_POSNR", KeptValueType::kText,
         KeptRule::kCarries},
        // A profile's item-number label is the copy's only when it was copied along.
        {L"AcDbBlockReference", nullptr, KeptStore::kExtendedData, L"NORVAK_POSKREIS", KeptValueType::kIds,
         KeptRule::kFollowsCopies},
        // What an assembly viewport shows belongs to the plan that made it; a copied viewport is
        // the planner's own.
        {L"AcDbViewport", nullptr, KeptStore::kSetting, L"VIEWPORT_IW_PROPS", KeptValueType::kText, KeptRule::kDrops},
        // What BP_DimWall drew is replaced by its next run; a copy of it is the planner's own.
        {L"AcDbAlignedDimension", nullptr, KeptStore::kSetting, L"IW_BEMASSUNG_ANSICHT", KeptValueType::kText,
         KeptRule::kDrops},
        {L"nvkDbLabel", nullptr, KeptStore::kSetting, L"IW_BEMASSUNG_ANSICHT", KeptValueType::kText, KeptRule::kDrops},
    };
    return rows;
}
