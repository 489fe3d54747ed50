// The module's registration lists: its runtime classes and its views, in the order the module
// registers them. Declared here so the entry and the tests can read them; they are defined by
// the module's registration files (module/), which nobody includes.
#pragma once

#include <string>
#include <vector>

#include "WinTypes.h"
#include "nvkPipeClassRegistry.h"

// The class list in the order of the static registration records.
const std::vector<nvkPipeClassRecord>& nvkPipeClassTable();

// Makes one NvkRxClassDecorator per record, in record order, for the module whose instance
// handle the pointer names; the records live until nvkDropPipeClassRecords.
void nvkMakePipeClassRecords(HINSTANCE* moduleInstance);
void nvkDropPipeClassRecords();

// The views Tubecore registers per part class, in call order, with the text keys of their
// display names, and the two calls that register and remove them.
struct nvkPipeViewRecord {
    const wchar_t* partClass;
    const wchar_t* viewName;
    const wchar_t* viewClass;
    const wchar_t* displayKey;  // null: the connection-arrow view's own display name
};

// The view table in call order (the connection-arrow rows last, one per part class).
const std::vector<nvkPipeViewRecord>& nvkPipeViewTable();

// The seven part classes in the order their views are removed.
const std::vector<const wchar_t*>& nvkPipePartClassNames();

// Registers every view of the table (results not evaluated). Answers 0. The classification
// functions come and go beside the views in the module's entry.
int nvkRegisterPipeViews();
// Removes all views of the seven part classes; answers the status of the last removal.
int nvkUnregisterPipeViews();
