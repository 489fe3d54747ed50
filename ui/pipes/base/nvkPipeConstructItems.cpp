/*
 * Turns a part keyword into its construct item by comparing it with a small static table entry by
 * entry; -1 is no value of the item enumeration.
 */
#include "nvkPipeConstructItems.h"

#include <utility>

int keywordToConstructItem(const std::wstring& keyword)
{
    static const std::pair<const wchar_t*, int> table[] = {
        {L"ROHR", kItemPipe},   {L"BOGEN", kItemBend},          {L"FLANSCH", kItemFlange},
        {L"TSTUECK", kItemTee}, {L"REDU", kItemReducer},        {L"UEBERGANG", kItemTransition},
        {L"KAPPE", kItemCap},   {L"BLINDFLANSCH", kItemBlindFlange}, {L"SONDER", kItemNetComponent},
    };
    for (const auto& [text, item] : table) {
        if (keyword == text) return item;
    }
    return -1;
}
