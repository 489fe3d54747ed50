/*
 * Turns a set of sizes into a part drawing and puts it into the catalogue. The values first become
 * a file path, and a readable drawing already at that path is reused. Otherwise flanges, pipes,
 * connection points and scaled bodies are collected in a Parts list, moved into a block of the
 * working drawing, written from there into a drawing of their own, given descriptive variables and
 * saved. The flange and pipe rows and the target folder come from the shared
 * armaturGeneratorLookup, so that has to be set up first. A failed step ends the chain with an
 * empty or null result.
 */
#include "nvkArmaturGenerator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "AcDbAnschluss.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcDbSymbolTables.h"
#include "AcGePlane.h"
#include "AcGeScale3d.h"
#include "BlockRefErstellen.h"
#include "CDirPath.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "TextCodec.h"
#include "nvkAppPaths.h"
#include "nvkArmaturLookup.h"
#include "nvkCatalogCmds.h"
#include "nvkCatalogManager.h"
#include "nvkDbFlansch.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbRohr.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace {

const AcGeVector3d& kX = AcGeVector3d::kXAxis;
const AcGeVector3d& kY = AcGeVector3d::kYAxis;
const AcGeVector3d& kZ = AcGeVector3d::kZAxis;

// The three connection words open the file name, folder names the directory, and shortText takes
// PN, DN and installation length in that order. Those pass through the translation; type is
// written to the drawing untranslated.
struct KindWords {
    const wchar_t* flange;
    const wchar_t* female;
    const wchar_t* male;
    const wchar_t* folder;
    const wchar_t* shortText;
    const wchar_t* type;
};

// The enum value is the index, with no range check: the rows must stand in the order of
// nvkArmaturKind, and a new kind needs its own row here.
const KindWords& wordsOf(nvkArmaturKind kind)
{
    static const KindWords kWords[] = {
        {L"Flanschpumpe", L"IG-Verschraubungs-Pumpe", L"AG-Verschraubungs-Pumpe", L"Pumpen",
         L"Pumpe PN%.0f / DN%.0f (Einbaulänge %.0fmm)\r\n", L"Pumpe"},
        {L"Flansch-Doppelpumpe", L"IG-Verschraubungs-Doppelpumpe", L"AG-Verschraubungs-Doppelpumpe", L"Doppelpumpen",
         L"Doppelpumpe PN%.0f / DN%.0f (Einbaulänge %.0fmm)\r\n", L"Doppelpumpe"},
        {L"Flansch-Dreiwegeventil", L"IG-Verschraubungs-Dreiwegeventil", L"AG-Verschraubungs-Dreiwegeventil",
         L"Dreiwegeventile", L"Dreiwegeventil PN%.0f / DN%.0f (Einbaulänge %.0fmm)\r\n", L"Dreiwegeventil"},
    };
    return kWords[static_cast<int>(kind)];
}

// A translated format is used only when it keeps the conversions of the one it stands for.
std::wstring checkedFormat(const wchar_t* format)
{
    // The comparison takes the four characters from each percent sign, exactly the length of %.0f.
    // The pump text gives %.0f%.0f%.0f; a translation with %d in one place gives another string
    // and loses to the original, since sformat would read a double as an int.
    const std::wstring translated = nvkTubeplanText(format);
    auto conversions = [](const std::wstring& text) {
        std::wstring found;
        for (std::size_t at = text.find(L'%'); at != std::wstring::npos; at = text.find(L'%', at + 2))
            found += text.substr(at, 4);
        return found;
    };
    return conversions(translated) == conversions(format) ? translated : std::wstring(format);
}

// A file or folder word must stay one plain name: a translation cannot lead elsewhere.
std::wstring plainWord(const wchar_t* word)
{
    // An empty word, a dot name, a separator or a drive colon makes the untranslated word stand
    // in.
    const std::wstring translated = nvkTubeplanText(word);
    const bool plain = !translated.empty() && translated != L"." && translated != L".." &&
                       translated.find_first_of(L"/\\:") == std::wstring::npos;
    return plain ? translated : std::wstring(word);
}

// Code 0 is +Y, 1 is -X and every other value ends at +X. The motors are placed on the -Y side, so
// code 0 leads away from them.
AcGeVector3d branchDirection(int direction)
{
    if (direction == 0) return kY;
    if (direction == 1) return -kX;
    return kX;
}

