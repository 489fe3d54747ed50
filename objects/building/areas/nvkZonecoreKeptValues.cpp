#include "nvkZonecoreKeptValues.h"

const std::vector<KeptValueRow>& nvkZonecoreKeptValues()
{
    static const std::vector<KeptValueRow> rows = {
        // The room label of an area stored before areas kept it themselves: read only when such
        // an area is read, never from a copy, which is written as an area of today.
        {L"nvkDbContourArea", nullptr, KeptStore::kSetting, L"RoomLabel", KeptValueType::kIds, KeptRule::kCarries},
    };
    return rows;
}
