// "aned": the connection definition of a picked connection-point marker, edited in the
// connection dialog. Loading and storing are separate so the dialog's effect on the data can
// be checked without a pick.
#pragma once

class CAnschlussDlg;
class NvkAnschlussBauteilData;
class RESBUFCLASS;

// The dialog's values from the connection data.
void loadAnschlussDlg(CAnschlussDlg& dialog, const NvkAnschlussBauteilData& data);

// What closing the dialog with OK stored.
struct AnschlussStoreResult {
    bool flangeThicknessRefused = false;  // a thickness typed for a round connection that is no flange
    bool special = false;                 // the connection became (or stayed) a special connection
};

// Writes the dialog's values back. pnShown is the PN the dialog was loaded with: the rating is
// written only when its field was changed, so a PN 2.5 survives an edit of another field. For
// a special connection the extended data (application, name, partners) is built in xdata.
AnschlussStoreResult storeAnschlussDlg(const CAnschlussDlg& dialog, int pnShown, NvkAnschlussBauteilData& data,
                                       RESBUFCLASS& xdata);

void portsmithEditConnection();
