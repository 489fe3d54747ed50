/*
 * Places one pipe bend by dragging in up to two phases. Mode 0 turns the bend about its inlet
 * direction, mode 1 sweeps its angle; with the default angle switched on, the first click already
 * finishes the bend. The phase setup resets the sampling state and picks plane, snap angles and
 * menu. After that the sampler turns cursor input into a rotation or an angle, and the geometry
 * update applies it when a change or side flip is pending. Clicks and keywords then change the
 * settings, switch the phase or append the bend, and the end of the step joins its inlet or
 * releases the ports.
 */
#include "nvkDrawBogenJigger.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

#include "AcDbDatabase.h"
#include "AcEdUcs.h"
#include "ArxChangeStamp.h"
#include "CDialog.h"
#include "CDlgInput.h"
#include "CTranslationManager.h"
#include "GeometryConstants.h"
#include "nvk3dBaseConstruct.h"
#include "nvk3dBaseConstructData.h"
#include "nvkBezug.h"
#include "nvkConstructInput.h"
#include "nvkDbBogen.h"
#include "nvkJigGeometry.h"
#include "nvkJigSettings.h"
#include "nvkJigSettingKeys.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkSetUcs.h"
#include "nvkTubeplanModule.h"
#include "nvkJigJoining.h"
#include "sformat.h"

