/*
 * Prepares a label printing session and runs its dialog: label files are collected, the style file
 * is loaded, and a starting profile is chosen from it. Only the profile's name goes on to the
 * dialog, not the tree. Failures before that point end in a message box.
 */
#include "LabelPrinting.h"

#include "CDlgChooseLabel.h"
#include "CFrameWnd.h"
#include "CProNodeBase.h"
#include "DialogTemplate.h"
#include "LabelLibrary.h"
#include "TagsmithModule.h"

#include <memory>

LabelPrintingResult runLabelPrinting(const CStringList* folders, CProNodeBase& data)
{
    CMapStringToString labelFiles;
    const CString libraryFolder = collectLabelFiles(folders, labelFiles);

    const CString stylePath = styleFilePath(libraryFolder);
    StyleFileStatus status = StyleFileStatus::Read;
    std::unique_ptr<CProNodeBase> styleTree(loadStyleFile(stylePath, status));
    if (status == StyleFileStatus::NotWritten) {
        CString text;
        text.Format(tagsmith::translate(L"Die Datei '%s' konnte nicht geschrieben werden!"), stylePath.GetString());
        tagsmith::messageText(text, MB_OK | MB_ICONERROR);
        return LabelPrintingResult::NoProfile;
    }
    std::wstring lastProfile;
    const bool haveLastProfile = readLastChoice(L"LastFormatProfile", lastProfile);
    // The remembered name is only a hint, passed as null when none was stored. A null tree gives a
    // null profile and so ends in the message below.
    const CProNodeBase* profile =
        styleTree ? chooseFirstProfile(*styleTree, data, haveLastProfile ? &lastProfile : nullptr) : nullptr;
    if (!profile) {
        CString text;
        text.Format(tagsmith::translate(L"Die Stildatei '%s' enthält keinen Schriftstil. Es kann nicht gedruckt werden."),
                    stylePath.GetString());
        tagsmith::messageText(text, MB_OK | MB_ICONERROR);
        return LabelPrintingResult::NoProfile;
    }
    // Copied into a CString while the tree still exists; a profile without "Name" yields an empty
    // string.
    const CProAttBase* profileName = profile->findAttr(L"Name");
    const CString chosenProfile = profileName ? CString(profileName->GetValue()) : CString();
    styleTree.reset();  // the dialog reads the style file itself

    // Declared before the dialog so that it is destroyed after it: the templates are registered
    // under this module's instance.
    CMfcResourceScope resources(tagsmith::moduleInstance());
    CDlgChooseLabel dialog(AfxGetMainWnd(), &labelFiles, libraryFolder, chosenProfile, &data);
    dialog.DoModal();
    return LabelPrintingResult::Done;
}

void reportLabelPrintingFailure(const char* what)
{
    CString text;
    text.Format(tagsmith::translate(L"Der Etikettendruck wurde abgebrochen: %hs"), what);
    tagsmith::messageText(text, MB_OK | MB_ICONERROR);
}