// Colour index 0 is ByBlock, and entities on layer 0 take the layer of the insert, so the placed
// part shows the properties of its block reference.
void byBlock(AcDbEntity* entity)
{
    entity->setColorIndex(0);
    entity->setLayer(L"0");
}

// What the part holds, in block order.
struct Parts {
    // The pointers own the entities until addBlock hands them to the database, so an early return
    // from a failed build frees what was gathered so far.
    std::vector<std::unique_ptr<AcDbEntity>> carriers;  // flanges, pipes, connection points
    std::vector<std::unique_ptr<AcDbEntity>> bodies;    // body, motors
};

// Port 1 is the end that faces into the part; it is marked occupied so that only port 0, at the
// given point, stays open for the tube plan. The returned pointer is not owning and stays valid
// while the vector grows, because only the unique_ptr moves, not the flange.
nvkDbFlansch* addFlange(Parts& parts, AcDbObjectId row, const AcGePoint3d& at, const AcGeVector3d& direction,
                        const AcGeVector3d& normal)
{
    auto flange = std::make_unique<nvkDbFlansch>();
    flange->setObjZeinh(1.0);
    flange->setDataWithStartPoint(row, at, direction, normal);
    byBlock(flange.get());
    if (NvkAnschluss* far = flange->getAnschluss(1)) far->setPermanentlyOccupied(true);
    parts.carriers.push_back(std::move(flange));
    return static_cast<nvkDbFlansch*>(parts.carriers.back().get());
}

// Both ends are occupied: a pipe only fills the inside of the part, and its open connections come
// from the flanges or from addPoint.
nvkDbRohr* addPipe(Parts& parts, AcDbObjectId row, const AcGePoint3d& from, const AcGePoint3d& to,
                   const AcGeVector3d& normal)
{
    auto pipe = std::make_unique<nvkDbRohr>();
    pipe->setObjZeinh(1.0);
    pipe->setDimensions(row);
    pipe->setGeometry(from, to, normal);
    for (int port = 0; port < 2; ++port)
        if (NvkAnschluss* end = pipe->getAnschluss(port)) end->setPermanentlyOccupied(true);
    byBlock(pipe.get());
    parts.carriers.push_back(std::move(pipe));
    return static_cast<nvkDbRohr*>(parts.carriers.back().get());
}

// Gives a threaded part the connection that a flange would otherwise bring, with DN, PN and
// connection code stored on the point itself.
void addPoint(Parts& parts, const nvkArmaturValues& v, const AcGePoint3d& at, const AcGeVector3d& first,
              const AcGeVector3d& second)
{
    auto point = std::make_unique<AcDbAnschluss>();
    point->setCoords(at, first, second);
    NvkAnschlussBauteilData& data = point->bauteilData();
    data.setDn(v.dn);
    data.setDurchmesser(v.dn);
    data.setPn(v.pn);
    data.setVerbindungsTyp(v.connection);
    point->setLayer(L"0");
    parts.carriers.push_back(std::move(point));
}

// The inner end of a flange, from which its length and the pipe ends are taken; the origin stands
// in when there is no port 1.
AcGePoint3d flangeEnd(const nvkDbFlansch* flange)
{
    const NvkAnschluss* far = flange->getAnschluss(1);
    return far ? far->getPosition() : AcGePoint3d();
}

// The drawings hold unit bodies, so the scale factors are directly the sizes along X, Y and Z. The
// reference goes into bodies and is owned there; a false result stops the && chains in buildParts.
bool addBody(Parts& parts, AcDbDatabase* db, const wchar_t* file, const AcGePoint3d& at, const AcGeScale3d& scale,
             std::wstring* why)
{
    const std::wstring path = getAppPathKind6() + L"Armaturbau\\" + file;
    AcDbBlockReference* reference = BlockRefErstellen(path, L"0", AcGePlane(at, kX, kY), scale, nullptr, db);
    if (!reference) {
        if (why) *why = sformat(L"Der Körper \"%ls\" kann nicht eingefügt werden.", path.c_str());
        return false;
    }
    reference->setColorIndex(0);
    parts.bodies.emplace_back(reference);
    return true;
}