namespace {

// Radians per degree: multiply to get radians, divide to get degrees. 90 * kDeg is kPi / 2.
constexpr double kDeg = kPi / 180.0;

// Holds five placeholders, which composeMenu fills by position: height entry, hold entry, options,
// then the two numbers. A translation that reorders them would put the texts in the wrong places.
const wchar_t* const kOrientationMenu =
    L"Bogenausrichtung zeigen:|CMD|<Ende,E|Ende,E|Ende>------<SEPARATOR><ROHR|ROHR|Rohrleitung><BOGEN|BOGEN|Bogen/Winkel>"
    L"<TSTUECK|TSTUECK|T-Stück><REDU|REDU|Reduzierung><UEBERGANG|UEBERGANG|Übergang/Muffe><FLANSCH|FLANSCH|Flansch>"
    L"<KAPPE|KAPPE|Rohrkappe>------<SEPARATOR>%s------<SEPARATOR><Zurück,Z|Zurück,Z|Zurück><REDO,R|REDO,R|Wiederherstellen>"
    L"------<SEPARATOR><-|-|Optionen%s%s><PROPERTIES,P|PROPERTIES,P|Eigenschaften...><LINKS|LINKS|-||%i>"
    L"<RECHTS|RECHTS|-||%i>";
const wchar_t* const kAngleMenu =
    L"Bogenwinkel zeigen oder [Ende/Zurück] :|CMD|<Ende,E|Ende,E|Ende>------<SEPARATOR><ROHR|ROHR|Rohrleitung>"
    L"<BOGEN|BOGEN|Bogen/Winkel><TSTUECK|TSTUECK|T-Stück><REDU|REDU|Reduzierung><UEBERGANG|UEBERGANG|Übergang/Muffe>"
    L"<FLANSCH|FLANSCH|Flansch><KAPPE|KAPPE|Rohrkappe>------<SEPARATOR><Zurück,Z|Zurück,Z|Zurück>"
    L"<REDO,R|REDO,R|Wiederherstellen>------<SEPARATOR><-|-|Optionen%s>";
// Goes into the first placeholder of the orientation menu when the inlet is more than 3 degrees
// away from the upward Z axis, measured about the bend's normal.
const wchar_t* const kHeightMenu =
    L"<Höhensprung ...<HEIGHT-CEIL|HEIGHT-CEIL|unter Raumdecke><HEIGHT-SEL|HEIGHT-SEL|aus Geschosstabelle>"
    L"<HEIGHT-MANU|HEIGHT-MANU|manuelle Höheneingabe><HEIGHT-WALK|HEIGHT-WALK|über Durchgangshöhe>>";

std::wstring format(const std::wstring& pattern, double value)
{
    // The pattern must hold exactly one floating-point specifier, also after translation, because
    // a single double is passed for it.
    return sformat(pattern.c_str(), value);
}

// Replaces the %-placeholders one after the other (%s with texts, %i with numbers).
std::wstring fill(std::wstring text, const std::vector<std::wstring>& values)
{
    // Each search starts behind the text just inserted, so a % sign inside a value is not taken
    // for a placeholder: "a%sb%s" with the values "%s" and "x" gives "a%sbx". Values left over are
    // dropped, and placeholders left over stay in the text.
    std::size_t from = 0;
    for (const std::wstring& value : values) {
        std::size_t at = std::wstring::npos;
        for (std::size_t i = from; i + 1 < text.size(); ++i) {
            if (text[i] == L'%' && (text[i + 1] == L's' || text[i + 1] == L'i')) {
                at = i;
                break;
            }
        }
        if (at == std::wstring::npos) break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

// Brings an angle into the range from 0 up to but not including 2 * kPi; -kPi / 2 becomes 3 * kPi
// / 2. The upper loop runs second because a tiny negative angle plus 2 * kPi can round to exactly
// 2 * kPi, which then becomes 0.
double normalised(double angle)
{
    while (angle < 0.0) angle += 2 * kPi;
    while (angle >= 2 * kPi) angle -= 2 * kPi;
    return angle;
}

}  // namespace

nvk3dBaseJigger* nvkDrawBogenJigger::create() { return new nvkDrawBogenJigger(); }

nvkDrawBogenJigger::nvkDrawBogenJigger() = default;

nvkDrawBogenJigger::~nvkDrawBogenJigger()
{
    // Once append has given the bend an id, the bend belongs to the database and must not be
    // deleted here. After endStep has dropped an unplaced bend the pointer is null, and the delete
    // does nothing.
    if (!m_appendedBend) delete m_bend;
}

AcDbEntity* nvkDrawBogenJigger::entity() const { return m_bend; }

bool nvkDrawBogenJigger::isFixedAngle() const { return m_bend && m_bend->isAngleFix(); }

bool nvkDrawBogenJigger::heldPoint(AcGePoint3d& point) const
{
    if (!m_bend) return false;
    point = m_anchor;
    return true;
}

int nvkDrawBogenJigger::checkFreeSpaceForBend(bool messages)
{
    // Checked just for steps that start from an axis point; for others the result is 0 without any
    // check.
    if (!m_data || !m_data->connected || !m_data->axisPoint) return 0;
    // endStep calls this after it has deleted the bend, so the position then comes from the
    // connection instead.
    const AcGePoint3d point = m_bend ? m_bend->startPoint() : m_data->connection.getPosition();
    return checkFreeSpace(m_bend, point, messages);
}

bool nvkDrawBogenJigger::createStepPart()
{
    // The bend is created before the connection is tested, so a false return can leave a bend
    // behind. It is not marked as appended, and the destructor deletes it.
    m_bend = new nvkDbBogen();
    if (!m_data || !m_data->connected) return false;
    std::wstring keyword;
    nvk3dBaseConstructData* newData = nullptr;
    double angle = DBL_MAX;
    // When the preparation fails, the keyword it hands back decides the next item and this step
    // ends without a part.
    if (!nvkJigPrepareBogen(m_bend, m_data, keyword, newData, angle, 0, 0)) {
        setNextItemFromKeyword(keyword);
        return false;
    }
    adoptPreparedData(newData);
    m_mode = 0;
    m_rotationOffset = 0.0;
    m_holdAtAxis = m_data->axisPoint;
    m_heightDirection = m_data->heightDirection;
    // The anchor is the fixed point of the whole drag: the rotation turns about it, angles are
    // sampled from it and replace rebuilds the bend on it. Which point of the bend it is must
    // match m_holdAtAxis at this moment.
    m_anchor = m_holdAtAxis ? m_bend->achsenZentrum() : m_bend->startPoint();
    m_useDefaultAngle = nvkJigSettingInt(nvkJigKeys::useDefaultAngle, 1) != 0;
    // Both ports count as occupied while the bend is being dragged. endStep takes the mark off
    // again when nothing was appended or the join fails.
    nvkSetPortOccupied(m_data->connectionOwner, m_data->connectionIndex, true);
    if (NvkAnschluss* own = m_bend->getAnschluss(0)) own->setTemporaryOccupied(true);
    checkFreeSpaceForBend(false);
    return true;
}

// Fills the angles (in degrees) and the row ids of the bend's size as two parallel lists.
// snapAngle and the FIXANGLE keywords use an index into the angles to pick the row, so the two
// must keep the same order.
void nvkDrawBogenJigger::loadCatalogueAngles()
{
    // Every bend of a run reads the same table for the same size: the angles are read once per
    // pass, and again when the table or one of the rows it listed changed.
    struct Kept {
        // Pass 0 stands for no pass: unchanged() then refuses the kept data, and the table is read
        // on every call.
        std::uint64_t pass = 0;
        AcDbObjectId row;
        double dn = 0.0;
        AcDbObjectIdArray watched;  // the table, then the rows listed
        std::vector<std::uint64_t> stamps;
        std::vector<double> angles;
        AcDbObjectIdArray records;
    };
    // One kept result per thread, shared by all jiggers on it, so it outlives the single bend
    // step.
    thread_local Kept kept;
    const std::uint64_t pass = m_construct ? m_construct->passNumber() : 0;
    const AcDbObjectId rowId = m_bend->getPartRecId();
    const double dn = m_bend->dn();
    auto unchanged = [&] {
        // The row and size are compared before the stamps: the watched ids describe the kept row
        // and size and say nothing about another one.
        if (pass == 0 || kept.pass != pass || kept.row != rowId || kept.dn != dn) return false;
        for (int i = 0; i < kept.watched.length(); ++i) {
            if (arxChangeStamp(kept.watched[i]) != kept.stamps[static_cast<std::size_t>(i)]) return false;
        }
        return true;
    };
    if (unchanged()) {
        m_catalogueAngles = kept.angles;
        m_catalogueRecords = kept.records;
        return;
    }
    // Everything is emptied before the table is opened. If an open fails, the lists stay empty and
    // the kept pass stays 0, so the next call tries again instead of reusing stale angles.
    kept = Kept();
    m_catalogueAngles.clear();
    m_catalogueRecords.removeAll();
    nvkPartsDataDictRecord* row = nullptr;
    if (acdbOpenObject(row, rowId, AcDb::kForRead) != Acad::eOk) return;
    const AcDbObjectId tableId = row->ownerId();
    // The owner id is all that is needed from the row, so it is closed before its table is opened.
    row->close();
    nvkPartsDataDict* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return;
    table->getL2DataArray(dn, m_catalogueAngles);
    table->getL2RecordIds(dn, m_catalogueRecords);
    table->close();
    kept.pass = pass;
    kept.row = rowId;
    kept.dn = dn;
    kept.watched.append(tableId);
    kept.watched.append(m_catalogueRecords);
    // One stamp per watched id in the same order, since unchanged() compares them index by index.
    for (int i = 0; i < kept.watched.length(); ++i) kept.stamps.push_back(arxChangeStamp(kept.watched[i]));
    kept.angles = m_catalogueAngles;
    kept.records = m_catalogueRecords;
}

const std::shared_ptr<const std::wstring>& nvkDrawBogenJigger::buildMenu() const
{
    // Every bend of a run asks for the same menu: the text is made again only when something it
    // shows changes (the angles, the hold, the raster, the language it is shown in).
    struct Shown {
        // A mode of -1 marks that no menu has been kept yet; the comparison below tests this
        // first.
        int mode = -1;
        bool fixed = false, height = false, hold = false;
        double angle = 0.0, defaultAngle = 0.0, raster = 0.0;
        std::vector<double> angles;
        std::wstring language;
        const CTranslationModule* translation = nullptr;
    };
    thread_local Shown lastShown;
    thread_local std::shared_ptr<const std::wstring> lastMenu;
    const int mode = m_mode;
    const bool fixed = isFixedAngle();
    const double angle = m_bend ? m_bend->angle() : m_defaultAngle;
    // Must stay the same condition as in composeMenu, otherwise a kept menu could show or lack the
    // height entry wrongly.
    const bool height = m_mode == 0 && m_bend &&
                        m_bend->eingangVec().angleTo(AcGeVector3d::kZAxis, m_bend->normal()) > 3.0 * kDeg;
    // The raster is read just for the menu that shows it, the second phase of a bend with free
    // angle. Elsewhere it counts as 0, so changing it does not force a new text there.
    const double raster = m_mode != 0 && !fixed ? nvkJigSettingDouble(nvkJigKeys::rasterAngle, 15.0 * kDeg) : 0.0;
    const std::wstring language = CTranslationManager::GetInstance()->GetActualLanguage();
    const CTranslationModule* translation = nvkTubeplanTranslation();
    const Shown& last = lastShown;
    if (last.mode >= 0 && last.mode == mode && last.fixed == fixed && last.height == height &&
        last.hold == m_holdAtAxis && last.angle == angle && last.defaultAngle == m_defaultAngle &&
        last.raster == raster && last.angles == m_catalogueAngles && last.language == language &&
        last.translation == translation)
        return lastMenu;
    // A new object for a new text: the kept menus know a text by its object.
    lastMenu = std::make_shared<const std::wstring>(composeMenu());
    // The values are assigned by position, so their order must follow the fields of Shown. A value
    // newly shown in the menu needs a field here and a test in the comparison above.
    lastShown = Shown{mode, fixed, height, m_holdAtAxis, angle, m_defaultAngle, raster, m_catalogueAngles, language,
                      translation};
    return lastMenu;
}

std::wstring nvkDrawBogenJigger::composeMenu() const
{
    std::wstring options;
    const double currentDeg = (m_bend ? m_bend->angle() : m_defaultAngle) / kDeg;
    if (m_mode == 0) {
        if (isFixedAngle()) {
            options = format(nvkTubeplanText(L"<USE-DEFAULTANGLE||Bogenwinkel fix (%.1f°)>"), currentDeg);
            // The number after FIXANGLE is the index in the catalogue list, not the angle. With
            // the angles 30, 45 and 90, FIXANGLE1 is shown as 45°, and handleDragResult uses the 1
            // to find the row.
            for (std::size_t i = 0; i < m_catalogueAngles.size(); ++i)
                options += L"<FIXANGLE" + std::to_wstring(i) + L"||" + format(L"%.20g°", m_catalogueAngles[i]) + L">";
        } else {
            options = format(nvkTubeplanText(L"<USE-DEFAULTANGLE||Bogenwinkel fix (%.1f°)>"), currentDeg) +
                      nvkTubeplanText(L"<SET-DEFAULTANGLE||Bogenwinkel einstellen...>");
        }
        std::wstring height;
        if (m_bend) {
            const double toZ = m_bend->eingangVec().angleTo(AcGeVector3d::kZAxis, m_bend->normal());
            if (toZ > 3.0 * kDeg) height = nvkTubeplanText(kHeightMenu);
        }
        const std::wstring hold = nvkTubeplanText(m_holdAtAxis ? L"<CHANGE-WEICHHEIT||Bogen an Achse halten>"
                                                               : L"<CHANGE-WEICHHEIT||Bogen am Eingang halten>");
        // The order of the values follows the placeholders of kOrientationMenu; an empty height
        // text simply removes its placeholder.
        std::wstring menu = fill(nvkTubeplanText(kOrientationMenu), {height, hold, options, L"37", L"39"});
        // The extra entry goes directly behind the closing bracket of the KAPPE entry. The search
        // uses the keyword, not the label, so it works on translated text; without a match the
        // menu stays as it is.
        const std::size_t kappe = menu.find(L"<KAPPE|");
        if (kappe != std::wstring::npos) {
            const std::size_t close = menu.find(L'>', kappe);
            if (close != std::wstring::npos) menu.insert(close + 1, nvkTubeplanText(L"<SONDER||Komponente>"));
        }
        return menu;
    }
    if (isFixedAngle()) {
        // Shows the default angle rather than the bend's current one, because in this phase the
        // entry places the bend with the default angle at once.
        options = format(nvkTubeplanText(L"<USE-DEFAULTANGLE||Bogenwinkel fix (%.1f°)>"), m_defaultAngle / kDeg);
        for (std::size_t i = 0; i < m_catalogueAngles.size(); ++i)
            options += L"<FIXANGLE" + std::to_wstring(i) + L"||" + format(L"%.20g°", m_catalogueAngles[i]) + L">";
    } else {
        double raster = nvkJigSettingDouble(nvkJigKeys::rasterAngle, 15.0 * kDeg);
        // Written as a negated comparison so that NaN is caught along with zero and negative
        // values.
        if (!(raster > 0.0)) raster = 15.0 * kDeg;
        options = format(nvkTubeplanText(L"<USE-DEFAULTANGLE||Bogenwinkel fix (%.1f°)>"), m_defaultAngle / kDeg) +
                  nvkTubeplanText(L"<SET-DEFAULTANGLE||Bogenwinkel einstellen...>") +
                  format(nvkTubeplanText(L"<USERASTER|USERASTER|Raster verwenden (%.1f°)>"), raster / kDeg) +
                  nvkTubeplanText(L"<SETRASTER|SETRASTER|Raster einstellen...>");
    }
    return fill(nvkTubeplanText(kAngleMenu), {options});
}

void nvkDrawBogenJigger::updateMenuStates()
{
    // DBL_MAX equals no real sample, so the first sample of the phase counts as a change.
    m_lastSampled = DBL_MAX;
    m_sampledAngle = DBL_MAX;
    m_beyond180 = m_sideFlip = m_typedValue = false;
    m_firstUpdate = true;
    // The former snap is switched off before its handle is overwritten; otherwise it could no
    // longer be ended. The new one is given the bend's port 1, the outlet.
    if (m_snapHandle) deActivateAnschlussOsnap(m_snapHandle);
    m_snapHandle = activateAnschlussOsnap(1, m_bend ? m_bend->getAnschluss(1) : nullptr, 0, 1, 0);
    const double slope = nvkJigSettingDouble(nvkJigKeys::slopeAngle, 0.0);
    m_slopeAngle = slope;
    // Direction 0 means no slope and makes applySlope return at once. A slope of practically zero
    // is treated like one that is switched off.
    m_slopeDirection = nvkJigSettingInt(nvkJigKeys::slopeOn, 0) == 0 || std::abs(slope) <= 1e-10
                           ? 0
                           : nvkJigSettingInt(nvkJigKeys::slopeDirection, 1);
    if (isFixedAngle()) {
        loadCatalogueAngles();
        // This setting is in degrees like the catalogue angles, whereas the defaultAngle setting
        // below is in radians. A wanted angle missing from the catalogue falls back to the first
        // one: with 30, 45 and 90, a wanted 60 gives 30. An empty catalogue gives 90.
        const double wanted = nvkJigSettingDouble(nvkJigKeys::bendAngle, 90.0);
        double chosen = m_catalogueAngles.empty() ? 90.0 : m_catalogueAngles.front();
        for (double a : m_catalogueAngles) {
            if (std::abs(a - wanted) <= 1e-6) chosen = a;
        }
        m_defaultAngle = chosen * kDeg;
    } else {
        // A stored angle no one could have typed (none, negative, beyond a half turn: a damaged
        // file) would bend every default bend by it: it counts as unset.
        const double stored = nvkJigSettingDouble(nvkJigKeys::defaultAngle, kPi / 2);
        m_defaultAngle = nvkJigGeometry::isDefaultBendAngle(stored / kDeg) ? stored : kPi / 2;
    }
    m_viewDir = arxCurrentView().direction;
    if (m_mode == 0 && m_bend && m_data) {
        m_varGuard = 1;
        m_pointAngle = false;
        m_rotationAxis = m_bend->eingangVec();
        const NvkAnschluss& c = m_data->connection;
        AcGeVector3d x, y;
        ucsPlaneByView(m_viewDir, c.getXVec(), c.getYVec(), c.getNormal(), 0.15, x, y);
        // Takes the part along the height direction out of the plane's axes: with h = (0,0,1), x =
        // (0.6,0,0.8) becomes (0.6,0,0). The test keeps an x parallel to h from shrinking to zero.
        if (m_heightDirection.length() > 1e-12 && !m_heightDirection.isParallelTo(x)) {
            const AcGeVector3d h = m_heightDirection.normal();
            x = x - h * x.dotProduct(h);
            y = y - h * y.dotProduct(h);
        }
        setUCS(m_anchor, x, y);
    } else if (m_bend) {
        m_varGuard = 0;
        m_rotationAxis = m_bend->normal();
        const NvkAnschluss* p = m_bend->getAnschluss(0);
        const AcGeVector3d x = p ? p->getXVec() : AcGeVector3d::kXAxis;
        const AcGeVector3d y = p ? p->getYVec() : AcGeVector3d::kYAxis;
        const AcGeVector3d n = m_bend->normal();
        // Picks the cursor plane by the port axis the view looks along. For unit vectors 0.3 means
        // within about 72 degrees of the axis, in either sense, and y wins when both qualify. Just
        // this first case sets m_pointAngle, which makes the sampler work out the angle from a
        // point itself.
        if (std::abs(m_viewDir.dotProduct(y)) > 0.3) {
            m_pointAngle = true;
            m_planeX = n;
            m_planeY = x;
        } else if (std::abs(m_viewDir.dotProduct(x)) > 0.3) {
            m_pointAngle = false;
            m_planeX = n;
            m_planeY = y;
        } else {
            m_pointAngle = false;
            m_planeX = y;
            m_planeY = x;
        }
        setUCS(m_anchor, m_planeX, m_planeY);
        // Cleared first, so that with the raster switched off the snapping gets an empty list and
        // not that of an earlier phase.
        m_raster.clear();
        if (nvkJigSettingInt(nvkJigKeys::useRasterAngle, 1) != 0)
            m_raster = nvkJigGeometry::rasterAngles(m_defaultAngle, nvkJigSettingDouble(nvkJigKeys::rasterAngle, 15.0 * kDeg));
    }
    // The menu is set before the item states, which address its entries by keyword.
    setMenu(buildMenu());
    if (m_mode == 0) {
        setItemState(L"USE-DEFAULTANGLE", kNvkMenuChecked, m_useDefaultAngle);
        setItemState(L"CHANGE-WEICHHEIT", kNvkMenuChecked, m_holdAtAxis);
        // Without an axis point the step has no second way to hold the bend, so the choice is
        // locked.
        if (m_data && !m_data->axisPoint) setItemState(L"CHANGE-WEICHHEIT", kNvkMenuDisabled, true);
    } else {
        setItemState(L"USERASTER", kNvkMenuChecked, nvkJigSettingInt(nvkJigKeys::useRasterAngle, 1) != 0);
    }
    if (m_construct && !m_construct->isForwardPossible()) setItemState(L"REDO", kNvkMenuDisabled, true);
}

int nvkDrawBogenJigger::snapAngle(double& angleOut, AcDbObjectId& recordOut, double angle, bool snap) const
{
    int index = -1;
    // The record stays null when the snapped angle has no catalogue row, for instance with a
    // raster angle. replace takes a null row to mean the row the bend already has.
    recordOut = AcDbObjectId();
    if (!nvkJigGeometry::snapAngle(angleOut, index, angle, snap, isFixedAngle(), m_catalogueAngles, m_raster)) return 0;
    if (index >= 0 && index < m_catalogueRecords.length()) recordOut = m_catalogueRecords[index];
    return 1;
}

int nvkDrawBogenJigger::applyAngleSample(double angle)
{
    if (angle == m_lastSampled) return kNoChange;
    m_lastSampled = angle;
    // Beyond a half turn the cursor is on the other side of the inlet, so the angle is mirrored
    // and the bend changes sides: 270 degrees becomes |270 - 360| = 90 with a flip. The flip is
    // set on crossing the border, in either direction, and not while the cursor stays on one side.
    if (angle > kPi) {
        if (!m_beyond180) m_sideFlip = true;
        m_beyond180 = true;
        angle = std::abs(angle - 2 * kPi);
    } else {
        if (m_beyond180) m_sideFlip = true;
        m_beyond180 = false;
    }
    double snapped = 0.0;
    AcDbObjectId record;
    if (!snapAngle(snapped, record, angle, true)) return kNoChange;
    // A pending flip must pass even when the snapped angle is the same: going from 90 to 270
    // degrees gives 90 both times, but on opposite sides.
    if (!m_sideFlip && snapped == m_sampledAngle) return kNoChange;
    m_sampledAngle = snapped;
    m_snappedRecord = record;
    m_sampleChanged = true;
    return kNormal;
}

nvkDrawBogenJigger::DragStatus nvkDrawBogenJigger::sampler()
{
    setUserInputControls(130);
    offerKeywords();
    if (m_mode == 0) {
        double angle = 0.0;
        const DragStatus status = acquireAngle(angle, m_anchor);
        if (status != kNormal) return status;
        // The offset holds the quarter turns of the LINKS and RECHTS keywords. It is added before
        // the comparison, so a key press changes the bend even if the cursor has not moved.
        angle += m_rotationOffset;
        if (angle == m_lastSampled) return kNoChange;
        m_lastSampled = angle;
        m_sampleChanged = true;
        // This is the full turn since the start of the drag, not the step since the last sample;
        // updateGeometry takes out the part already applied.
        m_rotation.setToRotation(angle, m_rotationAxis, m_anchor);
        return status;
    }
    double angle = 0.0;
    if (m_pointAngle) {
        AcGePoint3d point;
        const DragStatus status = acquirePoint(point, m_anchor);
        if (status != kNormal) return status;
        // With the cursor on the anchor there is no direction to measure.
        if (point.isEqualTo(m_anchor)) return kNoChange;
        const AcGeVector3d v = point - m_anchor;
        // atan2 gives values from -kPi to kPi; applyAngleSample expects 0 to 2 * kPi, because it
        // reads values above kPi as the other side.
        angle = normalised(std::atan2(v.dotProduct(m_planeY), v.dotProduct(m_planeX)));
    } else {
        const DragStatus status = acquireAngle(angle, m_anchor);
        if (status != kNormal) return status;
        angle = normalised(angle);
    }
    return static_cast<DragStatus>(applyAngleSample(angle));
}

// Rebuilds the bend on the anchor with its inlet direction kept. A null row keeps the current
// catalogue row. The turn side is read from the bend as it stands, so reverseTurn is relative to
// the current side and two reversals lead back to it.
bool nvkDrawBogenJigger::replace(AcDbObjectId row, double angle, bool reverseTurn)
{
    if (!m_bend) return false;
    const AcDbObjectId rowId = row.isNull() ? m_bend->getPartRecId() : row;
    const AcGeVector3d dir = m_bend->eingangVec();
    AcGeVector3d turn = m_bend->spToBauteilCenVec();
    if (reverseTurn) turn = -turn;
    // The same anchor is handed over as axis point or as start point, so m_holdAtAxis decides
    // which point of the bend lies on it.
    if (m_holdAtAxis) return m_bend->setDataWithAxisPoint(rowId, m_anchor, dir, turn, angle) == 1;
    return m_bend->setDataWithStartPoint(rowId, m_anchor, dir, turn, angle) == 1;
}

int nvkDrawBogenJigger::updateGeometry()
{
    if (!m_sampleChanged && !m_sideFlip) return 1;
    m_sampleChanged = false;
    if (!m_bend) return 1;
    if (m_firstUpdate) {
        // The port and its reference edge are copied before the first change of the phase; each
        // later edge is translated from this copy and not from the previous result, so nothing
        // accumulates.
        if (const NvkAnschluss* p = m_bend->getAnschluss(0)) m_firstPortCopy = *p;
        m_firstBezugType = m_bend->getBezugTypeAt(0);
        m_firstUpdate = false;
    }
    if (m_mode == 0) {
        // Matrix products apply the right factor first: the last rotation is undone, then the new
        // full one is applied. After 30 degrees, a sample of 50 turns the bend by 20.
        if (m_bend->transformBy(m_rotation * m_inversePrevious) != Acad::eOk) return 0;
        // The reference edge names the same point of the inlet's cross-section as before the
        // turn (the inlet's axes turned with the bend).
        if (const NvkAnschluss* p = m_bend->getAnschluss(0)) {
            m_bend->setBezugTypeAt(0, nvkBezug::translate(m_firstPortCopy.getXVec(), m_firstPortCopy.getYVec(),
                                                          p->getXVec(), p->getYVec(), m_firstBezugType));
        }
        m_inversePrevious = m_rotation.inverse();
        if (m_heightDirection.length() > 1e-12) {
            // Adjusts the angle so that the outlet ends up at right angles to the height
            // direction. Both senses of the crossed direction qualify, so an angle above a half
            // turn is reduced by one. With height direction Z, an inlet rising at 45 degrees gives
            // 45 or 225, hence a bend of 45 and a level outlet.
            const AcGeVector3d n = m_bend->normal();
            const AcGeVector3d inPlane = m_heightDirection.crossProduct(n);
            if (inPlane.length() > 1e-12) {
                double d = m_bend->eingangVec().angleTo(inPlane.normal(), n);
                if (d > kPi) d -= kPi;
                if (std::abs(d - m_bend->angle()) > 1e-10 && !m_bend->isAngleFix()) {
                    // A maximum of zero or less counts as no limit, and a half turn is used
                    // instead.
                    d = std::clamp(d, m_bend->minAngle(), m_bend->maxAngle() > 0 ? m_bend->maxAngle() : kPi);
                    replace(AcDbObjectId(), d);
                }
            }
        }
        return 1;
    }
    // The flip is taken over and cleared before the rebuild, so it is applied once; a flag left
    // standing would reverse the bend on every update.
    const bool flip = m_sideFlip;
    m_sideFlip = false;
    // A bend with fixed angles changes its angle by changing the catalogue row; a free one keeps
    // its row and takes the sampled angle.
    if (isFixedAngle()) replace(m_snappedRecord, DBL_MAX, flip);
    else replace(AcDbObjectId(), m_sampledAngle, flip);
    return 0;
}

void nvkDrawBogenJigger::getDynDimensions(std::vector<CNvkAlignedDim*>&, std::vector<CNvkAngleDim*>& angular,
                                          const AcGeVector3d& viewDir)
{
    if (!m_pointAngle || !m_bend) return;
    CNvkAngleDim* dim = nullptr;
    if (m_bend->getAngleDimension(dim, viewDir, viewDir.crossProduct(viewDir.perpVector()), true) && dim)
        angular.push_back(dim);
}

bool nvkDrawBogenJigger::setDynDimensionValue(int, double value)
{
    // Stays set when the value is refused. handleDragResult then uses up the next confirmation by
    // clearing it, so a rejected entry does not place the bend.
    m_typedValue = true;
    if (value > kPi || value <= 0.0) return false;
    double angle = 0.0;
    AcDbObjectId record;
    if (!snapAngle(angle, record, value, false)) {
        AfxMessageBox(nvkTubeplanText(L"Der gewünschte Winkel ist nicht einstellbar.").c_str(), MB_OK | MB_ICONWARNING);
        return false;
    }
    m_sampledAngle = angle;
    m_snappedRecord = record;
    m_sampleChanged = true;
    update();
    m_typedValue = false;
    return true;
}

Acad::ErrorStatus nvkDrawBogenJigger::setDimValue(const AcDbDimData* dim, double value)
{
    // The value arrives in degrees and goes on in radians: 90 becomes kPi / 2.
    return nvkPipeBaseJigger::setDimValue(dim, value * kDeg);
}

void nvkDrawBogenJigger::appendAndContinue(bool flexible)
{
    const AcDbObjectId id = append();
    // From here on the database owns the bend if the append worked; otherwise the destructor still
    // deletes it.
    m_appendedBend = !id.isNull();
    // The next step starts at port 1, the bend's outlet, and takes over the height direction.
    nvk3dBaseConstructData* next = setNextAtPort(flexible ? kItemFlexPipe : kItemPipe, id, 1, false);
    next->heightDirection = m_heightDirection;
}

int nvkDrawBogenJigger::handleDragResult(int status)
{
    const bool flexible = nvkLastPipeTableIsFlexible();
    const int base = nvkPipeBaseJigger::handleDragResult(status);
    // A base result other than 4 is final; the bend's own handling starts after this.
    if (base != 4) return base;
    if (status == 0 || status == -3 || status == -1) {
        if (m_typedValue) {
            m_typedValue = false;
            return 0;
        }
        // Places the bend when the angle phase is done, or straight from the first phase if the
        // default angle is on. Otherwise the click just fixes the orientation, and the step goes
        // on in mode 1.
        if (m_mode == 1 || m_useDefaultAngle) {
            if (m_mode == 0 && m_useDefaultAngle && !isFixedAngle()) replace(AcDbObjectId(), m_defaultAngle);
            // The slope comes after the final angle because it corrects that angle or the turn
            // side, and before the space check and the append so that both see the bend in its
            // final position.
            applySlope();
            checkFreeSpaceForBend(true);
            appendAndContinue(flexible);
            return 1;
        }
        m_mode = 1;
        return 0;
    }
    const std::wstring keyword = keywordOf(status);
    if (keyword == L"REDO") {
        setNextItem(kItemRedo);
        checkFreeSpaceForBend(true);
        return 2;
    }
    if (keyword.rfind(L"HEIGHT-", 0) == 0) {
        double z = 0.0;
        if (!pickHeightTarget(keyword, m_bend, z)) return 0;
        // The data pointer is noted before the parts are drawn, so the height change is recorded
        // against the data the step had until then.
        const nvk3dBaseConstructData* before = m_data;
        const int drawn = stepServices().drawTrasseParts(this, z);
        if (drawn == 1) keepHeightChangeAsStep(before);
        return drawn;
    }
    const bool fixAngle = keyword.rfind(L"FIXANGLE", 0) == 0;
    // The length test keeps a bare ANGLE without a number from reaching std::stod. ANGLE30 sets 30
    // degrees.
    const bool typedAngle = !fixAngle && keyword.rfind(L"ANGLE", 0) == 0 && keyword.size() > 5;
    if (fixAngle || typedAngle) {
        if (fixAngle) {
            const int n = std::stoi(keyword.substr(8));
            if (n < 0 || n >= m_catalogueRecords.length()) return 0;
            replace(m_catalogueRecords[n], m_bend->angle());
        } else {
            replace(AcDbObjectId(), std::stod(keyword.substr(5)) * kDeg);
        }
        // An angle chosen by hand ends the height direction; otherwise updateGeometry would
        // recompute the angle of a free bend on the next turn.
        m_heightDirection = AcGeVector3d(0, 0, 0);
        checkFreeSpaceForBend(false);
        if (m_mode == 1) {
            appendAndContinue(false);
            return 1;
        }
        m_useDefaultAngle = true;
        setItemState(L"USE-DEFAULTANGLE", kNvkMenuChecked, true);
        return 0;
    }
    if (keyword == L"USE-DEFAULTANGLE") {
        // In the first phase the entry is a switch that is also stored for later bends; in the
        // second it places the bend with the default angle at once.
        if (m_mode == 0) {
            m_useDefaultAngle = !m_useDefaultAngle;
            nvkJigSetSetting(nvkJigKeys::useDefaultAngle, m_useDefaultAngle ? 1 : 0);
            return 0;
        }
        if (isFixedAngle()) {
            int found = -1;
            for (std::size_t i = 0; i < m_catalogueAngles.size(); ++i) {
                // The list is in degrees and the default angle in radians, so the entries are
                // converted before comparing. Without a matching row the step simply goes on.
                if (std::abs(m_catalogueAngles[i] * kDeg - m_defaultAngle) <= 1e-6) found = static_cast<int>(i);
            }
            if (found < 0 || found >= m_catalogueRecords.length()) return 0;
            replace(m_catalogueRecords[found], DBL_MAX);
        } else {
            replace(AcDbObjectId(), m_defaultAngle);
        }
        checkFreeSpaceForBend(false);
        nvkJigSetSetting(nvkJigKeys::useDefaultAngle, 1);
        appendAndContinue(false);
        return 1;
    }
    if (keyword == L"SET-DEFAULTANGLE") {
        std::wstring value = sformat(L"%.1f", m_defaultAngle / kDeg);
        CDlgInput dialog(CString(nvkTubeplanText(L"Geben Sie den gewünschten Winkel ein:").c_str()), CString(value),
                         CString(L"°"));
        double degrees = 0.0;
        if (dialog.DoModal() != IDOK || !dialog.getNumber(degrees)) return 0;
        // The same test guards the stored value in updateMenuStates, so an angle accepted here is
        // accepted there too.
        if (!nvkJigGeometry::isDefaultBendAngle(degrees)) {
            AfxMessageBox(nvkTubeplanText(L"Der gewünschte Winkel ist nicht einstellbar.").c_str(), MB_OK | MB_ICONWARNING);
            return 0;
        }
        m_defaultAngle = degrees / 180.0 * kPi;
        // Stored in radians, the unit in which updateMenuStates reads it back.
        nvkJigSetSetting(nvkJigKeys::defaultAngle, m_defaultAngle);
        m_useDefaultAngle = true;
        nvkJigSetSetting(nvkJigKeys::useDefaultAngle, 1);
        replace(AcDbObjectId(), m_defaultAngle);
        m_heightDirection = AcGeVector3d(0, 0, 0);
        checkFreeSpaceForBend(false);
        if (m_mode == 1) {
            appendAndContinue(false);
            return 1;
        }
        return 0;
    }
    if (keyword == L"CHANGE-WEICHHEIT") {
        // The anchor stays where it is and just changes its meaning between axis point and start
        // point, so the rebuild shifts the bend and keeps its angle.
        m_holdAtAxis = !m_holdAtAxis;
        replace(AcDbObjectId(), m_bend->angle());
        checkFreeSpaceForBend(false);
        return 0;
    }
    if (keyword == L"PROPERTIES") return repeatStepWithProperties(kItemBend);
    if (keyword == L"LINKS" || keyword == L"RECHTS") {
        // Takes effect with the next sample of the first phase, where the sampler adds the offset
        // to the cursor angle.
        m_rotationOffset += keyword == L"LINKS" ? kPi / 2 : -kPi / 2;
        return 0;
    }
    if (keyword == L"USERASTER") {
        const int on = nvkJigSettingInt(nvkJigKeys::useRasterAngle, 1) != 0 ? 0 : 1;
        nvkJigSetSetting(nvkJigKeys::useRasterAngle, on);
        setItemState(L"USERASTER", kNvkMenuChecked, on != 0);
        return 0;
    }
    return 0;
}

void nvkDrawBogenJigger::applySlope()
{
    if (m_slopeDirection == 0 || !m_bend) return;
    const double s = m_slopeDirection == 1 ? m_slopeAngle : -m_slopeAngle;
    const AcGeVector3d normal = m_bend->normal();
    const AcGeVector3d inlet = m_bend->eingangVec();
    const AcGeVector3d outlet = m_bend->ausgangVec();
    const double angle = m_bend->angle();
    // A level normal means the bend lies in a vertical plane. Turning it about the inlet would
    // take it out of that plane, so the slope is reached through the bend angle, which a fixed
    // bend cannot change.
    if (std::abs(normal.z) <= 1e-10) {
        if (m_bend->isAngleFix()) return;
        double newAngle = angle;
        // A nearly level outlet gets the slope. With slope 1 degree, direction 1 and a bend of 90,
        // a falling inlet gives 91 and a rising one 89; in both cases the outlet rises by 1
        // degree.
        if (std::abs(outlet.normal().z) <= 0.01) {
            const double sPrime = m_slopeDirection > 0 ? m_slopeAngle : -m_slopeAngle;
            if (inlet.z < 0) newAngle = angle + sPrime;
            else if (inlet.z > 0) newAngle = angle - sPrime;
        } else if (outlet.angleTo(AcGeVector3d::kZAxis) <= 5 * kDeg) {
            // An outlet within 5 degrees of vertical is made exactly vertical instead, here
            // upwards and below downwards; the slope plays no part.
            newAngle = inlet.angleTo(AcGeVector3d::kZAxis, normal);
        } else if (outlet.angleTo(-AcGeVector3d::kZAxis) <= 5 * kDeg) {
            newAngle = inlet.angleTo(-AcGeVector3d::kZAxis, normal);
        }
        if (newAngle != angle) {
            // Start point and inlet direction are kept, so the correction moves the outlet side
            // and not the inlet.
            const AcGePoint3d start = m_bend->startPoint();
            m_bend->setDataWithStartPoint(m_bend->getPartRecId(), start, inlet, m_bend->spToBauteilCenVec(), newAngle);
        }
        return;
    }
    int rounds = 0;
    bool converged = false;
    const AcGeVector3d turned = nvkJigGeometry::solveOutletSlope(inlet, outlet, s, rounds, converged);
    // Outside a vertical plane the bend angle stays and the turn side changes. The double cross
    // product leaves the part of the sloped outlet that is perpendicular to the inlet. If nothing
    // remains, the outlet runs along the inlet and defines no side, so the bend is left alone.
    const AcGeVector3d turn = inlet.crossProduct(turned).crossProduct(inlet);
    if (turn.length() < 1e-12) return;
    const AcGePoint3d start = m_bend->startPoint();
    m_bend->setDataWithStartPoint(m_bend->getPartRecId(), start, inlet, turn.normal(), angle);
    if (m_data && m_data->axisPoint && angle >= 86 * kDeg && angle < 90 * kDeg) {
        const NvkAnschluss* p = m_bend->getAnschluss(0);
        if (p) {
            // Shift along the inlet port's normal: with radius 100 and 88 degrees it is 100 *
            // tan(44°) * sin(2°), about 3.37, times zeinh(). It shrinks towards 0 as the angle
            // nears 90.
            const double shift = m_bend->bogenRadius() * std::tan(angle / 2) * std::sin(kPi / 2 - angle) * zeinh();
            AcGeMatrix3d move;
            move.setToTranslation(p->getNormal() * shift);
            m_bend->transformBy(move);
        }
    }
}

void nvkDrawBogenJigger::endStep()
{
    // Done before the early returns, so the snap is ended on each way out of the step.
    if (m_snapHandle) deActivateAnschlussOsnap(m_snapHandle);
    m_snapHandle = 0;
    if (!m_data || !m_data->connected) return;
    const AcDbObjectId appended = appendedId();
    if (appended.isNull()) {
        // Nothing was placed: the port marked in createStepPart is released, and the bend is
        // deleted here. The pointer must become null, because the destructor would delete it again
        // and the space check below would use it.
        nvkSetPortOccupied(m_data->connectionOwner, m_data->connectionIndex, false);
        delete m_bend;
        m_bend = nullptr;
        checkFreeSpaceForBend(true);
        dropAdaptersOfUnplacedStep();
        return;
    }
    // If the join fails, both ports are released so that neither stays occupied without a partner.
    if (!nvkJoinPorts(appended, 0, m_data->connectionOwner, m_data->connectionIndex)) {
        nvkSetPortOccupied(m_data->connectionOwner, m_data->connectionIndex, false);
        nvkSetPortOccupied(appended, 0, false);
    }
}

bool nvkDrawBogenJigger::undoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record)
{
    return familyUndoStep(data, record, true);
}

bool nvkDrawBogenJigger::redoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record)
{
    return familyRedoStep(data, record, true);
}
