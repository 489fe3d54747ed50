/*
 * Runs the drag of a jig and turns typed tokens into its samples. drag() calls sampler() in a
 * loop, and after a kNormal sample that update() accepts it records a new preview and the
 * dimension values. The acquire functions all end in acquireInput, which reads HostInput and tells
 * drag() through m_final whether the sample was a hover, typed as a point with ">" in front, or an
 * answer that ends the loop. append() then adds the entity to the current space.
 */
#include "AcEdJig.h"

#include <cmath>
#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <numbers>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbGripData.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "AcGeMatrix3d.h"
#include "AcGiDrawRecorder.h"
#include "HostInput.h"
#include "HostLog.h"
#include "sformat.h"

namespace {

// A typed point's angle about the base point is measured in the plane of the current UCS,
// from its X axis (the jigs turn the UCS into the plane they measure in).
double ucsAngle(const AcGeVector3d& v)
{
    AcGeMatrix3d ucs;
    if (acedGetCurrentUCS(ucs) != Acad::eOk) return std::atan2(v.y, v.x);
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    ucs.getCoordSystem(origin, x, y, z);
    // The projections onto the UCS axes serve as x and y: with the UCS turned 90 degrees about Z,
    // a vector along world Y gives 0. The result lies between -pi and pi.
    return std::atan2(v.dotProduct(y), v.dotProduct(x));
}

}  // namespace

