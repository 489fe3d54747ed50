// The host's system variables, read and set by name (case-insensitive) through result
// buffers as modules do with acedGetVar / acedSetVar.
//
// Choices of this host:
// - Plain variables (ORTHOMODE, OSMODE, PICKSTYLE, SNAPANG, CECOLOR, ...) hold one value for
//   the session, starting at the host defaults; arxResetSystemVariables restores them.
// - Variables backed by editor state answer that state: LASTPOINT (the last point picked or
//   typed, UCS), CLAYER (the working database's current layer, set by layer name), UCSORG /
//   UCSXDIR / UCSYDIR (the current UCS, world coordinates; setting UCSORG moves its origin,
//   setting UCSXDIR turns its X axis, Y kept in the plane of the new X and the old Y), VIEWSIZE / VIEWCTR / VIEWDIR /
//   TARGET (the current view; centre, direction and target in UCS coordinates), WORLDUCS,
//   CMDACTIVE, CMDNAMES, DWGNAME, DWGPREFIX.
// - Setting checks the kind: a short-integer variable takes RTSHORT or RTLONG, a real one
//   RTREAL, RTANG, RTSHORT or RTLONG, a text one RTSTR, a point one RT3DPOINT or RTPOINT (a
//   2D point takes z = 0 and a 2D variable drops z). Anything else, a value out of the
//   variable's range, a read-only variable or an unknown name answers RTERROR, and a set that
//   is refused says why on the command line.
// - acedGetVar of a text variable hands out a new string; the caller frees it with
//   acutDelString (or delete[]).
#pragma once

#include <string>
#include <vector>

#include "resbuf.h"

int acedGetVar(const wchar_t* name, resbuf* result);
int acedSetVar(const wchar_t* name, const resbuf* value);

// Frees a string the host handed out and nulls the pointer.
void acutDelString(wchar_t*& text);

// The value as a user types it at the host's SETVAR prompt or in a script: an integer, a
// number, "x,y[,z]" or text, read by the variable's kind; RTERROR (with the reason on the
// command line) when it does not parse or acedSetVar refuses it.
int arxSetVarFromText(const wchar_t* name, const std::wstring& text);
// The value as the host shows it: "1", "0.5", "10,20,0", text. False for an unknown name.
bool arxVarAsText(const wchar_t* name, std::wstring& text);

// Puts every plain variable back to its host default (a new session; tests).
void arxResetSystemVariables();
// Every variable the host knows, upper case, in alphabetical order.
std::vector<std::wstring> arxSystemVariableNames();
