// What the manifold dialogs share: reading a number typed into an edit, refusing one out of
// range with a message (the stored value stays and is shown again), and the template ids.
#pragma once

#include <string>

class CWnd;
struct MSG;

namespace manifoldDialogs {

constexpr unsigned kBalkenTemplateId = 30070;
constexpr unsigned kBauteilTemplateId = 30071;
constexpr unsigned kHauptTemplateId = 30072;
constexpr unsigned kStutzenTemplateId = 30073;
constexpr unsigned kStutzenDelTemplateId = 30074;
constexpr unsigned kStutzenInsertTemplateId = 30075;
constexpr unsigned kStutzenCopyTemplateId = 30076;
constexpr unsigned kStutzenMoveTemplateId = 30077;

struct NumberRule {
    double minimum;
    double maximum;
    bool integer;
    // The whole text is one number, blanks around it and the field's unit after it allowed
    // ("270 mm", "20 °C"); letters in it ("12a") make it no number. Empty: no unit.
    const wchar_t* unit;
};

// Whether the edit still shows the text it was given. A field shows a value rounded to its
// format; passing through it must not store the rounded value in place of the one kept.
bool showsStill(const CWnd& dialog, int editId, const std::wstring& shown);

// Reads the edit's number into value when it is a number within the rule; otherwise shows a
// message naming the text and the allowed range and leaves value as it was. An edit that still
// shows value in the format changes nothing. Either way the edit then shows value in the
// format. Answers whether the value was taken.
bool readEditNumber(CWnd& dialog, int editId, const NumberRule& rule, double& value, const wchar_t* format);
// The same without writing the edit again: the caller shows what it keeps.
bool readTypedNumber(CWnd& dialog, int editId, const NumberRule& rule, double& value);
bool readEditNumber(CWnd& dialog, int editId, const NumberRule& rule, int& value, const wchar_t* format);

// Enter moves to the next control as Tab does, except on the OK button and in a multi-line
// edit; to be called from the dialog's PreTranslateMessage.
void enterMovesOn(MSG* message);

// The text of a number in a printf format ("%.0f", "%d", "%.i").
std::wstring numberText(const wchar_t* format, double value);
std::wstring numberText(const wchar_t* format, int value);

}  // namespace manifoldDialogs
