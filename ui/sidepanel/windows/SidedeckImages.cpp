/*
 * Picks the pictures for the panel's buttons from an image list, a file or a resource, and keeps
 * loaded pictures for reuse. SetBitmaps walks an array of button records, creates missing buttons
 * and passes each one to SetBitmap, which makes the choice. Two process-wide maps hold shared
 * state: image lists by file path, and named control pictures that callers set, look up and forget
 * by module. Image list pointers handed out here belong to the first map and end when it is
 * cleared.
 */
#include "SidedeckImages.h"

#include "CDesktopButton.h"
#include "CListCtrl.h"
#include "SidedeckLook.h"
#include "TextCodec.h"
#include "WinModules.h"

#include <filesystem>
#include <map>
#include <memory>

namespace {

// Only a regular file is an image file: a FIFO would block the panel until some other
// process wrote to it, a folder or a device is no picture. Anything else counts as missing.
bool isImageFile(const std::wstring& file)
{
    std::error_code ignored;
    return std::filesystem::is_regular_file(basekit::hostPath(file), ignored);
}

// Ties the loaded bitmap to its list, so dropping the container on a failed load or on clearing
// the cache frees both.
struct ImageListContainer {
    CImageList list;
    HBITMAP image = nullptr;
    ~ImageListContainer()
    {
        if (image)
            ::DeleteObject(image);
    }
};

std::map<std::wstring, std::unique_ptr<ImageListContainer>>& imageLists()
{
    // Made once and never destroyed: the library's unload empties it, and that runs after
    // function-local statics made later than the library object are already gone.
    static auto* cache = new std::map<std::wstring, std::unique_ptr<ImageListContainer>>();
    return *cache;
}

std::map<std::wstring, Sidedeck::tImage>& controlBitmaps()
{
    static std::map<std::wstring, Sidedeck::tImage> map;
    return map;
}

}  // namespace

