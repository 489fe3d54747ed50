/*
 * Hands command text to the current drawing through sendStringToExecute or, with no drawing open,
 * splits it into tokens for the host's input queue, and counts the focus requests.
 */
#include "NorvakPasteToCommandLine.h"

#include "AcApDocManager.h"
#include "HostInput.h"

namespace {
int g_focusRequests = 0;
}

int NorvakPasteToCommandLine(const wchar_t* text, int, int)
{
    if (!text || !*text) return 0;
    AcApDocManager& docs = AcApDocManager::instance();
    if (AcApDocument* doc = docs.curDocument()) return docs.sendStringToExecute(doc, text) == Acad::eOk ? 1 : 0;
    // No drawing open: the command line still takes the text.
    std::wstring token;
    for (const wchar_t* c = text; *c; ++c) {
        if (*c == L' ' || *c == L'\r' || *c == L'\n') {
            // Two separators in a row push an empty token: "A  B" queues "A", "" and "B".
            HostInput::instance().push(token);
            token.clear();
        } else {
            token += *c;
        }
    }
    if (!token.empty()) HostInput::instance().push(token);
    return 1;
}

void SetFocusToAcad()
{
    ++g_focusRequests;
}

int nvkAcadFocusRequests()
{
    return g_focusRequests;
}
