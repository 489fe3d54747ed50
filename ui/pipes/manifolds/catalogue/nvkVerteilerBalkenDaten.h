// A manifold type of a "MANIFOLD2" catalogue: names, beam kind and measures, nozzle pitches,
// the partition amplitudes of two-chamber beams, its accessories and article tables.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CnvkVerteilerZubehoer.h"

class nvkVerteilerBalkenDaten {
public:
    // Beam kinds; 2 and 3 stand their nozzles in front/rear pairs.
    enum Kind {
        kTubular = 0,        // "RV_SET", "RV_SET_2"
        kScaleBlock = 1,     // "EV_SCALEBLOCK"
        kDoubleScaleBlock = 2,  // "EV_DOUBLE_SCALEBLOCK"
        kSinusBogen = 3,     // "KV_SINUS_BOGEN"
        kSinus = 4,          // "KV_SINUS1", "KV_SCALEBLOCK"
        kPuravent = 5,       // "RV_SET_PURAVENT"
    };

    nvkVerteilerBalkenDaten() = default;
    nvkVerteilerBalkenDaten(const nvkVerteilerBalkenDaten&) = delete;
    nvkVerteilerBalkenDaten& operator=(const nvkVerteilerBalkenDaten&) = delete;

    bool isPaired() const { return kind == kDoubleScaleBlock || kind == kSinusBogen; }

    std::wstring displayName;
    std::wstring typeName;
    std::wstring selectionLabel;
    std::wstring description;
    std::wstring constructionWord;
    int fixedPitch = 0;
    double heatOutput = 0.0;
    double largestNozzle = 0.0;
    double startDistance = 0.0;
    double endDistance = 0.0;
    double nozzlePitch = 0.0;
    double endPitch = 0.0;
    int kind = kTubular;
    double width = 0.0;
    double height = 0.0;
    std::wstring picture;
    std::wstring blockDrawing;
    int connectionType = 1;
    std::wstring partsSet;
    std::wstring dictionaries[5];
    double nominalSize = 0.0;
    // Pairs of nozzle size and amplitude, in stored order.
    std::vector<double> amplitudes;
    std::vector<std::unique_ptr<CnvkVerteilerZubehoer>> accessories;
    std::wstring descriptionTitle;
    std::wstring descriptionBody;
    int frontRearForbidden = 0;
    int downwardForbidden = 0;
    // Article per nozzle count.
    std::map<int, std::wstring> flangedArticles;
    std::map<int, std::wstring> threadedArticles;
    std::wstring articleNumber;
};
