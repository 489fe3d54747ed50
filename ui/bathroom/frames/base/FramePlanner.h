// FramePlanner: the planner as a frame construction meets them, the questions its layout check
// asks and the notices its passes give. A construction shows no box itself: the command that
// runs it for the planner hands one in; a construction run for a list or the wall dimensions has
// none, takes each question's first answer and keeps its notices (CIwKonstruktion::notices).
#pragma once

#include <string>

struct FrameMessage {
    // The application's box shows the text alone; the system's also the caption.
    enum class Box { kApplication, kSystem };
    enum class Icon { kNone, kWarning, kError };
    Box box = Box::kApplication;
    Icon icon = Icon::kNone;
    std::wstring text;
    std::wstring caption;
};

class FramePlanner {
public:
    virtual ~FramePlanner() = default;
    // True for yes.
    virtual bool askYesNo(const FrameMessage& question) = 0;
    // A choice among the numbered answers the text explains (buttons "1;2;3"): the 0-based
    // number of the answer taken.
    virtual int askNumbered(const std::wstring& text, const std::wstring& buttons, const std::wstring& caption) = 0;
    virtual void tell(const FrameMessage& notice) = 0;
};
