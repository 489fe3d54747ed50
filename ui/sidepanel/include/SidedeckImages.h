// Image and utility exports of the side panel: pictures for panel buttons, image lists cut
// from bitmap strips (cached per file), image buttons of dialogs, picture names per colour
// scheme, and the DesktopUtils functions that reach the windows of controls by name.
#pragma once

#include "CArray.h"
#include "CDirPath.h"
#include "SidedeckTypes.h"

class CDialog;

namespace Sidedeck {
void SetBitmap(CDesktopButton* button, const tImage& image);
void SetBitmap(CDesktopButton* button, const CFilePath& file, UINT resourceId, HINSTANCE module, UINT flags);
void SetBitmaps(CArray<tImageButton>& buttons, const CDirPath& folder);
void SetBitmaps(CArray<tImageButton>& buttons, CImageList* list);
tImageButton* GetButton(int id, CArray<tImageButton>& buttons);
// The list cut from the file's strip (magenta transparent); the cache keeps it. A file that
// cannot be read leaves no cache entry: null now, and a new try next time.
CImageList* LoadImageList(const CFilePath& file, int imageWidth, int imageHeight);
// "name_<ColorScheme>" under the complex design, "name_1" under the simple one.
CString AddColorSchemeSuffix(const wchar_t* name);
// The picture kept for a control name (SetControlBitmap); false when none.
bool controlBitmap(const CString& name, tImage& image);
void setControlBitmap(const CString& name, const tImage& image);
// Forgets the kept pictures taken from the resources of `module`, which is being unloaded:
// a button built later would load its bitmap from a module that is gone.
void forgetControlBitmaps(HINSTANCE module);
// Empties the image-list cache (the library's unload; tests).
void clearImageListCache();
}  // namespace Sidedeck

namespace DesktopUtils {
CString GetNameInAssistent(const wchar_t* name);
int UpdateData(const wchar_t* name, int save);
int PostMessageW(const wchar_t* name, UINT message, WPARAM wParam, LPARAM lParam);
int ShowExpandingWindow(int open, const wchar_t* name, const wchar_t* path, Sidedeck::EPart part);
int SetWindowTextW(const wchar_t* text, const wchar_t* name, const wchar_t* path, Sidedeck::EPart part);
int GetExpandWndText(const wchar_t* name, CString& text);
int SetExpandWndText(const wchar_t* name, const wchar_t* text);
int EnsureVisible(const wchar_t* name, const wchar_t* path, Sidedeck::EPart part);
void CreateExpandingWindow(const wchar_t* name);
void ResizeExpandingWindow(CDialog* dialog, int height, int minimum, int maximum);
void WaitForModalDialog(const CString& name);
}  // namespace DesktopUtils
