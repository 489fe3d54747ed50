// advMessageBox: a message box with numbered buttons of the caller's own ("1;2;3": the labels
// separated by ';'), used for questions whose answers are explained in the text. Answers the
// 0-based number of the button pressed (0 for the first). The type gives the icon as for
// MessageBox (32 a question); the text and caption are shown as given.
#pragma once

int advMessageBox(const wchar_t* text, const wchar_t* buttons, int type, const wchar_t* caption);
