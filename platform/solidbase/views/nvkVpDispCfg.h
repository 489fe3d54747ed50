// How parts are shown in a viewport: part display mode, surface colour mode, edges, single
// lines for small sizes, segment counts of round shapes, colouring by installation type and
// which views are switched on.
//
// Choices where callers leave behaviour open:
// - Segment count of a full circle: the smallest n whose chord sagitta r(1 - cos(pi/n)) stays
//   within the deviation, rounded up to a multiple of 4 (so the outline lines at 0 and n/2
//   and the quadrants are ring points), then kept within [minimum, maximum] (8 and 64 unless
//   set). A radius not above the deviation gives the minimum.
// - An arc gets the circle's count scaled by sweep / 2pi, rounded up, at least 2.
// - Every view is active until it is switched off by name.
// - The axis view draws in red (1), the reference-edge view in green (3), both continuous
//   with line weight 0.13 mm, until set; edges by layer.
#pragma once

#include <set>
#include <string>

#include "AcCmColor.h"
#include "AcDb.h"
#include "AcDbObjectId.h"
#include "AcGi.h"

// Colour, linetype and line weight a view draws with (axis view, reference-edge view).
struct nvkViewSettings {
    AcCmColor color;
    AcDbObjectId linetypeId;  // null: the continuous line
    AcDb::LineWeight lineWeight = AcDb::kLnWtByLayer;
};

class nvkVpDispCfg {
public:
    enum BauteilDisplayMode : int { kVereinfacht = 0, kDetailliert = 1, kEinStrich = 2 };

    nvkVpDispCfg() = default;

    int bauteilDisplayMode() const { return m_bauteilDisplayMode; }
    void setBauteilDisplayMode(int mode) { m_bauteilDisplayMode = mode; changed(); }
    // 0 entity colour, 1 material colour.
    int oberflaecheDisplayMode() const { return m_oberflaecheDisplayMode; }
    void setOberflaecheDisplayMode(int mode) { m_oberflaecheDisplayMode = mode; changed(); }
    int showEdgesMode() const { return m_showEdgesMode; }
    void setShowEdgesMode(int mode) { m_showEdgesMode = mode; changed(); }

    // Parts whose DN is below the limit (millimetres) are drawn as single lines when on.
    bool is1StrichFuerKleineDimensionen() const { return m_einStrichKlein; }
    void set1StrichFuerKleineDimensionen(bool on) { m_einStrichKlein = on; changed(); }
    double getMaxMMFuerEinStrich() const { return m_maxMMEinStrich; }
    void setMaxMMFuerEinStrich(double limit) { m_maxMMEinStrich = limit; changed(); }

    // Colour axes / bodies by the installation type of their layer.
    bool isAchsenFarbeNachPlanart() const { return m_achsenNachPlanart; }
    void setAchsenFarbeNachPlanart(bool on) { m_achsenNachPlanart = on; changed(); }
    bool isKoerperFarbeNachPlanart() const { return m_koerperNachPlanart; }
    void setKoerperFarbeNachPlanart(bool on) { m_koerperNachPlanart = on; changed(); }

    bool isDispRepTypeActive(const std::wstring& viewName) const
    {
        return m_inactiveViews.empty() || m_inactiveViews.count(viewName) == 0;
    }
    void setDispRepTypeActive(const std::wstring& viewName, bool active);

    // Segment counts (see the header note). The object id is accepted for callers that pass
    // it; the count does not depend on it. Both answer 1 on success, 0 for bad input
    // (negative radius or deviation), leaving the minimum in the result.
    int calcSegmentsInCircle(AcDbObjectId id, double deviation, double radius, int& segments) const;
    int calcSegmentsInArc(AcDbObjectId id, double deviation, double radius, double sweep, int& segments) const;
    int minSegments() const { return m_minSegments; }
    int maxSegments() const { return m_maxSegments; }
    // The restricted range of segment counts; values are rounded to multiples of 4, at least 4.
    void setSegmentLimits(int minimum, int maximum);

    const nvkViewSettings& axisViewSettings() const { return m_axis; }
    void setAxisViewSettings(const nvkViewSettings& settings) { m_axis = settings; changed(); }
    const nvkViewSettings& bezugViewSettings() const { return m_bezug; }
    void setBezugViewSettings(const nvkViewSettings& settings) { m_bezug = settings; changed(); }
    const AcCmColor& edgeColor() const { return m_edgeColor; }
    void setEdgeColor(const AcCmColor& color) { m_edgeColor = color; changed(); }
    AcDb::LineWeight edgeLineWeight() const { return m_edgeLineWeight; }
    void setEdgeLineWeight(AcDb::LineWeight weight) { m_edgeLineWeight = weight; changed(); }

private:
    // Every change of a configuration redraws what the graphics cache kept.
    static void changed() { acgiNoteDisplayConfigurationChanged(); }
    static nvkViewSettings defaultSettings(Adesk::Int16 colorIndex);
    int m_bauteilDisplayMode = kDetailliert;
    int m_oberflaecheDisplayMode = 0;
    int m_showEdgesMode = 0;
    bool m_einStrichKlein = false;
    double m_maxMMEinStrich = 0.0;
    bool m_achsenNachPlanart = false;
    bool m_koerperNachPlanart = false;
    int m_minSegments = 8;
    int m_maxSegments = 64;
    std::set<std::wstring> m_inactiveViews;
    nvkViewSettings m_axis = defaultSettings(1);
    nvkViewSettings m_bezug = defaultSettings(3);
    AcCmColor m_edgeColor;
    AcDb::LineWeight m_edgeLineWeight = AcDb::kLnWtByLayer;
};
