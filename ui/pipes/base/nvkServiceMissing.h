// The answer of a service of the construction that is not available in this installation.
#pragma once

inline const wchar_t* const kPipeJigServiceMissing = L"Diese Funktion ist noch nicht verfügbar.";
