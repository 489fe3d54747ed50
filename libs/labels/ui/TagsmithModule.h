// Module-wide state of the label library: its instance and translation book, and the label
// view, frame and preview of the current print job (each set by that class's constructor).
#pragma once

#include "CString.h"
#include "WinTypes.h"

#include <string>

class CLabelView;
class CLabelFrame;
class COwnPreviewView;
class CTranslationModule;

namespace tagsmith {

HINSTANCE moduleInstance();
CTranslationModule* translator();
// The German source text in the current language.
CString translate(const wchar_t* sourceText);
// A message box of the library (the text is translated first).
int message(const wchar_t* sourceText, UINT type);
int messageText(const CString& text, UINT type);

// The most recently constructed view, frame and preview; cleared when that object goes.
extern CLabelView* currentLabelView;
extern CLabelFrame* currentLabelFrame;
extern COwnPreviewView* currentPreviewView;

}  // namespace tagsmith
