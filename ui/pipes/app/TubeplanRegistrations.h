// Everything Tubeplan adds to the host and its base libraries, in one list in the order it is
// added (TubeplanRegistrations.cpp); each entry is taken away again by its own removal, in the
// reverse order. The entry and the application object walk the list stage by stage, when the
// host and the base class reach that stage.
#pragma once

class NvkAppDbx;

enum class TubeplanStage {
    kModule,    // the entry, before the application object's set-up and after its tear-down
    kServices,  // the application object's services
    kUi,        // the application object's user interface
    kLoaded,    // the entry, once the application object is set up and before it is torn down
};

// The application object is handed to the entries that read its folders.
void addTubeplanStage(TubeplanStage stage, const NvkAppDbx& app);
void removeTubeplanStage(TubeplanStage stage);
