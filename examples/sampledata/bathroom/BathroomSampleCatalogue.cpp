/*
 * Writes a small bathroom catalogue to disk: the catalogue list, the product, extra-data and
 * variant texts, and the block drawings that go with them. The texts are constants, and the
 * drawings are built from boxes and insertion points and saved one database at a time. The parts
 * are tied together by names alone: article numbers link the variants and extra data to the
 * products, and block names link the products to the drawing files. A name changed in one place
 * must be changed in the others too. writeBathroomSampleCatalogue also installs the storage for
 * drawing variables, which must happen before the first drawing with values is saved.
 */
#include "BathroomSampleCatalogue.h"

#include <fstream>
#include <vector>

#include "AcDbAttributeDefinition.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbPolyFaceMesh.h"
#include "AcDbSymbolTables.h"
#include "ArxDrawingSettingsStorage.h"
#include "CNode.h"
#include "NORVAKVARS.h"
#include "TextCodec.h"

namespace {

namespace fs = std::filesystem;

void writeText(const fs::path& path, const std::wstring& text)
{
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next step. Binary mode keeps the line ends as they stand in the text.
    std::ofstream(path, std::ios::binary) << basekit::toUtf8(text);
}

// The caller owns the mesh until saveDrawing appends it to a database. lo must hold the smaller
// coordinates for the bottom and top named below to be right.
AcDbPolyFaceMesh* box(const AcGePoint3d& lo, const AcGePoint3d& hi)
{
    auto* mesh = new AcDbPolyFaceMesh();
    const double xs[2] = {lo.x, hi.x}, ys[2] = {lo.y, hi.y}, zs[2] = {lo.z, hi.z};
    for (double z : zs)
        for (double y : ys)
            for (double x : xs) mesh->appendVertex(AcGePoint3d(x, y, z));
    // Vertices: 1..4 bottom (x fastest, then y), 5..8 top.
    mesh->appendFace(1, 2, 4, 3);
    // Each face lists its corners around the edge, hence 8 before 7: the order 5, 6, 7, 8 would
    // cross over the diagonal, as 6 is (hi.x, lo.y) and 7 is (lo.x, hi.y).
    mesh->appendFace(5, 6, 8, 7);
    mesh->appendFace(1, 2, 6, 5);
    mesh->appendFace(3, 4, 8, 7);
    mesh->appendFace(1, 3, 7, 5);
    mesh->appendFace(2, 4, 8, 6);
    return mesh;
}

// An insertion point: an attribute definition "SWP<n>" standing in the block's YZ plane, so
// that its normal is the block's X axis (the direction along the wall).
AcDbAttributeDefinition* swp(int number, const AcGePoint3d& at)
{
    // The tag carries the number, so swp(2, ...) gives "SWP2"; the same text serves as prompt, and
    // the default value is empty.
    const std::wstring tag = L"SWP" + std::to_wstring(number);
    auto* definition = new AcDbAttributeDefinition(at, L"", tag.c_str(), tag.c_str());
    definition->setNormal(AcGeVector3d::kXAxis);
    definition->setInvisible(true);
    return definition;
}

// Values that saveDrawing stores as drawing variables beside the geometry. It writes all three
// when it is given a DrawingValues and none when the pointer is null.
struct DrawingValues {
    int flags = -1;  // -1: none written
    double height = 0.0;
    int fromFinishedFloor = 0;
};

// Saves the entities in the model space of a new drawing. Each one belongs to db once appended and
// is closed at once, so the caller must not use or delete it afterwards, nor pass the same entity
// to a second drawing.
void saveDrawing(const fs::path& path, const std::vector<AcDbEntity*>& entities, const DrawingValues* values = nullptr)
{
    fs::create_directories(path.parent_path());
    AcDbDatabase db(true, true);
    AcDbBlockTable* table = nullptr;
    db.getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    table->close();
    for (AcDbEntity* entity : entities) {
        space->appendAcDbEntity(entity);
        entity->close();
    }
    space->close();
    if (values) {
        // The variables are made before saveAs so that they can go into the file with the drawing.
        NORVAKVARS vars(&db);
        vars.make(L"BAUTEIL_FLAGS", values->flags, VST_DRAWING);
        vars.make(L"BAUTEIL_MONTAGE_HOEHE", values->height, VST_DRAWING);
        vars.make(L"BAUTEIL_MONTAGE_VONFFB", values->fromFinishedFloor, VST_DRAWING);
    }
    db.saveAs(path.wstring().c_str());
    // db is a local object, and the next call may place its database at the same address.
    // Forgetting it here, while it still exists, keeps values from being carried over to another
    // drawing.
    NORVAKVARS::forgetDrawing(&db);
}

// Each BLOCKNAME is the stem of a drawing written to the "3D" folder below. The first two numbers
// of IW_GEOMETRIE agree with the box in that drawing: KWIX_MOD_TRAV has 400:400 and a box from x =
// -400 to 400. Change the text and the box together. Article 200 has no IW_GEOMETRIE here; its
// line stands in kExtData.
const wchar_t* const kCatalogue =
    L"#PRD 1\n"
    L"# The sample bathroom catalogue: components and the modules of the pre-wall system.\n"
    L"[KORL_KWIX]\n"
    L"  [ARTIKEL]\n"
    L"    100=WC Element:WC-Element für wandhängende WCs, Bauhöhe 1120 mm\n"
    L"    200=Waschtisch Element:Waschtisch-Element, Bauhöhe 1120 mm\n"
    L"  [/ARTIKEL]\n"
    L"  [GRUPPE]\n"
    L"    NAME=Sanitärobjekte\n"
    L"    [PRODUKT]\n"
    L"      ARTNR=100\n      BLOCKNAME=KWIX_WC_100\n      NAME=WC Element\n      KTEXT=WC Element\n"
    L"      FLAGS=BARRIEREFREI:0\n      MONTAGE=400:OKFFB:ANWAND\n      IW_GEOMETRIE=180:180:400:0:0:0:0\n"
    L"      GEWICHT=21.5\n"
    L"      [DWGTEXT]\n        Z1=WC Element\n        Z2=Höhe®400\n      [/DWGTEXT]\n"
    L"    [/PRODUKT]\n"
    L"    [PRODUKT]\n"
    L"      ARTNR=200\n      BLOCKNAME=KWIX_WT_200\n      NAME=Waschtisch\n      KTEXT=Waschtisch Element\n"
    L"      MONTAGE=850:OKFFB:ANWAND\n      GEWICHT=12\n"
    L"    [/PRODUKT]\n"
    L"  [/GRUPPE]\n"
    L"  [GRUPPE]\n"
    L"    NAME=Module\n"
    L"    [PRODUKT]\n"
    L"      ARTNR=M-WC\n      BLOCKNAME=KWIX_MOD_WC\n      KTEXT=WC-Modul\n      MONTAGE=0:OKFFB:INWAND\n"
    L"      IW_GEOMETRIE=250:250:1120:0:0:110:60\n      GEWICHT=14.5\n"
    L"    [/PRODUKT]\n"
    L"    [PRODUKT]\n"
    L"      ARTNR=M-TRAV\n      BLOCKNAME=KWIX_MOD_TRAV\n      KTEXT=Traverse\n      MONTAGE=0:OKFFB:INWAND\n"
    L"      IW_GEOMETRIE=400:400:30:30:0:40:0\n      GEWICHT=2.2\n"
    L"    [/PRODUKT]\n"
    L"    [PRODUKT]\n"
    L"      ARTNR=M-WT\n      BLOCKNAME=KWIX_MOD_WT\n      KTEXT=Waschtisch-Modul\n      MONTAGE=0:OKFFB:INWAND\n"
    L"      IW_GEOMETRIE=250:250:1120:0:0:100:0\n      GEWICHT=9\n"
    L"    [/PRODUKT]\n"
    L"  [/GRUPPE]\n"
    L"[/KORL_KWIX]\n";

// The washbasin's values come from the extra-data file, which also makes it barrier-free and
// gives its label text.
const wchar_t* const kExtData =
    L"[ExtData]\n"
    L"  [GRUPPE]\n"
    L"    [PRODUKT]\n"
    L"      ARTNR=200\n      FLAGS=BARRIEREFREI:1\n      MONTAGE=850:OKFFB:ANWAND\n"
    L"      IW_GEOMETRIE=300:300:850:0:0:100:0\n      GEWICHT=13.5\n"
    L"      [DWGTEXT]\n        Z1=Waschtisch 600\n        Z2=barrierefrei\n      [/DWGTEXT]\n"
    L"    [/PRODUKT]\n"
    L"  [/GRUPPE]\n"
    L"[/ExtData]\n";

// An ARTNR such as KORL_KWIX:M-WC joins the catalogue's section name and an article number from
// kCatalogue. The first two variants share the filters of their group, while the washbasin variant
// stands outside it and carries its own. In the second variant the traverse is nested inside the
// WC module, with 800 as its last EINBAU value and LMODUL as its reference. The doubled backslash
// puts a backslash and an n into the file, not a line break.
const wchar_t* const kVariants =
    L"[Modulvarianten]\n"
    L"  [GRUPPE]\n"
    L"    ART_VORFILTER=KORL_KWIX:100\n    WAND_VORFILTER=VORWAND:TRENNWAND\n"
    L"    [VARIANTE]\n"
    L"      NAME=WC-Modul\\nStandard\n"
    L"      [MODUL]\n        ARTNR=KORL_KWIX:M-WC\n        EINBAU=FIX:0:FIX:0:FIX:0\n        BEZUG=OKFFB:WALL:HMODUL_IP\n"
    L"      [/MODUL]\n"
    L"    [/VARIANTE]\n"
    L"    [VARIANTE]\n"
    L"      NAME=WC-Modul mit Traverse\\nfür Stützgriffe\n"
    L"      [MODUL]\n        ARTNR=KORL_KWIX:M-WC\n        EINBAU=FIX:0:FIX:0:FIX:0\n        BEZUG=OKFFB:WALL:HMODUL_IP\n"
    L"        [MODUL]\n          ARTNR=KORL_KWIX:M-TRAV\n          EINBAU=FIX:0:FIX:0:FIX:800\n"
    L"          BEZUG=LMODUL:WALL:HMODUL_IP\n        [/MODUL]\n"
    L"      [/MODUL]\n"
    L"    [/VARIANTE]\n"
    L"  [/GRUPPE]\n"
    L"  [VARIANTE]\n"
    L"    NAME=Waschtisch-Modul\n    ART_VORFILTER=KORL_KWIX:200\n    WAND_VORFILTER=VORWAND\n"
    L"    [MODUL]\n      ARTNR=KORL_KWIX:M-WT\n      EINBAU=FIX:0:FIX:0:FIX:0\n      BEZUG=OKFFB:WALL:HMODUL_IP\n"
    L"    [/MODUL]\n"
    L"  [/VARIANTE]\n"
    L"[/Modulvarianten]\n";

}  // namespace

