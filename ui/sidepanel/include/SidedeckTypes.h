// Value types shared by the side panel and its callers: parts of a sub-page, pictures, image
// buttons of a dialog, the placement of a new control and the callback signatures.
#pragma once

#include "CString.h"
#include "WinTypes.h"

#include <functional>

class CImageList;
class CDesktopButton;
class CWnd;

namespace Sidedeck {

// Which part of a sub-page a control goes into; the sub-page window stacks them in this order.
enum EPart { ePartHead = 0, ePartBody = 1, ePartFoot = 2 };

// The picture of a page, sub-page or button: an image-list slot, a file or a bitmap resource.
struct tImage {
    UINT resourceId = 0;
    HINSTANCE module = nullptr;
    CString file;
    CImageList* imageList = nullptr;
    int imageIndex = -1;
    UINT flags = 0;
};

// One image button of a dialog. The record owns its button: a copy starts without one (the
// dialog attaches the copy's own button), a move hands it over.
struct tImageButton {
    tImageButton() = default;
    tImageButton(const tImageButton& other);
    tImageButton(tImageButton&& other) noexcept;
    tImageButton& operator=(const tImageButton& other);
    tImageButton& operator=(tImageButton&& other) noexcept;
    ~tImageButton();

    int id = 0;
    tImage image;
    CString text1;
    CString text2;
    CDesktopButton* button = nullptr;
};

}  // namespace Sidedeck

// Where a new control goes in its collection.
// mode: 0 before the reference, 1 after it, 2 start of the body, 3 end of the body,
// 4 end of the head block, 5 end of the tail block. height 0 takes the design's default.
// flags are the module's own bits, kept with the control and not read by the panel.
struct _PlacementInfo {
    int mode = 3;
    CString reference;
    Sidedeck::EPart part = Sidedeck::ePartBody;
    int height = 0;
    int flags = 0;
};

using DesktopClickCallback = void (*)(const CString& name);
using DesktopCreatorCallback = int (*)(CWnd*& window, CWnd* parent);
using DesktopCreatorFunction = std::function<int(CWnd*& window, CWnd* parent)>;
using DesktopPageSelectedCallback = void (*)(const CString& page, int selected);
using DesktopSubPageSelectedCallback = void (*)(const CString& page, const CString& subPage, int selected);
