// Shared set-up of the Tubecore tests: the module's classes and views are registered once
// through its entry (as the host does), and the sample parts sets load into a fresh drawing.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbObjectId.h"
#include "TestDrawing.h"

class nvkPartsDataDict;

// Sends the module's init message (once per process unless unloaded since).
void tubecoreInit();
void tubecoreUnload();

// Sends the init message on construction, so that the module is there before a drawing is.
struct TubecoreInitialised {
    TubecoreInitialised() { tubecoreInit(); }
};

// The shared test drawing with the module loaded first.
class WorkingDrawing : private TubecoreInitialised, public TestDrawing {};

std::filesystem::path tubecoreTempFolder(const std::string& name);
