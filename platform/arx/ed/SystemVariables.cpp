/*
 * Keeps one table of named variables, built on first use, and moves values between it, result
 * buffers and typed text. A plain variable has its current value in the table's value map; a
 * backed one has a read function, and a write function if it can be set, and no stored copy. Names
 * are folded to upper case before the lookup. A set passes the checks for name, read-only state,
 * kind and range before the variable's own write or text check runs, so a refused set leaves the
 * stored value alone. Typed text is first turned into a result buffer and then takes the same
 * route.
 */
#include "SystemVariables.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <functional>
#include <map>
#include <system_error>

#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "AcEditor.h"
#include "HostLog.h"
#include "sformat.h"

namespace {

// Selects which member of Value is in use and which result type acedGetVar answers.
enum class Kind { kShort, kReal, kText, kPoint2d, kPoint3d };

// Only the member matching the variable's kind carries meaning; the others stay at their zero
// defaults.
struct Value {
    int integer = 0;
    double real = 0.0;
    double point[3] = {0.0, 0.0, 0.0};
    std::wstring text;
};

// Why a set was refused; empty when it was taken.
using Refusal = std::wstring;

struct Variable {
    Kind kind = Kind::kShort;
    Value initial;
    // The limits are tested for kShort only. The defaults span a short, so the narrowing cast in
    // acedGetVar loses nothing.
    int minimum = SHRT_MIN;
    int maximum = SHRT_MAX;
    // Set by addBacked when there is no write function; plain variables stay writable.
    bool readOnly = false;
    // Backed variables read (and write) editor state instead of the stored value.
    std::function<bool(Value&)> read;
    // Gets a value whose kind and range are already checked; an empty refusal means the state was
    // changed.
    std::function<Refusal(const Value&)> write;
    // Plain text variables: normalises an accepted value, or refuses it.
    std::function<Refusal(std::wstring&)> checkText;
};

std::wstring upper(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// Takes digits only, so a sign must be stripped by the caller. At most nine digits are let
// through: 999999999 still fits an int, so std::stoi cannot overflow.
bool parseInt(const std::wstring& text, int& value)
{
    if (text.empty() || text.size() > 9) return false;
    for (wchar_t c : text) {
        if (!std::iswdigit(c)) return false;
    }
    value = std::stoi(text);
    return true;
}

// "BYLAYER", "BYBLOCK", a colour number 1..255 or "RGB:r,g,b".
Refusal checkColour(std::wstring& text)
{
    // Keywords are compared in upper case and stored that way, so "bylayer" becomes "BYLAYER".
    // Text is rewritten only when it is accepted.
    std::wstring value = upper(text);
    int number = 0;
    if (value == L"BYLAYER" || value == L"BYBLOCK") {
        text = value;
        return {};
    }
    if (parseInt(value, number)) {
        if (number < 1 || number > 255) return L"colour number out of range";
        // Rewriting the number drops leading zeros: "007" is stored as "7".
        text = std::to_wstring(number);
        return {};
    }
    if (value.rfind(L"RGB:", 0) == 0) {
        std::wstring rest = value.substr(4);
        int parts[3];
        std::size_t start = 0;
        // For "10,20,30" the parts end at 2, 5 and 8. The last part runs to the end of the text,
        // so a fourth number leaves a comma in it and parseInt refuses it. A missing comma gives
        // npos, which is tested before substr uses it.
        for (int i = 0; i < 3; ++i) {
            std::size_t end = i < 2 ? rest.find(L',', start) : rest.size();
            if (end == std::wstring::npos || !parseInt(rest.substr(start, end - start), parts[i]) || parts[i] > 255) {
                return L"not a colour";
            }
            start = end + 1;
        }
        text = L"RGB:" + std::to_wstring(parts[0]) + L"," + std::to_wstring(parts[1]) + L"," + std::to_wstring(parts[2]);
        return {};
    }
    return L"not a colour";
}

// "BYLAYER", "BYBLOCK" or a line type of the working drawing.
Refusal checkLinetype(std::wstring& text)
{
    std::wstring value = upper(text);
    if (value == L"BYLAYER" || value == L"BYBLOCK") {
        text = value;
        return {};
    }
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbLinetypeTable* table = nullptr;
    if (!db || db->getLinetypeTable(table, AcDb::kForRead) != Acad::eOk) return L"no drawing";
    // The name is looked up and kept as typed; only the two keywords above are rewritten to upper
    // case.
    bool known = table->has(text.c_str());
    table->close();
    return known ? Refusal() : L"no such line type";
}

// An empty result means the layer could not be opened or has no name; the CLAYER reader turns that
// into a failed get.
std::wstring currentLayerName(AcDbDatabase* db)
{
    AcDbLayerTableRecord* layer = nullptr;
    if (acdbOpenObject(layer, db->clayer(), AcDb::kForRead) != Acad::eOk) return {};
    const wchar_t* name = nullptr;
    layer->getName(name);
    // Copied before the close, because getName hands out only a pointer.
    std::wstring result = name ? name : L"";
    layer->close();
    return result;
}

// Works in two steps: the name is resolved to an id through the layer table, then the record is
// opened just to see whether it is frozen. Table and record are both closed again before the
// database is told to switch, and every failure leaves the current layer as it was.
Refusal setCurrentLayer(const std::wstring& name)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbLayerTable* table = nullptr;
    if (!db || db->getLayerTable(table, AcDb::kForRead) != Acad::eOk) return L"no drawing";
    AcDbObjectId layerId;
    Acad::ErrorStatus es = table->getAt(name.c_str(), layerId);
    table->close();
    if (es != Acad::eOk) return L"no such layer";
    AcDbLayerTableRecord* layer = nullptr;
    if (acdbOpenObject(layer, layerId, AcDb::kForRead) != Acad::eOk) return L"no such layer";
    bool frozen = layer->isFrozen();
    layer->close();
    if (frozen) return L"the layer is frozen";
    return db->setClayer(layerId) == Acad::eOk ? Refusal() : L"no such layer";
}

void setPoint(Value& value, const AcGePoint3d& p)
{
    value.point[0] = p.x;
    value.point[1] = p.y;
    value.point[2] = p.z;
}

void setPoint(Value& value, const AcGeVector3d& v)
{
    value.point[0] = v.x;
    value.point[1] = v.y;
    value.point[2] = v.z;
}

// The matrix takes UCS coordinates to world coordinates; its inverse goes the other way.
AcGeMatrix3d currentUcs()
{
    AcGeMatrix3d ucs;
    acedGetCurrentUCS(ucs);
    return ucs;
}

// The current UCS as its origin and axes, the frame the UCS setters change one part of.
struct UcsFrame {
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
};

// Setters read the whole frame, replace the part they are about and hand the frame back, so the
// remaining parts must come from here and not from defaults.
UcsFrame currentUcsFrame()
{
    UcsFrame frame;
    currentUcs().getCoordSystem(frame.origin, frame.x, frame.y, frame.z);
    return frame;
}

// Whether the frame is acceptable is left to acedSetCurrentUCS; any status but eOk becomes a
// refusal.
Refusal setCurrentUcsFrame(const UcsFrame& frame)
{
    AcGeMatrix3d ucs;
    ucs.setCoordSystem(frame.origin, frame.x, frame.y, frame.z);
    return acedSetCurrentUCS(ucs) == Acad::eOk ? Refusal() : Refusal(L"not a coordinate system");
}

// World point or direction into the current UCS.
AcGePoint3d toUcs(const AcGePoint3d& p)
{
    // A point is affected by the UCS origin, a direction is not. With the origin at (10,0,0) and
    // world axes, the world point (15,0,0) becomes (5,0,0), while the direction (1,0,0) stays
    // (1,0,0).
    return currentUcs().inverse() * p;
}

AcGeVector3d toUcs(const AcGeVector3d& v)
{
    return currentUcs().inverse() * v;
}

// Both maps use the upper-case name as key. A name has an entry in values only if its variable has
// no read function.
struct Registry {
    std::map<std::wstring, Variable> variables;
    std::map<std::wstring, Value> values;
};

// The name must be given in upper case, since lookups fold the caller's name and compare exactly.
// The initial value is not checked against the limits.
void addShort(Registry& r, const wchar_t* name, int initial, int minimum, int maximum)
{
    Variable v;
    v.kind = Kind::kShort;
    v.initial.integer = initial;
    v.minimum = minimum;
    v.maximum = maximum;
    r.variables[name] = v;
}

void addReal(Registry& r, const wchar_t* name, double initial)
{
    Variable v;
    v.kind = Kind::kReal;
    v.initial.real = initial;
    r.variables[name] = v;
}

// The check runs when the variable is set, not on the initial text, so that text must already be
// in its normalised form.
void addText(Registry& r, const wchar_t* name, const wchar_t* initial,
             std::function<Refusal(std::wstring&)> check = nullptr)
{
    Variable v;
    v.kind = Kind::kText;
    v.initial.text = initial;
    v.checkText = std::move(check);
    r.variables[name] = v;
}

void addPoint2d(Registry& r, const wchar_t* name, double x, double y)
{
    Variable v;
    v.kind = Kind::kPoint2d;
    v.initial.point[0] = x;
    v.initial.point[1] = y;
    r.variables[name] = v;
}

void addBacked(Registry& r, const wchar_t* name, Kind kind, std::function<bool(Value&)> read,
               std::function<Refusal(const Value&)> write = nullptr)
{
    Variable v;
    v.kind = kind;
    v.read = std::move(read);
    v.write = std::move(write);
    // Tests v.write, not the parameter, which has been moved from by now.
    v.readOnly = !v.write;
    r.variables[name] = v;
}

Registry buildRegistry()
{
    Registry r;
    // Drafting aids.
    addShort(r, L"ORTHOMODE", 0, 0, 1);
    addShort(r, L"OSMODE", 4133, 0, SHRT_MAX);
    addShort(r, L"SNAPMODE", 0, 0, 1);
    addShort(r, L"GRIDMODE", 0, 0, 1);
    addReal(r, L"SNAPANG", 0.0);
    addPoint2d(r, L"SNAPBASE", 0.0, 0.0);
    addPoint2d(r, L"SNAPUNIT", 10.0, 10.0);
    addShort(r, L"DRAGMODE", 2, 0, 2);
    // Selection and grips.
    addShort(r, L"PICKSTYLE", 1, 0, 3);
    addShort(r, L"PICKFIRST", 1, 0, 1);
    addShort(r, L"PICKADD", 1, 0, 2);
    addShort(r, L"GRIPS", 1, 0, 2);
    addShort(r, L"HIGHLIGHT", 1, 0, 1);
    // Command line and dialogs.
    addShort(r, L"CMDECHO", 1, 0, 1);
    addShort(r, L"FILEDIA", 1, 0, 1);
    addShort(r, L"EXPERT", 0, 0, 5);
    addShort(r, L"ATTREQ", 1, 0, 1);
    addShort(r, L"ATTDIA", 0, 0, 1);
    // New objects.
    addText(r, L"CECOLOR", L"BYLAYER", checkColour);
    addText(r, L"CELTYPE", L"BYLAYER", checkLinetype);
    addShort(r, L"CELWEIGHT", -1, -3, 211);
    addReal(r, L"ELEVATION", 0.0);
    addReal(r, L"THICKNESS", 0.0);
    addReal(r, L"TEXTSIZE", 2.5);
    addShort(r, L"MIRRTEXT", 0, 0, 1);
    // Units (drawings are in millimetres).
    addShort(r, L"INSUNITS", 4, 0, 24);
    addShort(r, L"LUNITS", 2, 1, 5);
    addShort(r, L"LUPREC", 4, 0, 8);
    addShort(r, L"AUNITS", 0, 0, 4);
    addShort(r, L"AUPREC", 0, 0, 8);
    addReal(r, L"ANGBASE", 0.0);
    addShort(r, L"ANGDIR", 0, 0, 1);
    // Display.
    addShort(r, L"UCSICON", 3, 0, 3);
    addShort(r, L"UCSFOLLOW", 0, 0, 1);
    addShort(r, L"TILEMODE", 1, 0, 1);

    addBacked(r, L"LASTPOINT", Kind::kPoint3d,
              [](Value& v) { arxLastPoint(v.point); return true; },
              [](const Value& v) { arxSetLastPoint(v.point); return Refusal(); });
    addBacked(r, L"CLAYER", Kind::kText,
              [](Value& v) {
                  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
                  // With no working database the read fails, and acedGetVar answers RTERROR
                  // instead of an empty name.
                  if (!db) return false;
                  v.text = currentLayerName(db);
                  return !v.text.empty();
              },
              [](const Value& v) { return setCurrentLayer(v.text); });
    // A script sets the UCS through these two: its origin, and its X axis (the Y axis kept in
    // the plane of the new X axis and the old Y axis).
    addBacked(
        r, L"UCSORG", Kind::kPoint3d,
        [](Value& v) {
            // Transforming the UCS's own origin gives its position in world coordinates.
            setPoint(v, currentUcs() * AcGePoint3d::kOrigin);
            return true;
        },
        [](const Value& v) {
            UcsFrame frame = currentUcsFrame();
            frame.origin = AcGePoint3d(v.point[0], v.point[1], v.point[2]);
            return setCurrentUcsFrame(frame);
        });
    addBacked(
        r, L"UCSXDIR", Kind::kPoint3d,
        [](Value& v) {
            // Transforming a vector leaves the origin out, so this is the pure axis direction in
            // world coordinates.
            setPoint(v, currentUcs() * AcGeVector3d(1, 0, 0));
            return true;
        },
        [](const Value& v) {
            UcsFrame frame = currentUcsFrame();
            const AcGeVector3d newX(v.point[0], v.point[1], v.point[2]);
            // A zero vector has no direction to normalise, and one parallel to Y would give a zero
            // cross product and so no Z axis.
            if (newX.isZeroLength() || newX.isParallelTo(frame.y)) return Refusal(L"the X axis runs along the Y axis");
            frame.x = newX.normal();
            frame.z = frame.x.crossProduct(frame.y).normal();
            return setCurrentUcsFrame(frame);
        });
    addBacked(r, L"UCSYDIR", Kind::kPoint3d, [](Value& v) {
        setPoint(v, currentUcs() * AcGeVector3d(0, 1, 0));
        return true;
    });
    addBacked(r, L"WORLDUCS", Kind::kShort, [](Value& v) {
        // The comparison uses the library's default tolerance, so tiny rounding differences still
        // count as the world system.
        v.integer = currentUcs().isEqualTo(AcGeMatrix3d::kIdentity) ? 1 : 0;
        return true;
    });
    addBacked(r, L"VIEWSIZE", Kind::kReal, [](Value& v) {
        v.real = arxCurrentView().height;
        return true;
    });
    addBacked(r, L"VIEWCTR", Kind::kPoint3d, [](Value& v) {
        setPoint(v, toUcs(arxCurrentView().center));
        return true;
    });
    addBacked(r, L"VIEWDIR", Kind::kPoint3d, [](Value& v) {
        setPoint(v, toUcs(arxCurrentView().direction));
        return true;
    });
    addBacked(r, L"TARGET", Kind::kPoint3d, [](Value& v) {
        setPoint(v, toUcs(arxCurrentView().target));
        return true;
    });
    addBacked(r, L"CMDACTIVE", Kind::kShort, [](Value& v) {
        v.integer = acedEditor->isCommandActive() ? 1 : 0;
        return true;
    });
    addBacked(r, L"CMDNAMES", Kind::kText, [](Value& v) {
        v.text = acedEditor->activeCommand();
        return true;
    });
    addBacked(r, L"DWGNAME", Kind::kText, [](Value& v) {
        AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
        // Paths go through UTF-8: wide conversions throw for "ü" under the C locale.
        std::filesystem::path path(toUtf8(db && db->filename() ? db->filename() : L""));
        // Only the last path component is answered: "/work/a.dwg" gives "a.dwg". A drawing without
        // a file name gets a fixed name.
        v.text = path.empty() ? L"Drawing1.dwg" : fromUtf8(path.filename().string());
        return true;
    });
    addBacked(r, L"DWGPREFIX", Kind::kText, [](Value& v) {
        AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
        std::filesystem::path path(toUtf8(db && db->filename() ? db->filename() : L""));
        std::error_code error;  // a vanished working folder gives an empty prefix, not an exception
        // An unnamed drawing answers the current folder. A file name without any folder has an
        // empty parent path, and the prefix is then empty too.
        std::filesystem::path folder = path.empty() ? std::filesystem::current_path(error) : path.parent_path();
        v.text = folder.empty() ? L"" : fromUtf8(folder.string()) + L"/";
        return true;
    });

    // Must run after all the variables are added. A plain variable missed here would read as a
    // zero or empty value, because acedGetVar looks it up with operator[].
    for (const auto& [name, variable] : r.variables) {
        if (!variable.read) r.values[name] = variable.initial;
    }
    return r;
}

// The table is built on the first call and lives until the program ends; callers get a reference,
// so what they store persists.
Registry& registry()
{
    static Registry r = buildRegistry();
    return r;
}

// The value a result buffer carries for a variable of the given kind; false for the wrong kind.
bool valueOf(const resbuf& rb, Kind kind, Value& value)
{
    // Checks the kind and finiteness only; acedSetVar applies the range afterwards.
    switch (kind) {
    case Kind::kShort:
        if (rb.restype == RTSHORT) value.integer = rb.resval.rint;
        else if (rb.restype == RTLONG) value.integer = rb.resval.rlong;
        else return false;
        return true;
    case Kind::kReal:
        if (rb.restype == RTREAL || rb.restype == RTANG) value.real = rb.resval.rreal;
        else if (rb.restype == RTSHORT) value.real = rb.resval.rint;
        else if (rb.restype == RTLONG) value.real = rb.resval.rlong;
        else return false;
        // NaN and infinity are refused here, and acedSetVar reports them as a value of the wrong
        // kind.
        return std::isfinite(value.real);
    case Kind::kText:
        if (rb.restype != RTSTR || !rb.resval.rstring) return false;
        value.text = rb.resval.rstring;
        return true;
    case Kind::kPoint2d:
    case Kind::kPoint3d:
        if (rb.restype != RT3DPOINT && rb.restype != RTPOINT) return false;
        for (int i = 0; i < 3; ++i) value.point[i] = rb.resval.rpoint[i];
        // Has to come before the finiteness test: a 2D sender may leave the third coordinate
        // unset, and that must not decide the outcome.
        if (rb.restype == RTPOINT || kind == Kind::kPoint2d) value.point[2] = 0.0;
        return std::isfinite(value.point[0]) && std::isfinite(value.point[1]) && std::isfinite(value.point[2]);
    }
    return false;
}

// Returns RTERROR so that a caller can report and leave in one statement.
int refuse(const std::wstring& name, const std::wstring& reason)
{
    HostLog::instance().error(L"Setting system variable \"" + name + L"\" refused: " + reason + L".");
    return RTERROR;
}

}  // namespace

