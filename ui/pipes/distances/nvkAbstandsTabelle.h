// nvkAbstandsTabelle: one distance table - the clear distance of a pipe to a wall and of two
// pipes to each other, as a base value plus shares of the outer diameters, clamped to a minimum
// and maximum and rounded to a step, separately for uninsulated and insulated pipes.
//
// The 22 values in their stored order (uninsulated first, insulated second of each pair):
//   0/1 wall base, 2/3 wall share of D, 4/5 wall minimum, 6/7 wall maximum (0 = none),
//   8/9 wall step (0 = none), 10/11 pipe base, 12/13 pipe share of the smaller D,
//   14/15 pipe share of the larger D, 16/17 pipe minimum, 18/19 pipe maximum, 20/21 pipe step.
// Lengths in millimetres, shares in per cent.
#pragma once

#include <string>

class CNode;

class nvkAbstandsTabelle {
public:
    static constexpr int kValueCount = 22;

    // Empty id, the translated default name and the default values.
    nvkAbstandsTabelle();

    const std::wstring& getId() const { return m_id; }
    void setId(const std::wstring& id) { m_id = id; }
    const std::wstring& getName() const { return m_name; }
    void setName(const std::wstring& name) { m_name = name; }
    // The name through the module's translation.
    std::wstring getDisplayName() const;

    // Distance of a pipe (outer diameter, insulation thickness) to a wall; clearOnly 0 adds
    // half the diameter and the insulation (an axis distance).
    double getRohrWandAbstand(double diameter, double insulation, int clearOnly) const;
    // Distance between two pipes; the insulated values only when both are insulated.
    double getRohrRohrAbstand(double diameter1, double insulation1, double diameter2, double insulation2,
                              int clearOnly) const;

    // The four value groups.
    void getRohrWandUnisoliert(double& base, double& share, double& minimum, double& maximum, double& step) const;
    void getRohrWandIsoliert(double& base, double& share, double& minimum, double& maximum, double& step) const;
    void getRohrRohrUnisoliert(double& base, double& shareSmaller, double& shareLarger, double& minimum,
                               double& maximum, double& step) const;
    void getRohrRohrIsoliert(double& base, double& shareSmaller, double& shareLarger, double& minimum,
                             double& maximum, double& step) const;
    void setRohrWandUnisoliert(double base, double share, double minimum, double maximum, double step);
    void setRohrWandIsoliert(double base, double share, double minimum, double maximum, double step);
    void setRohrRohrUnisoliert(double base, double shareSmaller, double shareLarger, double minimum, double maximum,
                               double step);
    void setRohrRohrIsoliert(double base, double shareSmaller, double shareLarger, double minimum, double maximum,
                             double step);

    double value(int index) const { return index >= 0 && index < kValueCount ? m_values[index] : 0.0; }

    // One "TAB" node of the distance-table file. readFromNode reads "ID" and "DESCR" when they
    // are there and answers 0 at the first missing data leaf (the values read so far stay);
    // missingLeaf then names it. A data leaf holding a value that is no number or lies outside
    // what the editor takes leaves its group at the defaults; refusal then names the value.
    // writeToNode answers 0 for a table without id.
    int readFromNode(CNode* node, std::wstring* missingLeaf = nullptr, std::wstring* refusal = nullptr);
    int writeToNode(CNode* node) const;

private:
    void getWall(int insulated, double& base, double& share, double& minimum, double& maximum, double& step) const;
    void setWall(int insulated, double base, double share, double minimum, double maximum, double step);
    void getPipe(int insulated, double& base, double& shareSmaller, double& shareLarger, double& minimum,
                 double& maximum, double& step) const;
    void setPipe(int insulated, double base, double shareSmaller, double shareLarger, double minimum, double maximum,
                 double step);

    std::wstring m_id;
    std::wstring m_name;
    double m_values[kValueCount];
};

// The clamp and rounding every distance goes through: raised to the minimum, cut to the maximum
// when one is set, rounded half up to a multiple of the step when one is set.
double nvkClampDistance(double distance, double minimum, double maximum);
double nvkRoundDistance(double distance, double step);
