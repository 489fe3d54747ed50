// The fitting generator's dialog ("Bauteil-Generierung"): installation length, construction
// width, motor overhang, pressure stage, nominal size, connection variant and the valve's
// third connection of a pump, double pump or three-way valve; on OK the part is generated into
// the catalogue of generated parts and the catalogue is started at it. The command
// "startArmaturGenerator" asks for the kind and runs it.
#pragma once

#include <string>

#include "CDialogExt.h"
#include "DialogTemplate.h"

namespace armaturIds {
constexpr unsigned kDialog = 31420;
constexpr int kLength = 3401;
constexpr int kWidth = 3402;
constexpr int kOverhang = 3403;
constexpr int kMotor = 3404;
constexpr int kBack = 3405;   // mixer direction: back, left (3406), right (3407)
constexpr int kPn = 3408;
constexpr int kDn = 3409;
constexpr int kFlange = 3410;  // connection variant: flange, female thread (3411), male thread (3412)
}  // namespace armaturIds

class CArmaturGeneratorDlg : public CDialogExt {
public:
    // The kind is the keyword chosen: "Pumpe", "Doppelpumpe" or "Dreiwegeventil".
    explicit CArmaturGeneratorDlg(const std::wstring& kind, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // The number fields are read through the module's number check: a value that is no whole
    // number in its range is refused with a message, the field shows the kept value again and
    // the exchange fails (the dialog stays open).
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    void OnBnClickedMotor();
    void OnCbnSelchangePn();
    void OnCbnSelchangeDn();
    // The PN list of the generator's parts set, then the DN list of its pipe tables for the PN;
    // a value matching no entry becomes the first entry's.
    void fillPnListe();
    void fillDnListe();

    std::wstring kind;
    int length = 0;
    unsigned width = 0;
    int overhang = 0;
    int motor = 1;
    int direction = 0;
    double pn = 0.0;
    double dn = 0.0;
    int variant = 0;

protected:
    DECLARE_MESSAGE_MAP()
};

DlgTemplate armaturGeneratorTemplate();

class CComboBox;
// The first entry of a list of numbers that begins with the text (case ignored, as the list's
// own prefix search) and goes on with no further part of a number, so "DN 15" never selects
// "DN 150"; -1 when none does. The plate heat exchanger's lists use it too.
int nvkFindWholeEntry(const CComboBox& list, const std::wstring& text);

// "startArmaturGenerator": the kind from a keyword menu, then the dialog, with the module's
// resources current.
void cmdStartArmaturGenerator();

// Registers the dialog's template with the module (load).
void nvkArmaturGeneratorAttach(HINSTANCE module);
