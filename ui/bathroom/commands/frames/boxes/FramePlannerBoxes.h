// FramePlannerBoxes: the planner of a frame construction run from a command, asked and told
// through message boxes.
#pragma once

#include "FramePlanner.h"

class FramePlannerBoxes : public FramePlanner {
public:
    bool askYesNo(const FrameMessage& question) override;
    int askNumbered(const std::wstring& text, const std::wstring& buttons, const std::wstring& caption) override;
    void tell(const FrameMessage& notice) override;
};
