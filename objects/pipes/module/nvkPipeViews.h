// The views Tubecore registers per part class, in call order, with the text keys of their
// display names, and the two calls that register and remove them.
#pragma once

#include <string>
#include <vector>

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

// Registers every view of the table (results not evaluated), then the classification
// functions. Answers 0.
int nvkRegisterPipeViews();
// Removes all views of the seven part classes; answers the status of the last removal.
int nvkUnregisterPipeViews();
