// Message boxes of the Win32 stand-ins. Nothing waits for a person: every box is recorded
// (owner, caption, text, icon, buttons, answer) and answered from a queue that the host script
// and the tests fill, else with its default button.
//
// A box is written to the log sink when one is set, else appended to the file named by
// NORVAK_MSGBOX_LOG when that is set, else to stderr. NORVAK_MSGBOX_ANSWERS (names such as
// "IDYES,IDNO", read once at the first box) fills the queue of a program started by another
// one. A null caption gives the default caption ("Error" unless the host sets its own).
#pragma once

#include "WinTypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_CANCELTRYCONTINUE 0x00000006u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0u
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFBUTTON4 0x00000300u
#define MB_DEFMASK 0x00000F00u
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDTRYAGAIN 10
#define IDCONTINUE 11

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
inline int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) { return MessageBoxW(owner, text, caption, type); }
inline int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) { return MessageBoxA(owner, text, caption, type); }

namespace nvkMessageBoxes {

struct Record {
    HWND owner = nullptr;
    std::wstring caption;
    std::wstring text;
    UINT type = 0;
    std::wstring icon;     // "error", "warning", "question", "information" or ""
    std::wstring buttons;  // "OK", "OKCANCEL", "YESNO", ... as the type names them
    int answer = 0;
    bool answeredFromQueue = false;
    std::wstring note;  // why a queued answer was not taken, when it was not
};

// Queued answers are taken in order, one per box. An answer that is not one of the box's
// buttons is not taken: the box gets its default button and the record says why.
void pushAnswer(int answer);
// "IDOK", "OK", "IDYES", "yes" ...; false for a name that is no answer.
bool pushAnswer(std::wstring_view answerName);
void clearAnswers();
std::size_t pendingAnswers();

// 0 for a name that is no answer; the name of an answer ("IDYES"), "" for an unknown one.
int answerFromName(std::wstring_view name);
std::wstring answerName(int answer);

std::vector<Record> records();
void clearRecords();

// The host routes boxes into its own log; an empty function restores the default output.
void setLogSink(std::function<void(const Record&)> sink);

// A box with buttons of its own (labels in order); answers the 0-based index of the button
// pressed. A queued answer n presses button n; one outside the buttons is not taken (the first
// button, the default, is pressed and the record says why). Recorded like the other boxes, its
// buttons as the labels joined by ";".
int showCustomBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT iconType,
                  const std::vector<std::wstring>& buttonLabels);

void setDefaultCaption(std::wstring caption);
std::wstring defaultCaption();

// One log line: MessageBox "caption" [icon, buttons]: text (line breaks as \n) -> IDOK (queued)
std::wstring formatRecord(const Record& record);

}  // namespace nvkMessageBoxes