// The part's entities; false (with the reason) when a row or a unit body is missing.
bool buildParts(const nvkArmaturValues& v, AcDbDatabase* db, Parts& parts, std::wstring* why)
{
    nvkArmaturLookup& lookup = armaturGeneratorLookup();
    const AcDbObjectId flangeRow = lookup.findArmaturFlansch(v.pn, v.dn);
    const AcDbObjectId pipeRow = lookup.findArmaturRohr(v.pn, v.dn);
    const bool flanged = v.connection == kArmaturFlansch;
    const bool valve = v.kind == nvkArmaturKind::kDreiwegeventil;
    // Only the flanged pump does without a pipe, as its body spans the gap between the flanges.
    // The other variants need the pipe row, so both rows are tested before any entity is made.
    const bool needsPipe = !flanged || v.kind != nvkArmaturKind::kPumpe;
    // A part without its rows would go into the catalogue without dimensions and be reused.
    if ((flanged && flangeRow.isNull()) || (needsPipe && pipeRow.isNull())) {
        if (why)
            *why = sformat(flanged && flangeRow.isNull() ? L"Kein Flansch für PN %g / DN %g im Teilesatz."
                                                         : L"Kein Rohr für PN %g / DN %g im Teilesatz.",
                           v.pn, v.dn);
        return false;
    }
    const double L = v.length;
    const AcGePoint3d origin = AcGePoint3d::kOrigin, top(0, 0, L), C(0, 0, 0.5 * L);
    const AcGeVector3d d = branchDirection(v.direction);
    double G = 0.0, W = 0.0;
    if (flanged) {
        nvkDbFlansch* first = addFlange(parts, flangeRow, origin, kZ, kY);
        // Both flanges (and the valve's third, from the centre) must fit in the length: shorter,
        // they overlap and the pipe between their ends runs backwards.
        const double flangeLength = (flangeEnd(first) - origin).dotProduct(kZ);
        // With flanges of 45 mm, a length of 300 passes (300 > 90) and leaves 210 between them,
        // while 90 is refused. The negated condition also refuses a NaN, for which every
        // comparison is false.
        if (!(flangeLength >= 0.0 && L > 2.0 * flangeLength + 1e-6)) {
            if (why)
                *why = sformat(L"Die Einbaulänge %g mm ist nicht länger als die beiden Flansche (je %g mm).", L,
                               flangeLength);
            return false;
        }
        nvkDbFlansch* second = addFlange(parts, flangeRow, top, -kZ, kY);
        // The branch is half the length long. For L = 300 and direction 1 the third flange stands
        // at (-150, 0, 150) and faces back to the centre.
        nvkDbFlansch* third = valve ? addFlange(parts, flangeRow, C + 0.5 * L * d, -d, kZ) : nullptr;
        const AcGePoint3d firstEnd = flangeEnd(first), secondEnd = flangeEnd(second);
        if (v.kind != nvkArmaturKind::kPumpe) addPipe(parts, pipeRow, firstEnd, secondEnd, kY);
        if (third) addPipe(parts, pipeRow, C, flangeEnd(third), kZ);
        // G is the clear length between the inner flange ends, W 80 percent of the flange's outer
        // diameter: a radius of 100 gives 160. If the row cannot be opened, W stays 0 and is
        // refused below.
        G = firstEnd.distanceTo(secondEnd);
        AcDbObjectPointer<nvkDbFlanschDataDictRecord> row(flangeRow, AcDb::kForRead);
        if (row.openStatus() == Acad::eOk) W = 2.0 * 0.8 * row->aussenRadius;
    } else {
        // Without flanges one pipe runs the whole length, and W becomes twice its diameter.
        nvkDbRohr* pipe = addPipe(parts, pipeRow, origin, top, kY);
        W = 2.0 * pipe->durchmesser();
        if (valve) addPipe(parts, pipeRow, C, C + 0.5 * L * d, kZ);
        // For each point the cross product of the two directions leads out of the part: Y x X is
        // -Z at the origin, X x Y is +Z at the top. The three branch cases below keep this rule,
        // so swapping a pair would turn the connection inwards.
        addPoint(parts, v, origin, kY, kX);
        addPoint(parts, v, top, kX, kY);
        if (valve) {
            if (v.direction == 0) addPoint(parts, v, C + 0.5 * L * d, -kX, kZ);
            else if (v.direction == 1) addPoint(parts, v, C + 0.5 * L * d, kY, -kZ);
            else addPoint(parts, v, C + 0.5 * L * d, kY, kZ);
        }
        // The body covers only a share of the length so that the pipe ends stay visible. For L =
        // 200 that is 120 for a valve, 160 with female and 140 with male thread.
        G = valve ? 0.6 * L : (v.connection == kArmaturInnengewinde ? 0.8 * L : 0.7 * L);
    }
    // A damaged row's size would scale the body to nothing, to infinity or to NaN.
    if (!(std::isfinite(W) && W > 0.0)) {
        if (why)
            *why = sformat(flanged ? L"Der Flansch für PN %g / DN %g hat keinen gültigen Außendurchmesser."
                                   : L"Das Rohr für PN %g / DN %g hat keinen gültigen Außendurchmesser.",
                           v.pn, v.dn);
        return false;
    }
    const double A = v.overhang;
    switch (v.kind) {
    case nvkArmaturKind::kPumpe: {
        // The overhang counts from the pipe axis, so the half body is taken off the motor. With W
        // = 160, G = 210 and A = 250 the motor is 192 wide, starts 80 from the axis and is 170
        // deep.
        const double H = std::min(1.2 * W, G);
        return addBody(parts, db, L"PumpeKoerper.dwg", C, AcGeScale3d(W, W, G), why) &&
               addBody(parts, db, L"PumpeMotor.dwg", C - 0.5 * W * kY, AcGeScale3d(H, A - 0.5 * W, H), why);
    }
    case nvkArmaturKind::kDoppelpumpe: {
        // The entered width sizes this body; W only had to pass the check above. With width 400, G
        // = 210 and A = 250, H is 210, and the two motors sit 84 to either side, 42 off the axis
        // and 208 deep.
        const double H = std::min(1.2 * v.width, G);
        return addBody(parts, db, L"DpumpeKoerper.dwg", C, AcGeScale3d(v.width, G, 1.3 * G), why) &&
               addBody(parts, db, L"DpumpeMotor_L.dwg", C - 0.2 * G * kY - 0.4 * G * kX,
                       AcGeScale3d(H, A - 0.2 * G, H), why) &&
               addBody(parts, db, L"DpumpeMotor_R.dwg", C - 0.2 * G * kY + 0.4 * G * kX,
                       AcGeScale3d(H, A - 0.2 * G, H), why);
    }
    case nvkArmaturKind::kDreiwegeventil: {
        const double H = 0.9 * G;
        if (!addBody(parts, db, L"MischerKoerper.dwg", C, AcGeScale3d(G, G, G), why)) return false;
        // An overhang of 0 means a valve without motor, which is complete with its body alone. The
        // pumps have no such case.
        if (std::fabs(A) <= 1e-10) return true;
        return addBody(parts, db, L"MischerMotor.dwg", C - 0.5 * G * kY, AcGeScale3d(H, A - 0.5 * G, H), why);
    }
    }
    return false;
}

