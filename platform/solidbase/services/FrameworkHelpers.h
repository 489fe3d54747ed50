// FrameworkHelpers: the layer scheme's helpers that modules call by name: splitting a layer
// name into its parts, wildcard masks of a trade and component, the layer of a component in
// the current context, and appending plan types and layer components.
//
// Parts are numbered as the scheme orders them: 0 storey, 1 plant, 2 trade, 3 plan type,
// 4 component, 5 medium (ELayerPart). In this stand-in a part's dictionary key and its layer
// code are the same text.
//
// Choices of this stand-in:
// - ComposeLayerMaskFor(trade, component[, medium]) gives "*_*_<trade>_*_<component>_*" (the
//   medium in place of the last "*" when given), for acutWcMatch / selection filters.
// - CheckLayerMask(letter) answers whether the drawing's layer mask holds the part of that
//   letter (G storey, A plant, T trade, P plan type, K component, M medium); every part is held
//   until setLayerMaskParts says otherwise (tests).
// - appendPlanart adds the plan type of a "%02i" key ("07"); other keys are refused (false).
#pragma once

#include <string>

class FrameworkHelpers {
public:
    enum ELayerPart { kStorey = 0, kPlant = 1, kTrade = 2, kPlanType = 3, kComponent = 4, kMedium = 5 };

    static bool DecomposeLayerPart(const std::wstring& layer, int part, std::wstring& value);
    static bool DecomposeLayerPartDKey(const std::wstring& layer, int part, std::wstring& key);
    // The dictionary code of the record a part of the layer name stands for: the trade's (part 2)
    // or the medium's (part 5), found by the part's layer code among the trade or medium records.
    // Empty when the name is not one of the scheme's, the part is empty, no record has that layer
    // code, or the part has no records (storey, plant, plan type, component).
    static std::wstring DecomposeLayerPartDKey(const std::wstring& layerName, int part);
    // The layer code of the trade (part 2) or medium (part 5) record whose dictionary code is
    // the key; the key itself when no record has it or the part has no records.
    static std::wstring DKeyToLKey(const std::wstring& key, int part);
    static std::wstring ComposeLayerMaskFor(const std::wstring& trade, const std::wstring& component,
                                            const std::wstring& medium = std::wstring());
    // The layer of a component in the current storey, plant, trade and plan type.
    static std::wstring GetLayerNameFor(const std::wstring& component, const std::wstring& medium);
    static int CheckLayerMask(const wchar_t* letter);
    static void setLayerMaskParts(const std::wstring& letters);

    static bool appendPlanart(const std::wstring& name, const std::wstring& key, const std::wstring& shortKey,
                              double factor, int lineWeight1, int lineWeight2, int lineWeight3);
    static void appendKomponente(const std::wstring& name, const std::wstring& key, const std::wstring& shortName,
                                 int colorIndex, int lineWeight);
};

// Display strings of the layer scheme's own keys ("KOMPONENTE_BTZUBEHOER" ...); an unknown key
// answers itself.
class SolidbaseLayers {
public:
    static std::wstring GetDisplayString(const std::wstring& key);
};