// The result is written only once the value is at hand, so a failed get leaves it untouched. A
// string it already holds is not freed, so the caller releases that first when reusing a buffer.
int acedGetVar(const wchar_t* name, resbuf* result)
{
    if (!name || !result) return RTERROR;
    std::wstring key = upper(name);
    auto it = registry().variables.find(key);
    if (it == registry().variables.end()) return RTERROR;
    const Variable& variable = it->second;
    Value value;
    if (variable.read) {
        if (!variable.read(value)) return RTERROR;
    } else {
        value = registry().values[key];
    }
    result->rbnext = nullptr;
    switch (variable.kind) {
    case Kind::kShort:
        result->restype = RTSHORT;
        result->resval.rint = static_cast<short>(value.integer);
        break;
    case Kind::kReal:
        result->restype = RTREAL;
        result->resval.rreal = value.real;
        break;
    case Kind::kText: {
        result->restype = RTSTR;
        // One extra place for the terminator, which the copy includes. Allocated with new[] to
        // match the delete[] in acutDelString.
        auto* text = new wchar_t[value.text.size() + 1];
        std::wmemcpy(text, value.text.c_str(), value.text.size() + 1);
        result->resval.rstring = text;
        break;
    }
    case Kind::kPoint2d:
    case Kind::kPoint3d:
        result->restype = variable.kind == Kind::kPoint2d ? RTPOINT : RT3DPOINT;
        // The third coordinate is copied for a 2D variable as well; it is zero there, since
        // valueOf clears it on every set.
        for (int i = 0; i < 3; ++i) result->resval.rpoint[i] = value.point[i];
        break;
    }
    return RTNORM;
}