// The block of the part in the working drawing, named like the part; null when it cannot be
// added.
AcDbObjectId addBlock(AcDbDatabase* db, const std::wstring& name, Parts& parts)
{
    AcDbBlockTable* blocks = nullptr;
    if (db->getBlockTable(blocks, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    // The block of an earlier generation of the same part stays in the drawing; a part built
    // again (its file gone or no drawing) takes the next free name.
    std::wstring free = name;
    // If "Flanschpumpe_300_250_16_50" is taken, the block becomes "Flanschpumpe_300_250_16_50_2".
    // Only the block name changes; the file keeps the plain name.
    for (int n = 2; blocks->has(free.c_str()) && n < 1000; ++n) free = name + sformat(L"_%d", n);
    auto* block = new AcDbBlockTableRecord();
    AcDbObjectId blockId;
    // The name must be set before add, which files the record under it. Once added, the record
    // belongs to the database and may only be closed; before that it is still ours to delete.
    const bool added = block->setName(free.c_str()) == Acad::eOk && blocks->add(blockId, block) == Acad::eOk;
    blocks->close();
    if (!added) {
        delete block;
        return AcDbObjectId();
    }
    for (auto* list : {&parts.carriers, &parts.bodies}) {
        for (auto& entity : *list) {
            AcDbObjectId id;
            // An appended entity belongs to the database, so the unique_ptr must release it or it
            // would be deleted twice. One that is not appended stays in the list and is freed with
            // it.
            if (block->appendAcDbEntity(id, entity.get()) == Acad::eOk) entity.release()->close();
        }
    }
    block->close();
    return blockId;
}

// A part generated before is reused as it is; a file at its place that is no drawing (an
// interrupted save, a file put there by hand) is no part, and the part is built again over it.
bool isReadablePart(const std::wstring& path)
{
    std::error_code ignored;
    const std::filesystem::path file = basekit::hostPath(path);
    if (!std::filesystem::exists(file, ignored)) return false;
    if (!std::filesystem::is_regular_file(file, ignored)) return true;  // refused where it is added
    // The database is made without default contents, which readDwgFile requires, and without a
    // document, so the test does not touch the open drawing.
    AcDbDatabase part(false, true);
    return part.readDwgFile(file.wstring().c_str()) == Acad::eOk;
}

// Whether the values can make a part: finite sizes within what any pump or valve has. PN and
// DN come from the parts set's lists and name the part's folders as whole numbers.
bool soundValues(const nvkArmaturValues& v)
{
    // The finite test comes first and refuses NaN and infinity. Zero passes, because a pump or
    // valve may leave the width at 0.
    auto within = [](double value, double highest) { return std::isfinite(value) && value >= 0.0 && value <= highest; };
    return within(v.length, 1.0e6) && within(v.overhang, 1.0e6) && within(v.width, 1.0e6) &&
           within(v.pn, nvkTubeplanLimit(nvkLimit::kPressure).highest) &&
           within(v.dn, nvkTubeplanLimit(nvkLimit::kDn).highest);
}

}  // namespace

std::wstring armaturPartPath(const nvkArmaturValues& v)
{
    const KindWords& words = wordsOf(v.kind);
    const wchar_t* word = v.connection == kArmaturFlansch        ? words.flange
                          : v.connection == kArmaturInnengewinde ? words.female
                          : v.connection == kArmaturAussengewinde ? words.male
                                                                  : nullptr;
    // The values are tested before the casts below, as converting a NaN or an oversized double to
    // int is undefined.
    if (!word || !soundValues(v)) return std::wstring();
    std::wstring name = plainWord(word);
    switch (v.kind) {
    case nvkArmaturKind::kPumpe: name += sformat(L"_%.0f_%.0f_%.0f_%.0f", v.length, v.overhang, v.pn, v.dn); break;
    case nvkArmaturKind::kDoppelpumpe:
        name += sformat(L"_%.0f_%.0f_%.0f_%.0f_%.0f", v.length, v.overhang, v.width, v.pn, v.dn);
        break;
    // Every value that shapes the part must be in its name, or two different parts would share one
    // file. A valve therefore carries its direction: 200, 150, direction 1, PN 16, DN 50 gives
    // "Flansch-Dreiwegeventil_200_150_1_16_50".
    case nvkArmaturKind::kDreiwegeventil:
        name += sformat(L"_%.0f_%.0f_%d_%.0f_%.0f", v.length, v.overhang, v.direction, v.pn, v.dn);
        break;
    }
    const std::wstring folder = sformat(L"%ls%ls\\%d\\%d\\", armaturGeneratorLookup().targetFolder().c_str(),
                                        plainWord(words.folder).c_str(), static_cast<int>(v.pn),
                                        static_cast<int>(v.dn));
    return folder + name + L".dwg";
}

std::wstring armaturPartFile(const nvkArmaturValues& v, std::wstring* why)
{
    const std::wstring path = armaturPartPath(v);
    if (path.empty()) {
        // The path is empty for two reasons; testing the values again tells them apart.
        if (why) *why = soundValues(v) ? L"Unbekannte Anschlussart." : L"Ungültige Maße für das Bauteil.";
        return std::wstring();
    }
    if (isReadablePart(path)) return path;

    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return std::wstring();
    Parts parts;
    if (!buildParts(v, db, parts, why)) return std::wstring();
    const std::wstring name = std::filesystem::path(basekit::hostPath(path)).stem().wstring();
    const AcDbObjectId blockId = addBlock(db, name, parts);
    if (blockId.isNull()) {
        if (why) *why = sformat(L"Der Block \"%ls\" kann nicht angelegt werden.", name.c_str());
        return std::wstring();
    }
    AcDbDatabase* written = nullptr;
    // wblock copies the block's contents into a new database that the caller must delete, hence
    // the unique_ptr right after it.
    if (db->wblock(written, blockId) != Acad::eOk || !written) {
        if (why) *why = L"Das Bauteil kann nicht in eine Zeichnung geschrieben werden.";
        return std::wstring();
    }
    std::unique_ptr<AcDbDatabase> part(written);
    {
        // This scope ends the life of vars before the drawing it works on is saved.
        const KindWords& words = wordsOf(v.kind);
        NORVAKVARS vars(part.get());
        const std::wstring shortText = sformat(checkedFormat(words.shortText).c_str(), v.pn, v.dn, v.length) +
                                       NvkAnschlussBauteilData::getVerbindungsBezeichnung(v.connection);
        // Results up to kVarExists count as stored, so a variable that is already there is no
        // failure. The chain stops at the first one that cannot be made, before any file is
        // written.
        const bool stored = vars.make(L"BAUTEIL_KTEXT", shortText, VST_DRAWING) <= kVarExists &&
                            vars.make(L"BAUTEIL_CLASS", std::wstring(L"ARMATUR"), VST_DRAWING) <= kVarExists &&
                            vars.make(L"BAUTEIL_TYPE", std::wstring(words.type), VST_DRAWING) <= kVarExists;
        // A part without its class and short text would be listed as nothing.
        if (!stored) {
            if (why) *why = L"Die Bauteilvariablen können nicht gespeichert werden.";
            return std::wstring();
        }
    }
    const std::wstring folder = path.substr(0, path.find_last_of(L'\\') + 1);
    // The result is not looked at: a folder that could not be made shows up as a failing saveAs.
    nvkRecurseCreateDir(folder);
    const std::wstring hostFile = std::filesystem::path(basekit::hostPath(path)).wstring();
    if (part->saveAs(hostFile.c_str(), true, 31) != Acad::eOk) {
        if (why) *why = sformat(L"Die Datei \"%ls\" kann nicht geschrieben werden.", path.c_str());
        return std::wstring();
    }
    return path;
}

// "C:\Kat" and "C:\Kat\" both give "C:\Kat\KDX\"; an empty folder gives the relative "KDX\".
std::wstring armaturTargetFolder(const std::wstring& catalogueFolder)
{
    if (catalogueFolder.empty() || catalogueFolder.back() == L'\\' || catalogueFolder.back() == L'/')
        return catalogueFolder + L"KDX\\";
    return catalogueFolder + L"\\KDX\\";
}

nvkCatalogItem* generateArmatur(const nvkArmaturValues& v, std::wstring* why)
{
    const std::wstring path = armaturPartPath(v);
    // This must be asked before armaturPartFile runs, since afterwards a readable file is there in
    // both cases.
    const bool existed = !path.empty() && isReadablePart(path);
    const std::wstring file = armaturPartFile(v, why);
    if (file.empty()) return nullptr;
    nvkCatalogManager* catalogues = nvkDtCatalogManager::getDtInstance();
    nvkCatalogItem* item = nullptr;
    // A part generated before is only added again; a new one is added, then announced.
    if (existed) {
        nvkCatalogCmds::setCatalogisUpdated(kArmaturCatalogue, 1);
        item = catalogues->addCatalogFile(kArmaturCatalogue, file);
    } else {
        item = catalogues->addCatalogFile(kArmaturCatalogue, file);
        if (item) nvkCatalogCmds::setCatalogisUpdated(kArmaturCatalogue, 1);
    }
    if (!item && why)
        *why = sformat(L"Die Datei \"%ls\" kann nicht in den Katalog \"%ls\" aufgenommen werden.", file.c_str(),
                       kArmaturCatalogue);
    return item;
}

// Width and direction keep their defaults, and no reason is passed out: callers of these three
// short forms only see null on failure.
nvkCatalogItem* generatePumpe(double length, double overhang, double pn, double dn, int connection)
{
    nvkArmaturValues v;
    v.kind = nvkArmaturKind::kPumpe;
    v.length = length, v.overhang = overhang, v.pn = pn, v.dn = dn, v.connection = connection;
    return generateArmatur(v);
}

nvkCatalogItem* generateDoppelpumpe(double length, double overhang, double width, double pn, double dn,
                                    int connection)
{
    nvkArmaturValues v;
    v.kind = nvkArmaturKind::kDoppelpumpe;
    v.length = length, v.overhang = overhang, v.width = width, v.pn = pn, v.dn = dn, v.connection = connection;
    return generateArmatur(v);
}

nvkCatalogItem* generateDreiwegeventil(double length, double overhang, double pn, double dn, int connection,
                                       int direction)
{
    nvkArmaturValues v;
    v.kind = nvkArmaturKind::kDreiwegeventil;
    v.length = length, v.overhang = overhang, v.pn = pn, v.dn = dn, v.connection = connection;
    v.direction = direction;
    return generateArmatur(v);
}
