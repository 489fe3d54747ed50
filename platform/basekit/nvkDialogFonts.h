// The two fonts the maker's dialogs show values in: the normal dialog font and the user-edit
// font, which marks a value the user typed (fixed) instead of one the program proposed. Both are
// made once and live with the process; callers never delete them.
//
// Choices: the normal font is the dialog font (8 pt sans); the user-edit font is the same face
// in bold, so a fixed value stands out in pictures as on screen.
#pragma once

class CFont;

CFont* nvkGetNormalFont();
CFont* nvkGetUserEditFont();
// Whether font is the user-edit font (for tests and pictures).
bool nvkIsUserEditFont(const CFont* font);
