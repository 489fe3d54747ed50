// Messages the user may silence: each has a key; once silenced (the box's "do not show again",
// or Silence) the message answers IDOK without showing. Silenced keys are kept for the process.
#pragma once

#include "WinMessageBox.h"
#include "WinTypes.h"

class OptionalMessages {
public:
    // Shows the text with the box type (64 information, 48 warning); the box's answer, or IDOK
    // when the key is silenced.
    static int ShowMessage(const wchar_t* text, UINT type, const wchar_t* key);
    static void Silence(const wchar_t* key);
    static bool IsSilenced(const wchar_t* key);
    static void ResetAll();
};