int acedSetVar(const wchar_t* name, const resbuf* rb)
{
    if (!name) return RTERROR;
    std::wstring key = upper(name);
    auto it = registry().variables.find(key);
    if (it == registry().variables.end()) return refuse(key, L"unknown variable name");
    const Variable& variable = it->second;
    if (variable.readOnly) return refuse(key, L"read only");
    Value value;
    if (!rb || !valueOf(*rb, variable.kind, value)) return refuse(key, L"value of the wrong kind");
    // Setting ORTHOMODE to 2, for example, is refused with "value out of range (0 to 1)".
    if (variable.kind == Kind::kShort && (value.integer < variable.minimum || value.integer > variable.maximum)) {
        return refuse(key, L"value out of range (" + std::to_wstring(variable.minimum) + L" to " +
                               std::to_wstring(variable.maximum) + L")");
    }
    // Backed variables end here and never reach the value map, so the editor state remains the
    // only copy.
    if (variable.write) {
        Refusal why = variable.write(value);
        return why.empty() ? RTNORM : refuse(key, why);
    }
    if (variable.checkText) {
        // The check may rewrite value.text, and the rewritten form is what gets stored below.
        Refusal why = variable.checkText(value.text);
        if (!why.empty()) return refuse(key, why);
    }
    registry().values[key] = value;
    return RTNORM;
}

