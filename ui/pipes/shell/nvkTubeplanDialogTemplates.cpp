/*
 * Drops the module's dialog templates by instance handle and translates a dialog's texts in place,
 * item by item, from its template.
 */
#include "nvkTubeplanDialogTemplates.h"

#include "CDialog.h"
#include "DialogTemplate.h"
#include "nvkTubeplanModule.h"

void nvkTubeplanUnregisterDialogTemplates()
{
    mfcUnregisterDialogTemplates(nvkTubeplanInstance());
}

void nvkTubeplanTranslateDialogTexts(CDialog& dialog)
{
    const DlgTemplate* t = dialog.dialogTemplate();
    if (!t) return;
    for (const DlgItemTemplate& item : t->items) {
        // Edit fields keep their text untranslated.
        if (item.text.IsEmpty() || item.kind == DlgItemKind::Edit) continue;
        dialog.SetDlgItemText(item.id, CString(nvkTubeplanText(item.text.GetString())));
    }
}
