// Scripted answers for dialogs. Nothing waits for a person: the host script (or a test) queues
// actions, each addressed to a dialog template ("30047" or a template name), and the dialog
// takes its actions in order when it opens (an open modeless dialog takes them at once):
//
//   set ID VALUE         types VALUE into an edit (characters one by one, as typing does), an
//                        editable combo box, a slider, spin or scroll-bar position, the
//                        label of the selected list view item, or a window of another class
//                        that asks for characters (WM_GETDLGCODE with DLGC_WANTCHARS)
//   select ID INDEX|TEXT a combo box, list box, list view, tree view or tab item, by 0-based
//                        index or by text; a quoted value is always a text ("15")
//   check ID 0|1         a check box or radio button, clicked when its state differs; in a
//                        check-list box the selected item's check mark
//   click ID             a button (focus, button down and up, BN_CLICKED)
//   dblclick ID [INDEX]  a list box or list view item
//   key ID NAME          a key at a control (0: the focused one): RETURN, ESCAPE, TAB, SPACE,
//                        LEFT, RIGHT, UP, DOWN, DELETE, F1 ... or a virtual-key number
//   wait MS              lets the dialog's timers run for MS milliseconds
//   png FILE             draws the dialog as it stands to a PNG file
//
// IDs are numbers or IDOK, IDCANCEL, IDYES, IDNO, IDHELP. An action naming a control the
// dialog does not have, or one a user could not do (a disabled or hidden control, a read-only
// field, a value the control refuses), is logged and skipped. "FILE" addresses file dialogs:
// "select PATH[|PATH...]" answers the next one with those files, "click IDCANCEL" cancels it.
//
// Everything the automation does that a person should know (actions taken, actions skipped,
// dialogs cancelled for lack of answers) goes to the log: a copy kept here for tests, and the
// sink the host installs (its command-line log).
#pragma once

#include <functional>
#include <string>
#include <vector>

class CDialog;
class CWnd;
struct DlgTemplate;

struct DialogAction {
    std::wstring dialog;  // template key
    std::wstring verb;    // set, select, check, click, dblclick, key, wait, png
    int control = 0;
    std::wstring value;
    bool quoted = false;  // value was given in double quotes (select: a text, not an index)
    int line = 0;         // script line, for the log
};

namespace nvkDialogs {

// Parses "TEMPLATE verb [ID] [VALUE]"; a line that does not parse is logged and refused.
bool queueAction(const std::wstring& text, int line = 0);
void queueAction(const DialogAction& action);
void clearActions();
std::size_t pendingActions();
// Logs each queued action no dialog took (with its script line) and drops them; answers how
// many there were. For the end of a script, so that a mistyped template does not pass unseen.
std::size_t reportUnusedActions();
// Takes the next action for the dialog (false when none is queued for it).
bool takeActionFor(const CDialog& dialog, DialogAction& action);
bool takeFileAnswer(DialogAction& action);

// Runs the dialog's queued actions (and those of the dialogs inside it: child pages, owned
// panes) in queue order until it ends or none are left; answers how many ran.
int runQueuedActions(CDialog& dialog);
// Runs one action on the dialog (used by runQueuedActions and the tests).
void runAction(CDialog& dialog, const DialogAction& action);

// Whether a modal dialog that holds this one (as parent or owner) is taking its actions now.
bool insideModalRun(const CDialog& dialog);
bool belongsTo(const CWnd* inner, const CWnd* outer);

// Dialogs open right now (modal ones while DoModal runs, modeless ones until destroyed).
void registerOpen(CDialog* dialog);
void unregisterOpen(CDialog* dialog);
CDialog* openDialog(const std::wstring& key);

// The log: every line is kept and also handed to the sink, when one is installed. The window
// stand-in lies below the host runtime, so the host hands in its log instead of this library
// linking it.
void log(const std::wstring& line);
using LogSink = void (*)(const std::wstring& line);
void setLogSink(LogSink sink);
// A line that reports something the script asked for and did not get (an action skipped, a
// dialog left open): kept like any other, handed to the error sink when one is installed
// (the host counts it as an error of the session), else to the log sink.
void logError(const std::wstring& line);
void setErrorSink(LogSink sink);
std::vector<std::wstring> logLines();
void clearLog();

// Draws a dialog window (its controls as they stand) or a bare template to a PNG file: the
// client area at its pixel size, a 1-pixel frame, and a 22-pixel caption bar when the style has
// WS_CAPTION. False when the file cannot be written.
bool writePicture(CWnd& dialog, const std::wstring& path);
bool writeTemplatePicture(const DlgTemplate& dialog, const std::wstring& path);

}  // namespace nvkDialogs

// The host script's "@dialog ..." line (without "@dialog"): queued for the dialog, or run at
// once on an open modeless one. False for a line that does not parse (logged with its number).
bool mfcDialogDirective(const std::wstring& text, int line);
