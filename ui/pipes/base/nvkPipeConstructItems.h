// The construct items of a pipe run (what part a step draws), the module's step-data class
// and the table that turns a part keyword of a jig menu into an item.
#pragma once

#include <string>

#include "nvk3dBaseConstructData.h"

enum enConstructItem : int {
    kItemNone = 0,
    kItemEnd = 1,
    kItemBack = 2,
    kItemRedo = 3,
    kItemSetByJoining = 4,
    kItemContinueAfterSplit = 5,
    kItemPipe = 6,
    kItemBend = 7,
    kItemTee = 9,
    kItemTransition = 12,
    kItemFlange = 14,
    kItemNetComponent = 17,
    kItemGasket = 18,
    kItemCap = 21,
    kItemBlindFlange = 22,
    kItemReducer = 23,
    kItemFlexPipe = 25,
    kItemRoutePipes = 26,
    kItemRouteBends = 27,
};

// Every step data the module hands to the framework is one of these, made with new.
class nvkPipeConstructData : public nvk3dBaseConstructData {
public:
    nvkPipeConstructData() = default;
    nvkPipeConstructData(const nvk3dBaseConstructData& other) : nvk3dBaseConstructData(other) {}
    ~nvkPipeConstructData() override = default;
};

// "ROHR" 6, "BOGEN" 7, "FLANSCH" 14, "TSTUECK" 9, "REDU" 23, "UEBERGANG" 12, "KAPPE" 21,
// "BLINDFLANSCH" 22, "SONDER" 17 (case-sensitive); -1 for any other text.
int keywordToConstructItem(const std::wstring& keyword);

// The record the tee insertion routines pass around: two values, a text, four values.
class nvkTStueckConstructData {
public:
    nvkTStueckConstructData() = default;
    virtual ~nvkTStueckConstructData() = default;
    double value1 = 0.0;
    double value2 = 0.0;
    std::wstring text;
    double value3 = 0.0;
    double value4 = 0.0;
    double value5 = 0.0;
    double value6 = 0.0;
};
