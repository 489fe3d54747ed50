// Everything Washplan adds to the host and its base libraries, in one list in the order it is
// added (WashplanRegistrations.cpp); each entry is taken away again by its own removal, in the
// reverse order. The entry and the application object walk the list stage by stage, when the
// host and the base class reach that stage.
#pragma once

enum class WashplanStage {
    kModule,    // the entry, before the application object's set-up and after its tear-down
    kSettings,  // the application object's settings
    kServices,  // the application object's services
    kCommands,  // the application object's commands
    kUi,        // the application object's user interface
};

void addWashplanStage(WashplanStage stage);
void removeWashplanStage(WashplanStage stage);
