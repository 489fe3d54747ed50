/*
 * Holds the module's fixed list of DN and inch texts and looks up the inch designation for a DN by
 * walking it from the smallest size until the end pair.
 */
#include "nvkPipeInchTable.h"

namespace {

const nvkDnInchPair kTable[kDnInchCount + 1] = {
    {L"6", L"1/8"},    {L"8", L"1/4"},      {L"10", L"3/8"},  {L"15", L"1/2"},      {L"20", L"3/4"},
    {L"25", L"1"},     {L"32", L"1 1/4"},   {L"40", L"1 1/2"}, {L"50", L"2"},       {L"65", L"2 1/2"},
    {L"80", L"3"},     {L"100", L"4"},      {L"125", L"5"},   {L"150", L"6"},       {L"200", L"8"},
    {L"250", L"10"},   {L"300", L"12"},     {L"350", L"14"},  {L"400", L"16"},      {L"500", L"20"},
    {L"", L""},
};

}  // namespace

const nvkDnInchPair* nvkDnInchTable() { return kTable; }

std::wstring nvkInchForDn(int dn)
{
    const std::wstring wanted = std::to_wstring(dn);
    // The match is on the whole decimal text, with no rounding to a near size: 50 gives 2, while
    // 55 runs through to the end pair and gets the empty result.
    for (const nvkDnInchPair* pair = kTable; pair->dn[0] != L'\0'; ++pair)
        if (wanted == pair->dn) return pair->inch;
    return std::wstring();
}
