// The fitting generator's parts: a pump, a double pump or a three-way (mixing) valve of a given
// installation length, motor overhang, pressure stage, nominal size and connection kind, built
// from flanges or a pipe that carry its connections and scaled unit bodies and motors, and
// written as a part drawing below the generator's target folder. A part with the same values is
// written once: its file is reused.
//
// Frame of a part: the in-line connections on Z, connection 1 at the origin, connection 2 at L.
#pragma once

#include <string>

class nvkCatalogItem;

// Connection codes of the generated parts.
constexpr int kArmaturFlansch = 0;        // flange connection
constexpr int kArmaturInnengewinde = 2;   // female thread
constexpr int kArmaturAussengewinde = 20; // screwed union with male thread

enum class nvkArmaturKind { kPumpe, kDoppelpumpe, kDreiwegeventil };

struct nvkArmaturValues {
    nvkArmaturKind kind = nvkArmaturKind::kPumpe;
    double length = 0;    // L, between the in-line connections
    double overhang = 0;  // A, of the motor
    double width = 0;     // B, of a double pump
    double pn = 0;
    double dn = 0;
    int connection = kArmaturFlansch;  // 0, 2 or 20
    int direction = 0;                 // valve's third connection: 0 back, 1 left, 2 right
};

// The part file's path below the generator's target folder ("Pumpen\16\50\Flanschpumpe_300_
// 250_16_50.dwg"); empty for a connection code outside 0, 2 and 20.
std::wstring armaturPartPath(const nvkArmaturValues& values);

// The part file for the values: an existing one as it is, else built and written (its folder
// made). Empty when the variant's flange or pipe row is missing (nothing is written), a unit
// body cannot be inserted, or the drawing cannot be written; *why then says what failed.
std::wstring armaturPartFile(const nvkArmaturValues& values, std::wstring* why = nullptr);

// The catalogue of the generated parts.
constexpr wchar_t kArmaturCatalogue[] = L"PIPE_EZBT";

// The target folder below a catalogue's folder: "<folder>\KDX\" (the folder with or without
// its closing separator).
std::wstring armaturTargetFolder(const std::wstring& catalogueFolder);

// Generates the part (or takes its existing file) and adds it to the catalogue of generated
// parts, which is marked as updated: the catalogue item that now stands for it, owned by the
// catalogue library. Null when no part file could be had or added; *why then says why.
nvkCatalogItem* generateArmatur(const nvkArmaturValues& values, std::wstring* why = nullptr);
nvkCatalogItem* generatePumpe(double length, double overhang, double pn, double dn, int connection);
nvkCatalogItem* generateDoppelpumpe(double length, double overhang, double width, double pn, double dn,
                                    int connection);
nvkCatalogItem* generateDreiwegeventil(double length, double overhang, double pn, double dn, int connection,
                                       int direction);
