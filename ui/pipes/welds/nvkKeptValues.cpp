#include "nvkKeptValues.h"

const std::vector<KeptValueRow>& nvkTubeplanKeptValues()
{
    static const std::vector<KeptValueRow> rows = {
        // What belongs to a joint (its screws, its welds, what an automatic connection made)
        // belongs to the copy only when it was copied along: a copied flange comes out unbolted.
        {L"nvkDbConnectedObject", nullptr, KeptStore::kPortList, L"SRDATA", KeptValueType::kIds,
         KeptRule::kFollowsCopies},
        {L"nvkDbConnectedObject", nullptr, KeptStore::kPortList, L"WELD_DATA", KeptValueType::kIds,
         KeptRule::kFollowsCopies},
        {L"nvkDbConnectedObject", nullptr, KeptStore::kPortList, L"AUTO_CONNECT", KeptValueType::kIds,
         KeptRule::kFollowsCopies},
        // The catalogue's insertion names of a part are the part's product, the copy's too.
        {L"nvkDbBaseObject", nullptr, KeptStore::kSetting, L"TEC_INSNAME_HZ", KeptValueType::kText, KeptRule::kCarries},
        {L"nvkDbBaseObject", nullptr, KeptStore::kSetting, L"TEC_INSNAME_TW", KeptValueType::kText, KeptRule::kCarries},
        {L"nvkDbBaseObject", nullptr, KeptStore::kSetting, L"TEC_INSNAME_AW", KeptValueType::kText, KeptRule::kCarries},
        {L"nvkDbBaseObject", nullptr, KeptStore::kSetting, L"TEC_INSNAME_GAS", KeptValueType::kText,
         KeptRule::kCarries},
        {L"nvkDbBaseObject", nullptr, KeptStore::kSetting, L"TEC_INSNAME_KN", KeptValueType::kText, KeptRule::kCarries},
        {L"nvkDbNetComponent", nullptr, KeptStore::kSetting, L"TEC_INSNAME", KeptValueType::kText, KeptRule::kCarries},
        // A drawn vessel, heat exchanger or manifold is drawn from its configuration: "Ändern <"
        // on the copy starts from what the copy shows.
        {L"nvkDbNetComponent", nullptr, KeptStore::kSetting, L"BEHAELTER_DATEN", KeptValueType::kText,
         KeptRule::kCarries},
        {L"nvkDbNetComponent", nullptr, KeptStore::kSetting, L"PWT_DATEN", KeptValueType::kText, KeptRule::kCarries},
        {L"nvkDbNetComponent", nullptr, KeptStore::kSetting, L"MANIFOLD_DATA", KeptValueType::kText,
         KeptRule::kCarries},
        // The product a manifold's part is listed and labelled as.
        {L"nvkDbNetComponent", nullptr, KeptStore::kExtendedData, L"NORVAK_PRODUCT", KeptValueType::kText,
         KeptRule::kCarries},
    };
    return rows;
}