// Only the parsing is done here. Read-only state, range and text checks are left to acedSetVar,
// which reports its own refusals.
int arxSetVarFromText(const wchar_t* name, const std::wstring& text)
{
    if (!name) return RTERROR;
    std::wstring key = upper(name);
    auto it = registry().variables.find(key);
    if (it == registry().variables.end()) return refuse(key, L"unknown variable name");
    resbuf rb{};
    switch (it->second.kind) {
    case Kind::kShort: {
        // The sign is taken off because parseInt accepts digits only: "-3" gives magnitude 3 and
        // then -3. A lone "-" leaves an empty text and is refused, as is "+3".
        bool negative = !text.empty() && text[0] == L'-';
        int magnitude = 0;
        if (!parseInt(negative ? text.substr(1) : text, magnitude)) return refuse(key, L"not an integer");
        // Passed as a long so that 40000 reaches the range check whole instead of being cut to a
        // short.
        rb.restype = RTLONG;
        rb.resval.rlong = negative ? -magnitude : magnitude;
        break;
    }
    case Kind::kReal: {
        std::size_t used = 0;
        try {
            rb.resval.rreal = std::stod(text, &used);
        } catch (...) {
            used = 0;
        }
        // The whole text must be consumed: "2.5mm" stops after 3 of 5 characters and is refused.
        // The empty text needs its own test, because there both counts are zero.
        if (text.empty() || used != text.size()) return refuse(key, L"not a number");
        rb.restype = RTREAL;
        break;
    }
    case Kind::kText:
        rb.restype = RTSTR;
        // The cast only satisfies the buffer's type. valueOf copies the string, and text outlives
        // the call, so nothing here is to be freed.
        rb.resval.rstring = const_cast<wchar_t*>(text.c_str());
        break;
    case Kind::kPoint2d:
    case Kind::kPoint3d:
        if (!arxParsePoint(text, rb.resval.rpoint)) return refuse(key, L"not a point");
        // Used for 2D variables too; valueOf then sets z to zero.
        rb.restype = RT3DPOINT;
        break;
    }
    return acedSetVar(key.c_str(), &rb);
}

