// Bitmap and cursor resources of the modules. Nothing is compiled into the libraries here: a
// module registers its pictures (made in code) under its instance handle, by number or by
// name, and loads them back as a resource script's bitmaps and cursors would be loaded.
#pragma once

#include "CGdiObject.h"
#include "WinGdi.h"

// Registering again under the same module and key replaces the picture (the registry owns it).
void mfcRegisterBitmapResource(HINSTANCE module, UINT id, HBITMAP bitmap);
void mfcRegisterBitmapResource(HINSTANCE module, const wchar_t* name, HBITMAP bitmap);
void mfcRegisterCursorResource(HINSTANCE module, const wchar_t* name, HCURSOR cursor);
void mfcUnregisterResources(HINSTANCE module);

// A copy of the registered bitmap (the caller deletes it); null when there is none. A null
// module looks in the current resource module (AfxGetResourceHandle).
HBITMAP mfcLoadBitmapResource(HINSTANCE module, UINT id);
HBITMAP mfcLoadBitmapResource(HINSTANCE module, const wchar_t* name);
BOOL LoadBitmapResource(CBitmap& bitmap, UINT id);
BOOL LoadBitmapResource(CBitmap& bitmap, const wchar_t* name);

// The registered cursor (shared, not to be destroyed); null when there is none.
HCURSOR LoadCursorW(HINSTANCE module, const wchar_t* name);
// Makes the cursor current and answers the previous one (recorded, nothing is shown).
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

struct COLORMAP {
    COLORREF from;
    COLORREF to;
};
// The bitmap resource with its colours mapped (0xC0C0C0 to the button face, say).
HBITMAP CreateMappedBitmap(HINSTANCE module, UINT_PTR id, UINT flags, const COLORMAP* maps, int mapCount);
