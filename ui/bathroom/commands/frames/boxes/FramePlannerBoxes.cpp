/*
 * Shows the planner's questions and notices as modal message boxes and hands the answers back.
 * Yes/no questions and notices share one helper that picks the box kind and icon; numbered
 * questions go to advMessageBox, whose result is returned unchanged.
 */
#include "FramePlannerBoxes.h"

#include "CDialog.h"
#include "WinMessageBox.h"
#include "advMessageBox.h"

namespace {

// The icon of a box with numbered answers: a question.
constexpr int kQuestionIcon = 32;

UINT iconOf(FrameMessage::Icon icon)
{
    switch (icon) {
    case FrameMessage::Icon::kWarning: return MB_ICONWARNING;
    case FrameMessage::Icon::kError: return MB_ICONERROR;
    case FrameMessage::Icon::kNone: break;
    }
    return 0;
}

int show(const FrameMessage& message, UINT buttons)
{
    const UINT type = buttons | iconOf(message.icon);
    // Only the system box gets the caption; AfxMessageBox takes none, so message.caption is
    // dropped there.
    if (message.box == FrameMessage::Box::kSystem)
        return MessageBoxW(nullptr, message.text.c_str(), message.caption.c_str(), type);
    return AfxMessageBox(message.text.c_str(), type);
}

}  // namespace

bool FramePlannerBoxes::askYesNo(const FrameMessage& question)
{
    // Anything but Yes counts as no, including a box that could not be shown.
    return show(question, MB_YESNO) == IDYES;
}

int FramePlannerBoxes::askNumbered(const std::wstring& text, const std::wstring& buttons, const std::wstring& caption)
{
    return advMessageBox(text.c_str(), buttons.c_str(), kQuestionIcon, caption.c_str());
}

void FramePlannerBoxes::tell(const FrameMessage& notice)
{
    show(notice, MB_OK);
}