// Goes through acedGetVar, so stored and backed variables are handled alike; text is left
// unchanged on failure.
bool arxVarAsText(const wchar_t* name, std::wstring& text)
{
    resbuf rb{};
    if (acedGetVar(name, &rb) != RTNORM) return false;
    std::wstring buffer;
    switch (rb.restype) {
    case RTSHORT: text = std::to_wstring(rb.resval.rint); break;
    // Fifteen significant digits hide binary rounding: 0.1 shows as "0.1", not
    // "0.10000000000000001".
    case RTREAL: buffer = sformat(L"%.15g", rb.resval.rreal); text = buffer; break;
    case RTSTR:
        text = rb.resval.rstring;
        // The string is a fresh copy made by acedGetVar and has to be released here.
        acutDelString(rb.resval.rstring);
        break;
    case RTPOINT: buffer = sformat(L"%.15g,%.15g", rb.resval.rpoint[0], rb.resval.rpoint[1]); text = buffer; break;
    // RT3DPOINT is the one type acedGetVar can still have answered.
    default:
        buffer = sformat(L"%.15g,%.15g,%.15g", rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
        text = buffer;
        break;
    }
    return true;
}

// Since the pointer is nulled, a second call on the same variable does nothing.
void acutDelString(wchar_t*& text)
{
    delete[] text;
    text = nullptr;
}

// Writes the initial values directly, without the checks of acedSetVar. Backed variables such as
// CLAYER or LASTPOINT keep their state.
void arxResetSystemVariables()
{
    Registry& r = registry();
    for (const auto& [name, variable] : r.variables) {
        if (!variable.read) r.values[name] = variable.initial;
    }
}

std::vector<std::wstring> arxSystemVariableNames()
{
    std::vector<std::wstring> names;
    // The map iterates in key order, which gives the sorted list; backed and read-only variables
    // are included.
    for (const auto& [name, variable] : registry().variables) names.push_back(name);
    return names;
}
