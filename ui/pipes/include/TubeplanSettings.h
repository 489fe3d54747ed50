// The settings the pipe UI module declares: key, type, save type and default of each, in the
// order of declaration. Other modules read these keys by name; the table lets them and the
// tests see what a fresh drawing answers.
#pragma once

#include <cstddef>

enum class TubeplanSettingType { Int, Double, Text };

struct TubeplanSettingDeclaration {
    const wchar_t* key;
    TubeplanSettingType type;
    int saveType;         // 1 configuration, 0 or 5 drawing, 3 dialog memory
    double number;        // default of an int or double key
    const wchar_t* text;  // default of a text key
    // The range of an int or double key, both ends included: the settings command refuses a
    // value outside it. Ignored for text keys.
    double minimum;
    double maximum;
};

// Which of the store's three declaration callbacks a key belongs to.
enum class TubeplanSettingGroup { Configuration, Drawing, DialogMemory };

struct TubeplanSettingTable {
    const TubeplanSettingDeclaration* rows;
    std::size_t count;
};

TubeplanSettingTable tubeplanSettingDeclarations(TubeplanSettingGroup group);
