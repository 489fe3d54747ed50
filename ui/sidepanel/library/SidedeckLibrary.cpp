// The library's own life: when it is loaded it remembers its instance handle (from which the
// windows take the library's pictures and hand cursor) and registers those resources; when it
// is unloaded the image-list cache goes with it.
#include "SidedeckImages.h"
#include "SidedeckLook.h"

namespace {

struct SidedeckLibrary {
    SidedeckLibrary()
    {
        sidedeckInstance();
        sidedeckEnsureResources();
    }
    ~SidedeckLibrary() { Sidedeck::clearImageListCache(); }
};

SidedeckLibrary g_library;

}  // namespace
