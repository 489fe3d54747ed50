#include "nvkPortsmithKeptValues.h"

const std::vector<KeptValueRow>& nvkPortsmithKeptValues()
{
    static const std::vector<KeptValueRow> rows = {
        // A connection marker's special connection is what the marker stands for.
        {L"AcDbAnschluss", nullptr, KeptStore::kExtendedData, L"NORVAK_SPEZIALANSCHLUSS" /* kSpecialConnectionApp */,
         KeptValueType::kText, KeptRule::kCarries},
    };
    return rows;
}
