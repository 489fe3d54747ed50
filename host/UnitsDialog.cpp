/*
 * Lets the user edit the drawing settings LUPREC and AUPREC in a modal dialog laid out in code.
 * The template is registered first, under the name the dialog class asks for. A run copies both
 * settings into the dialog's members, the data exchange carries them to the two lists and back,
 * and OK writes them to the drawing.
 */
#include "UnitsDialog.h"

#include "AcEdInput.h"
#include "AcEditor.h"
#include "CDialog.h"
#include "DataExchange.h"
#include "DialogTemplate.h"
#include "HostLog.h"
#include "SystemVariables.h"
#include "resbuf.h"

namespace {

constexpr int kLengthPrecision = 101;
constexpr int kAnglePrecision = 102;
// The position in this table is the number of decimals, so a list index can be stored as the
// setting itself: index 4 is "0.0000".
const wchar_t* const kPrecisions[] = {L"0", L"0.0", L"0.00", L"0.000", L"0.0000", L"0.00000",
                                      L"0.000000", L"0.0000000", L"0.00000000"};

// Gives the fallback when the variable cannot be read or is not a short.
int readShort(const wchar_t* name, int fallback)
{
    resbuf value{};
    return acedGetVar(name, &value) == RTNORM && value.restype == RTSHORT ? value.resval.rint : fallback;
}

void writeShort(const wchar_t* name, int number)
{
    resbuf value{};
    value.restype = RTSHORT;
    value.resval.rint = static_cast<short>(number);
    acedSetVar(name, &value);
}

class UnitsDialog : public CDialog {
public:
    UnitsDialog() : CDialog(L"UNITS") {}
    int lengthPrecision = 4;
    int anglePrecision = 0;

    BOOL OnInitDialog() override
    {
        // The lists are filled before the base class call, because that call runs the data
        // exchange, which can select an index only in a filled list.
        for (int id : {kLengthPrecision, kAnglePrecision}) {
            auto* combo = static_cast<CComboBox*>(GetDlgItem(id));
            for (const wchar_t* text : kPrecisions) combo->AddString(text);
        }
        return CDialog::OnInitDialog();
    }

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_CBIndex(dx, kLengthPrecision, lengthPrecision);
        DDX_CBIndex(dx, kAnglePrecision, anglePrecision);
    }
};

}  // namespace

void registerUnitsDialog()
{
    DlgTemplate units;
    units.name = L"UNITS";
    units.caption = L"Drawing Units";
    units.cx = 180;
    units.cy = 92;
    // Frames and labels share the id -1 since nothing looks them up. The height of 80 for a list
    // includes its opened part.
    units.items = {
        {-1, DlgItemKind::GroupBox, 7, 7, 80, 56, L"Length"},
        {-1, DlgItemKind::Label, 14, 20, 66, 9, L"Precision:"},
        {kLengthPrecision, DlgItemKind::DropDownList, 14, 31, 66, 80},
        {-1, DlgItemKind::GroupBox, 93, 7, 80, 56, L"Angle"},
        {-1, DlgItemKind::Label, 100, 20, 66, 9, L"Precision:"},
        {kAnglePrecision, DlgItemKind::DropDownList, 100, 31, 66, 80},
        {IDOK, DlgItemKind::DefPushButton, 69, 70, 50, 14, L"OK"},
        {IDCANCEL, DlgItemKind::PushButton, 123, 70, 50, 14, L"Cancel"},
    };
    mfcRegisterDialogTemplate(units);
}

void runUnitsDialog()
{
    UnitsDialog dialog;
    dialog.lengthPrecision = readShort(L"LUPREC", 4);
    dialog.anglePrecision = readShort(L"AUPREC", 0);
    // Cancel returns before the writes, so both settings stay as they were.
    if (dialog.DoModal() != IDOK) {
        acedEditor->noteCancel();
        return;
    }
    writeShort(L"LUPREC", dialog.lengthPrecision);
    writeShort(L"AUPREC", dialog.anglePrecision);
    HostLog::instance().write(L"Length precision " + std::wstring(kPrecisions[dialog.lengthPrecision]) +
                              L", angle precision " + kPrecisions[dialog.anglePrecision] + L".\n");
}