namespace {

std::wstring upper(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

}  // namespace

AcEdJig::AcEdJig() : m_recorder(std::make_unique<AcGiDrawRecorder>()) {}
AcEdJig::~AcEdJig() = default;

void AcEdJig::setDispPrompt(const wchar_t* prompt, ...)
{
    if (!prompt) {
        m_prompt.clear();
        return;
    }
    va_list args;
    va_start(args, prompt);
    m_prompt = basekit::vformat(prompt, args);
    va_end(args);
}

const DrawRecord& AcEdJig::lastPreview() const { return m_recorder->record(); }

const wchar_t* AcEdJig::keywordList() const { return m_keywords ? arxKeywordListText(*m_keywords).c_str() : L""; }

void AcEdJig::setKeywordList(const wchar_t* keywords)
{
    // Samplers set the same list on every input: it is read again only when it changes.
    const wchar_t* text = keywords ? keywords : L"";
    if (m_keywords && arxKeywordListText(*m_keywords) == text) return;
    // An empty list is stored as null, which makes acquireInput skip the matching.
    m_keywords = *text ? arxReadKeywordList(text) : nullptr;
}

AcEdJig::DragStatus AcEdJig::drag()
{
    m_previews = 0;
    m_dimFocus = 0;
    m_lastKeyword.clear();
    for (;;) {
        // Set again before each sample, since a hover leaves it false; a sampler that returns
        // without acquiring a point thereby ends the drag.
        m_final = true;
        DragStatus status = sampler();
        // update() is asked only after a kNormal sample. If it returns false, the preview and
        // dimensions of the previous sample remain.
        if (status == kNormal && update()) {
            if (AcDbEntity* preview = entity()) {
                m_recorder->clear();
                m_recorder->drawEntity(preview);
                ++m_previews;
            }
            m_dimensions.clear();
            if (AcArray<AcDbDimData*>* dimensions = dimData(1.0)) {
                for (AcDbDimData* dim : *dimensions) {
                    if (dim) m_dimensions.emplace_back(dim->isEditable(), dim->value());
                }
            }
        }
        // A hover sample goes round again whatever its status. If the sampler passes on what
        // acquirePoint returns, ">1,0", ">2,0" and "3,0" make three samples, and drag() returns
        // after the third.
        if (!m_final) continue;
        // A final pick at the same place as the last sample is still an accepted point.
        return status == kNoChange ? kNormal : status;
    }
}

AcEdJig::DragStatus AcEdJig::acquireInput(InputKind kind, AcGePoint3d& point, double& number,
                                          const AcGePoint3d* basePoint)
{
    const bool wantsPoint = kind == InputKind::Point;
    const wchar_t* requirement = kind == InputKind::Point   ? L"Point or option keyword required."
                                 : kind == InputKind::Angle ? L"Angle or option keyword required."
                                                            : L"Requires numeric distance or option keyword.";
    for (;;) {
        InputToken token;
        if (!HostInput::instance().prompt(m_prompt, token)) return kCancel;
        std::wstring text = token.text;
        if (upper(text) == kEscapeToken) {
            HostLog::instance().write(L"*Cancel*\n");
            return kCancel;
        }
        if (upper(text) == kTabToken) {
            // Tab only counts up; the count is turned into a dimension when a number is typed, and
            // the same prompt goes on.
            ++m_dimFocus;
            continue;
        }
        if (text.empty()) {
            if (m_controls & kNullResponseAccepted) return kNull;
            HostLog::instance().error(requirement);
            continue;
        }
        if (m_keywords) {
            // The keyword's number itself is the status, so the second word in the list returns 2.
            // m_lastKeyword receives its global name.
            if (int k = arxMatchKeyword(*m_keywords, text, m_lastKeyword); k > 0) return static_cast<DragStatus>(k);
        }
        bool hover = text[0] == L'>';
        if (hover) text.erase(0, 1);
        ads_point typed;
        if (arxParsePoint(text, typed)) {
            // Without kAccept3dCoordinates the height is dropped: "1,2,5" is picked as 1,2,0.
            AcGePoint3d picked(typed[0], typed[1], (m_controls & kAccept3dCoordinates) ? typed[2] : 0.0);
            if (wantsPoint) {
                point = picked;
            } else if (basePoint) {
                number = kind == InputKind::Distance ? picked.distanceTo(*basePoint) : ucsAngle(picked - *basePoint);
            } else {
                // Without a base point there is nothing to measure from, so the prompt is
                // repeated.
                HostLog::instance().error(requirement);
                continue;
            }
            m_final = !hover;
            // Hover points leave the last point alone, so "@" keeps counting from the last
            // accepted one.
            if (!hover && !(m_controls & kDontUpdateLastPoint)) arxSetLastPoint(typed);
            return kNormal;
        }
        if (wantsPoint && !hover) {
            // A number typed while dragging goes to the first editable dynamic dimension.
            try {
                std::size_t used = 0;
                double value = std::stod(text, &used);
                AcArray<AcDbDimData*>* dimensions = used == text.size() ? dimData(1.0) : nullptr;
                AcDbDimData* editable = nullptr;
                if (dimensions) {
                    std::vector<AcDbDimData*> editables;
                    for (AcDbDimData* dim : *dimensions) {
                        if (dim && dim->isEditable()) editables.push_back(dim);
                    }
                    // The remainder wraps the Tab count round the editable dimensions: with two of
                    // them, three Tabs give 3 % 2 = 1, the second.
                    if (!editables.empty()) editable = editables[static_cast<std::size_t>(m_dimFocus) % editables.size()];
                }
                if (editable && setDimValue(editable, value) == Acad::eOk) {
                    // The jig has taken the value itself; the drag ends without a new sample.
                    m_final = true;
                    // kNoChange keeps drag() from calling update() again, and since m_final is
                    // set, drag() reports it as kNormal.
                    return kNoChange;
                }
            } catch (...) {
            }
        }
        if (!wantsPoint && !hover) {
            try {
                std::size_t used = 0;
                // std::stod throws on text that does not start with a number; the empty handler
                // lets such text go on to the checks below. Hover is excluded, so ">5" is not
                // taken as a value.
                double value = std::stod(text, &used);
                if (used == text.size() && std::isfinite(value)) {
                    // Typed angles are degrees.
                    number = kind == InputKind::Distance ? value : value * std::numbers::pi / 180.0;
                    return kNormal;
                }
            } catch (...) {
            }
        }
        if (m_controls & kAcceptOtherInputString) {
            // The token is handed over as typed, including a leading ">" that was removed for
            // parsing.
            m_lastKeyword = token.text;
            return kOther;
        }
        HostLog::instance().error(std::wstring(requirement) + L" (script line " + std::to_wstring(token.line) + L")");
    }
}

AcEdJig::DragStatus AcEdJig::acquirePoint(AcGePoint3d& point)
{
    double unused = 0;
    return acquireInput(InputKind::Point, point, unused, nullptr);
}

AcEdJig::DragStatus AcEdJig::acquirePoint(AcGePoint3d& point, const AcGePoint3d& basePoint)
{
    double unused = 0;
    // The base point does not alter a picked point; acquireInput uses it only to measure distances
    // and angles.
    return acquireInput(InputKind::Point, point, unused, &basePoint);
}

AcEdJig::DragStatus AcEdJig::acquireAngle(double& angle)
{
    AcGePoint3d unused;
    // Without a base point a typed number works, but coordinates are refused and asked for again.
    return acquireInput(InputKind::Angle, unused, angle, nullptr);
}

AcEdJig::DragStatus AcEdJig::acquireAngle(double& angle, const AcGePoint3d& basePoint)
{
    AcGePoint3d unused;
    return acquireInput(InputKind::Angle, unused, angle, &basePoint);
}

AcEdJig::DragStatus AcEdJig::acquireDist(double& distance)
{
    AcGePoint3d unused;
    return acquireInput(InputKind::Distance, unused, distance, nullptr);
}

AcEdJig::DragStatus AcEdJig::acquireDist(double& distance, const AcGePoint3d& basePoint)
{
    AcGePoint3d unused;
    return acquireInput(InputKind::Distance, unused, distance, &basePoint);
}

AcDbObjectId AcEdJig::append()
{
    AcDbEntity* object = entity();
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!object || !db) return AcDbObjectId::kNull;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->currentSpaceId(), AcDb::kForWrite) != Acad::eOk) return AcDbObjectId::kNull;
    AcDbObjectId id;
    Acad::ErrorStatus es = space->appendAcDbEntity(id, object);
    // The space is closed before the result is looked at, so it does not stay open for write when
    // appending fails.
    space->close();
    if (es != Acad::eOk) return AcDbObjectId::kNull;
    // Once appended, the entity belongs to the database and is closed here; further access should
    // open it through the returned id. After a failure it is left as it was, still with the jig.
    object->close();
    return id;
}
