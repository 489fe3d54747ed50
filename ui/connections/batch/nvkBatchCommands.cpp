#include "nvkBatchCommands.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "AcEdInput.h"
#include "CFileDialogMultisel.h"
#include "ConnectionRanges.h"
#include "HostLog.h"
#include "nvkBatchEdit.h"

namespace {

// OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT | OFN_EXPLORER
constexpr DWORD kBatchDialogFlags = 0x80206;

struct Selection {
    std::wstring folder;
    std::vector<std::wstring> names;
};

bool chooseFiles(Selection& selection)
{
    CFileDialogMultisel dialog(L"dwg", nullptr, kBatchDialogFlags, nullptr, nullptr);
    const INT_PTR answer = dialog.DoModal();
    if (answer != IDOK) {
        if (answer != IDCANCEL) acutPrintError(L"\nDateiauswahl nicht möglich (Fehler 0x%X).", static_cast<unsigned>(answer));
        return false;
    }
    selection.folder = dialog.folder().str();
    CString name;
    while (dialog.getNextFileName(name)) selection.names.push_back(name.str());
    return !selection.names.empty();
}

// A file that could not be read or saved, named with the reason.
void reportFailure(const BatchFileResult& result, int number, int count)
{
    if (!result.read)
        acutPrintError(L"\nnicht gelesen: %d/%d: %ls: %ls", number, count, result.name.c_str(), result.reason.c_str());
    else if (result.saveTried && !result.saved)
        acutPrintError(L"\nnicht gespeichert: %d/%d: %ls: %ls", number, count, result.name.c_str(), result.reason.c_str());
}

// Both values, or false (nothing done) on a cancel or a value out of range.
// The range is the connection dialog's for the same field; the new value is not 0 (newMinimum).
template <typename Value>
bool askPair(int (*ask)(const wchar_t*, Value*), const wchar_t* oldPrompt, const wchar_t* newPrompt, Value minimum,
             Value newMinimum, Value maximum, Value& oldValue, Value& newValue)
{
    if (ask(oldPrompt, &oldValue) != RTNORM || ask(newPrompt, &newValue) != RTNORM) return false;
    for (auto [value, low] : {std::pair{oldValue, minimum}, std::pair{newValue, newMinimum}}) {
        if (!(value >= low && value <= maximum)) {
            acutPrintError(L"\nUngültiger Wert: %g (erlaubt %g bis %g).", static_cast<double>(value),
                           static_cast<double>(low), static_cast<double>(maximum));
            return false;
        }
    }
    return true;
}

// neuesPN and neuesDN: every file read is written back, changed or not.
void replaceOverFiles(const ConnectionChange& change)
{
    Selection selection;
    if (!chooseFiles(selection)) return;
    runBatchEdit(selection.folder, selection.names, change, BatchSaveRule::kEveryFileRead,
                 [](const BatchFileResult& result, int number, int count) {
                     if (result.saved)
                         acutPrintf(L"\ngespeichert: %d/%d: %ls", number, count, result.name.c_str());
                     else
                         reportFailure(result, number, count);
                 });
}

}  // namespace

void portsmithReplacePn()
{
    int oldPn = 0, newPn = 0;
    if (!askPair<int>(&acedGetInt, L"altes PN: ", L"neues PN: ", portsmith::kMinPn, portsmith::kMinReplacementPn,
                        portsmith::kMaxPn, oldPn, newPn))
        return;
    replaceOverFiles([oldPn, newPn](NvkAnschlussBauteilData& data) { return replacePn(data, oldPn, newPn); });
}

void portsmithReplaceDn()
{
    double oldDn = 0.0, newDn = 0.0;
    if (!askPair<double>(&acedGetReal, L"altes DN: ", L"neues DN: ", portsmith::kMinDn,
                         portsmith::kMinReplacementDn, portsmith::kMaxDn, oldDn, newDn))
        return;
    replaceOverFiles([oldDn, newDn](NvkAnschlussBauteilData& data) { return replaceDn(data, oldDn, newDn); });
}

void portsmithCorrectComponentConnections()
{
    Selection selection;
    if (!chooseFiles(selection)) return;
    runBatchEdit(selection.folder, selection.names, &correctComponentConnection, BatchSaveRule::kWhenChanged,
                 [](const BatchFileResult& result, int number, int count) {
                     // One line per file: a failure is named instead of the file's state.
                     if (!result.read || (result.saveTried && !result.saved)) {
                         reportFailure(result, number, count);
                         return;
                     }
                     // "geändert" only for a file whose changes reached the disk.
                     const bool changed = result.changed && result.saved;
                     acutPrintf(changed ? L"\ngeändert: %d/%d: %ls" : L"\nunverändert: %d/%d: %ls", number, count,
                                result.name.c_str());
                 });
}
