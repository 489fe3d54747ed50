// The settings declarations of one load of a module, handed to the settings store as plain
// functions of the module.
//
// The store keeps its callbacks for the whole session, while the host may unload the module and
// its code. The callbacks are made here, below the modules, and call the module's functions only
// until end() (the module's unload, or this object's end): a drawing opened later never calls
// into an unloaded module, and a second load adds its own set without doubling the work.
#pragma once

#include <memory>

class NORVAKVARS;

class NvkSettingsLoad {
public:
    using Declare = void (*)(NORVAKVARS*);

    NvkSettingsLoad() = default;
    ~NvkSettingsLoad();
    NvkSettingsLoad(const NvkSettingsLoad&) = delete;
    NvkSettingsLoad& operator=(const NvkSettingsLoad&) = delete;

    // Configuration callbacks run at once; drawing callbacks for every drawing on its first use
    // (and at once for the drawings already in use); dialog-memory callbacks whenever the store
    // resets that memory, and at once here, so the keys answer their defaults from the load on.
    void addConfig(Declare declare);
    void addDrawing(Declare declare);
    void addDialog(Declare declare);

    // The callbacks added since the last end() answer nothing from now on.
    void end();

private:
    const std::shared_ptr<bool>& live();

    std::shared_ptr<bool> m_live;
};
