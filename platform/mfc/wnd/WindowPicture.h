// A picture of a window tree for people to look at: every visible window of the tree paints
// itself (its own WM_PAINT on its GDI surface) and the surfaces are put together as the screen
// would show them, parents under their children.
#pragma once

#include "CWnd.h"

#include <string>

// Writes the window and its visible children as PNG (host path, UTF-8); false when the
// window has no area or the file cannot be written.
bool mfcWriteWindowPicture(CWnd* window, const std::string& utf8Path);
