// Copying, mirroring or pasting installation walls with the host's own commands: each copied
// wall gets the next free number and the layers of that number, each copied fitting is linked
// to the copy of its wall, and a second copy of one wall made by the same command is erased.
// After the layer control dialog the drawing is regenerated when the pre-wall quick-layer file
// is active.
#pragma once

#include <vector>

#include "AcDbObjectId.h"

// The values Washplan keeps per object (in the settings store, by the object's id), by the kind
// of object that keeps them, and what a copy made by COPY, MIRROR or PASTECLIP does with each:
// carries it (the copy gets the source's value), translates it (the copy gets its own value) or
// drops it (the copy has none). No kept value has a hand, so a mirror treats it as a copy does.
enum class CopyRule { kCarries, kTranslates, kDrops };
enum class KeptKind { kWallBody, kModule, kAssemblyViewport, kDimWallAnnotation };
struct KeptObjectValue {
    KeptKind kind;
    const wchar_t* name;
    bool isText;
    CopyRule rule;
};
const std::vector<KeptObjectValue>& washplanKeptObjectValues();

// The host's command notifications as the application object receives them.
void washplanCommandWillStart(const wchar_t* globalName);
void washplanCommandEnded(const wchar_t* globalName);

// The entity remembered when the last watched copy command started (null before).
AcDbObjectId washplanRememberedLastEntity();
void washplanForgetLastEntity();
