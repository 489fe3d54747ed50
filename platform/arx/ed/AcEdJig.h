// Interactive placement: the host's drag loop calls sampler() for each input and update()
// when the sample changed, and redraws entity(). Headless, each input is a token of the
// script or test: "x,y[,z]" picks a point and ends the drag, ">x,y[,z]" only moves the
// cursor there (one more sample, the drag goes on), a keyword of the list ends it with the
// keyword's number, Enter with kNull (when null input is accepted), Escape or an empty
// queue with kCancel. Each update's entity is drawn into a record tests can read.
// A number typed during a point drag goes to the dynamic dimension that has the focus: the
// first editable one, or the next editable one after each "*TAB*" token (the Tab key).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AcArray.h"
#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcRxObject.h"

class AcDbEntity;
class ArxKeywordList;
class AcDbDimData;
class AcGiDrawRecorder;
struct DrawRecord;

class AcEdJig : public AcRxObject {
public:
    enum DragStatus : int {
        kModeless = -17,
        kNoChange = -6,
        kCancel = -4,
        kOther = -3,
        kNull = -1,
        kNormal = 0,
        kKW1 = 1, kKW2, kKW3, kKW4, kKW5, kKW6, kKW7, kKW8, kKW9,
    };
    enum UserInputControls : int {
        kGovernedByOrthoMode = 0x0001,
        kNullResponseAccepted = 0x0002,
        kDontEchoCancelForCtrlC = 0x0004,
        kDontUpdateLastPoint = 0x0008,
        kNoDwgLimitsChecking = 0x0010,
        kNoZeroResponseAccepted = 0x0020,
        kNoNegativeResponseAccepted = 0x0040,
        kAccept3dCoordinates = 0x0080,
        kAcceptMouseUpAsPoint = 0x0100,
        kAnyBlankTerminatesInput = 0x0200,
        kInitialBlankTerminatesInput = 0x0400,
        kAcceptOtherInputString = 0x0800,
    };
    enum CursorType : int { kNoSpecialCursor = -1, kCrosshair = 0, kRectCursor = 1, kRubberBand = 2 };

    AcEdJig();
    ~AcEdJig() override;

    DragStatus drag();
    virtual DragStatus sampler() { return kCancel; }
    virtual bool update() { return true; }
    virtual AcDbEntity* entity() const { return nullptr; }
    // Dynamic dimensions of the preview (owned by the jig); a number typed during the drag
    // goes to the first editable one through setDimValue.
    virtual AcArray<AcDbDimData*>* dimData(double dimScale) { return nullptr; }
    virtual Acad::ErrorStatus setDimValue(const AcDbDimData* dimData, double value) { return Acad::eNotImplemented; }

    DragStatus acquirePoint(AcGePoint3d& point);
    DragStatus acquirePoint(AcGePoint3d& point, const AcGePoint3d& basePoint);
    DragStatus acquireAngle(double& angle);
    DragStatus acquireAngle(double& angle, const AcGePoint3d& basePoint);
    DragStatus acquireDist(double& distance);
    DragStatus acquireDist(double& distance, const AcGePoint3d& basePoint);
    // Whether the input the last acquire call read is a final pick (not a hover sample).
    bool isFinalSample() const { return m_final; }
    // A sampler that refuses the final pick it read (after saying why) calls this and returns
    // kNoChange: the drag asks for the point again.
    void refuseSample() { m_final = false; }

    // Appends entity() to the current space of the working database; its id.
    AcDbObjectId append();

    const wchar_t* dispPrompt() const { return m_prompt.c_str(); }
    void setDispPrompt(const wchar_t* prompt, ...);
    // The prompt as given, not read as a format (a jig that sets a prompt made elsewhere).
    void setDispPromptText(const std::wstring& prompt) { m_prompt = prompt; }
    const wchar_t* keywordList() const;
    void setKeywordList(const wchar_t* keywords);
    // A list read once by its maker (a menu's own): matching typed words reads no list text.
    void setKeywordList(std::shared_ptr<const ArxKeywordList> keywords) { m_keywords = std::move(keywords); }
    UserInputControls userInputControls() const { return m_controls; }
    void setUserInputControls(UserInputControls controls) { m_controls = controls; }
    void setUserInputControls(int controls) { m_controls = static_cast<UserInputControls>(controls); }
    CursorType specialCursorType() const { return m_cursor; }
    void setSpecialCursorType(CursorType cursor) { m_cursor = cursor; }
    void setSpecialCursorType(int cursor) { m_cursor = static_cast<CursorType>(cursor); }

    // --- For tests and the host ---
    // How many times update() was called and entity() drawn during the last drag.
    int previewCount() const { return m_previews; }
    // The draw record of the last preview.
    const DrawRecord& lastPreview() const;
    // The dimension values shown with the last preview (editable flag, value).
    const std::vector<std::pair<bool, double>>& lastDimensions() const { return m_dimensions; }
    // The keyword of the last kKWn answer (global name).
    const std::wstring& lastKeyword() const { return m_lastKeyword; }

private:
    // Reads one input for an acquire call; sets m_final.
    enum class InputKind { Point, Angle, Distance };
    DragStatus acquireInput(InputKind kind, AcGePoint3d& point, double& number, const AcGePoint3d* basePoint);

    std::wstring m_prompt;
    std::shared_ptr<const ArxKeywordList> m_keywords;  // null: none
    std::wstring m_lastKeyword;
    UserInputControls m_controls = static_cast<UserInputControls>(0);
    CursorType m_cursor = kCrosshair;
    bool m_final = true;
    int m_previews = 0;
    std::unique_ptr<AcGiDrawRecorder> m_recorder;
    std::vector<std::pair<bool, double>> m_dimensions;
    int m_dimFocus = 0;  // Tab presses since the drag started
};

// The token a script or test gives for the Tab key in a drag.
inline constexpr const wchar_t* kTabToken = L"*TAB*";