namespace Sidedeck {

// The button is left out on purpose: each record deletes its own button, and a shared pointer
// would be deleted twice.
tImageButton::tImageButton(const tImageButton& other) : id(other.id), image(other.image), text1(other.text1), text2(other.text2)
{
}

tImageButton::tImageButton(tImageButton&& other) noexcept
    : id(other.id), image(other.image), text1(other.text1), text2(other.text2), button(other.button)
{
    other.button = nullptr;
}

// The target keeps the button it already has; only the description is taken over.
tImageButton& tImageButton::operator=(const tImageButton& other)
{
    if (this != &other) {
        id = other.id;
        image = other.image;
        text1 = other.text1;
        text2 = other.text2;
    }
    return *this;
}

tImageButton& tImageButton::operator=(tImageButton&& other) noexcept
{
    if (this != &other) {
        // The old button goes first, as its pointer is about to be overwritten. The
        // self-assignment test above keeps this from deleting the button being moved.
        delete button;
        id = other.id;
        image = other.image;
        text1 = other.text1;
        text2 = other.text2;
        button = other.button;
        other.button = nullptr;
    }
    return *this;
}

tImageButton::~tImageButton()
{
    delete button;
}

void SetBitmap(CDesktopButton* button, const tImage& image)
{
    if (!button)
        return;
    // An image list wins over file and resource, but only with a live handle and an index of 0 or
    // more; an index of -1 falls through to the other sources.
    if (image.imageList && image.imageList->GetSafeHandle() && image.imageIndex >= 0) {
        button->SetUseXPLook(2);
        button->SetBitmapImageList(image.imageList, image.flags);
        button->SetBitmapImageIndex(image.imageIndex);
        return;
    }
    SetBitmap(button, CFilePath(image.file.str()), image.resourceId, image.module, image.flags);
}

void SetBitmap(CDesktopButton* button, const CFilePath& file, UINT resourceId, HINSTANCE module, UINT flags)
{
    if (!button)
        return;
    // A named file that is missing still switches the look and then falls back to the resource. In
    // a simple design without a file name the look stays as it was.
    if (isComplexDesign() || !file.IsEmpty()) {
        button->SetUseXPLook(2);
        if (!file.IsEmpty() && isImageFile(file.str())) {
            button->SetBitmapFile(file.str().c_str(), flags);
            return;
        }
    }
    button->SetBitmapId(resourceId, module, flags);
}

void SetBitmaps(CArray<tImageButton>& buttons, const CDirPath& folder)
{
    for (std::intptr_t i = 0; i < buttons.GetSize(); ++i) {
        tImageButton& record = buttons.ElementAt(i);
        if (record.button) {
            // Only a button that already has a window can be redrawn; one created below has none
            // yet.
            if (record.button->GetSafeHwnd())
                record.button->Invalidate();
        } else {
            record.button = new CDesktopButton();
        }
        if (!folder.IsEmpty() && !record.image.file.IsEmpty()) {
            CFilePath file(record.image.file.str());
            file.SetDirPath(folder);
            // The path with the folder is stored in the record, so later calls for this record
            // start from it.
            record.image.file = file.str();
        }
        SetBitmap(record.button, record.image);
    }
}

void SetBitmaps(CArray<tImageButton>& buttons, CImageList* list)
{
    for (std::intptr_t i = 0; i < buttons.GetSize(); ++i) {
        tImageButton& record = buttons.ElementAt(i);
        if (record.button) {
            if (record.button->GetSafeHwnd())
                record.button->Invalidate();
        } else {
            record.button = new CDesktopButton();
        }
        // The record only borrows the list, which must outlive its use. With a null list SetBitmap
        // turns to the record's file or resource.
        record.image.imageList = list;
        SetBitmap(record.button, record.image);
    }
}

// With duplicate ids the first record wins. The pointer leads into the array, so do not keep it
// while records are added or removed.
tImageButton* GetButton(int id, CArray<tImageButton>& buttons)
{
    for (std::intptr_t i = 0; i < buttons.GetSize(); ++i)
        if (buttons.ElementAt(i).id == id)
            return &buttons.ElementAt(i);
    return nullptr;
}

CImageList* LoadImageList(const CFilePath& file, int imageWidth, int imageHeight)
{
    auto& cache = imageLists();
    auto it = cache.find(file.str());
    // The path alone is the key: the size given at the first successful load holds for that file
    // until the cache is cleared, and the size arguments are not looked at on a hit.
    if (it != cache.end())
        return &it->second->list;
    // A failed load leaves nothing behind: a later call tries the file again. A picture size
    // of zero, below zero or beyond any screen is a caller's mistake and makes no list.
    constexpr int kMaxPictureSize = 4096;
    if (imageWidth <= 0 || imageHeight <= 0 || imageWidth > kMaxPictureSize || imageHeight > kMaxPictureSize)
        return nullptr;
    if (!isImageFile(file.str()))
        return nullptr;
    auto container = std::make_unique<ImageListContainer>();
    container->image = gdiLoadImageFile(basekit::hostPath(file.str()).c_str());
    if (!container->image)
        return nullptr;
    if (!container->list.Create(imageWidth, imageHeight, ILC_COLOR32 | ILC_MASK, 0, 0))
        return nullptr;
    // Pixels in magenta, 0xFF00FF, become transparent.
    ImageList_AddMasked(&container->list, container->image, 0xFF00FF);
    // The container lives on the heap, so this address stays valid when its ownership moves into
    // the map.
    CImageList* list = &container->list;
    cache[file.str()] = std::move(container);
    return list;
}

// Ends every list that LoadImageList has returned, so no button or record may use one afterwards.
void clearImageListCache()
{
    imageLists().clear();
}

CString AddColorSchemeSuffix(const wchar_t* name)
{
    CString result;
    // A DesignKind of 0 always counts as scheme 1. The name Tab gives Tab_3 under scheme 3 and
    // Tab_1 when DesignKind is 0; a null name gives just the suffix.
    const int scheme = designInt(Design::DesignKind) != 0 ? designInt(Design::ColorScheme) : 1;
    result.Format(L"%ls_%i", name ? name : L"", scheme);
    return result;
}

// On a miss the caller's image is left untouched, so a default put there beforehand survives.
bool controlBitmap(const CString& name, tImage& image)
{
    auto it = controlBitmaps().find(name.str());
    if (it == controlBitmaps().end())
        return false;
    image = it->second;
    return true;
}

void setControlBitmap(const CString& name, const tImage& image)
{
    controlBitmaps()[name.str()] = image;
}

// Drops only entries that name a resource in this module; entries with resource id 0, such as
// pictures from files, stay. The iterator comes from erase or std::next, because an erased one
// cannot be advanced.
void forgetControlBitmaps(HINSTANCE module)
{
    auto& kept = controlBitmaps();
    for (auto it = kept.begin(); it != kept.end();)
        it = it->second.module == module && it->second.resourceId ? kept.erase(it) : std::next(it);
}

}  // namespace Sidedeck
