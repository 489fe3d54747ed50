// Starting a command from a panel or palette button: the command text goes into the command
// line as if typed, and the focus goes back to the drawing.
//
// Headless, the paste queues the text's tokens as the next input of the host's command line
// (before the rest of a running script), split as the command line splits typed text: a blank,
// CR or LF ends a token. The two int arguments keep the caller's form; this host has one
// command line and always starts the command without waiting.
#pragma once

// Returns 1 when the text was queued, 0 without a text or a current document.
int NorvakPasteToCommandLine(const wchar_t* text, int flag = 0, int activate = 1);

// Gives the drawing window the keyboard focus again.
void SetFocusToAcad();
// How often SetFocusToAcad was called (tests, and the log of panel clicks).
int nvkAcadFocusRequests();