// Returns the two entries without the enclosing [Kataloge] section, so that the caller can put
// them behind entries from another list. The ORDNER and PRD values must match the folders and the
// file name that writeBathroomSampleCatalogue uses.
std::wstring bathroomSampleListEntries()
{
    return L"  [KORL_KWIX]\n    NAME=Korl Kwix Vorwandtechnik\n    MODUL=BADPLANUNG\n    GRUPPEN=BAD\n"
           L"    ORDNER=korl_kwix\n    PRD=korl_kwix/KorlKwix.prd\n    KDX=KWX\n    GESCANNT=0\n  [/KORL_KWIX]\n"
           L"  [BAD_SCAN]\n    NAME=Badzubehör (Zeichnungen)\n    MODUL=BADPLANUNG\n    GRUPPEN=BAD\n"
           L"    ORDNER=bad_scan\n  [/BAD_SCAN]\n";
}

BathroomSample writeBathroomSampleCatalogue(const fs::path& folder, const fs::path& listBase)
{
    // The storage is static because its address is handed over and must stay valid after this
    // function returns.
    static ArxDrawingSettingsStorage storage;
    NORVAKVARS::setDrawingStorage(&storage);
    BathroomSample sample;
    sample.kwixFolder = folder / "korl_kwix";
    sample.scanFolder = folder / "bad_scan";
    sample.listFile = folder / "Kataloge.prd";

    // The list is put together in three steps: the opening tag, the entries of listBase if it can
    // be read, then our own entries with the closing tag. With an empty or unreadable listBase the
    // file holds just our two.
    std::wstring list = L"[Kataloge]\n";
    if (!listBase.empty()) {
        CNode base;
        if (base.ReadFromFile(listBase.wstring())) {
            // The other catalogues keep their entries; their folders are linked beside ours.
            std::wstring text = base.WriteToString();
            // The first "]" ends the outer opening tag and the last "[/" starts the outer closing
            // tag; what lies between is the entries. From "[Kataloge] [X] [/X] [/Kataloge]" this
            // keeps " [X] [/X] ". Text without such a pair adds nothing.
            const std::size_t open = text.find(L']');
            const std::size_t close = text.rfind(L"[/");
            if (open != std::wstring::npos && close != std::wstring::npos && close > open)
                list += text.substr(open + 1, close - open - 1);
            // The folder first: a link into a folder not made yet is not made either.
            std::error_code ec;
            fs::create_directories(folder, ec);
            for (const auto& entry : fs::directory_iterator(listBase.parent_path(), ec))
                if (entry.is_directory() && !fs::exists(folder / entry.path().filename()))
                    fs::create_directory_symlink(entry.path(), folder / entry.path().filename(), ec);
        }
    }
    list += bathroomSampleListEntries() + L"[/Kataloge]\n";
    writeText(sample.listFile, list);
    writeText(sample.kwixFolder / "KorlKwix.prd", kCatalogue);
    writeText(sample.kwixFolder / "Kdx" / "ExtData.prdx", kExtData);
    writeText(sample.kwixFolder / "KDX" / "FramboxModulvarianten.prd", kVariants);

    const fs::path drawings = sample.kwixFolder / "3D";
    // WC element: the pan hangs in front of the wall (-Y); SWP1 at the floor, SWP2 under the pan.
    saveDrawing(drawings / "KWIX_WC_100.dwg",
                {box({-180, -540, 0}, {180, 0, 400}) /* base outline */, swp(1, {0, 0, 0}), swp(2, {0, 0, 400})});
    // The basin hangs below its insertion point: the box reaches from z = -150 up to 0, and SWP1
    // lies at the origin on its top rear edge.
    saveDrawing(drawings / "KWIX_WT_200.dwg", {box({-300, -450, -150}, {300, 0, 0}), swp(1, {0, 0, 0})});
    saveDrawing(drawings / "KWIX_MOD_WC.dwg", {box({-250, 0, 0}, {250, 100, 1120})});
    saveDrawing(drawings / "KWIX_MOD_TRAV.dwg", {box({-400, 0, -30}, {400, 60, 30})});
    saveDrawing(drawings / "KWIX_MOD_WT.dwg", {box({-250, 0, 0}, {250, 100, 1120})});

    // The scanned catalogue has no PRD entry in the list, so these drawings carry their own values
    // as variables. Flags of 0 are still written, because the pointer decides and not the value.
    DrawingValues drain;
    drain.flags = 0;
    drain.height = 0.0;
    drain.fromFinishedFloor = 1;
    saveDrawing(sample.scanFolder / "Duschrinne.dwg", {box({-400, -50, -80}, {400, 50, 0})}, &drain);
    DrawingValues rail;
    rail.flags = 0x4;  // exploded on insertion
    rail.height = 1200.0;
    rail.fromFinishedFloor = 1;
    // This drawing lies one folder deeper than the drain; saveDrawing makes the missing folders on
    // the way.
    saveDrawing(sample.scanFolder / "Zubehoer" / "Haltegriff.dwg", {box({-300, -80, -20}, {300, 0, 20})}, &rail);
    return sample;
}
