// A drawing of real pipe parts of the sample steel set for the PCF tests, and a reader of PCF
// text of the tests' own (not the writer's) that splits a file into header, blocks, records
// and the materials section.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "catalogue_fixture.h"

struct PcfPoint {
    std::wstring name;
    double x = 0, y = 0, z = 0;
    double bore = -1;  // -1: no bore on the line
    std::wstring raw;
};

struct PcfRecord {
    std::wstring keyword;  // empty: a record of tail lines only
    std::vector<PcfPoint> points;
    std::vector<std::pair<std::wstring, std::wstring>> values;  // key-value lines in order
    bool has(const std::wstring& key) const;
    std::wstring value(const std::wstring& key) const;  // first value of the key, empty when none
};

struct PcfBlock {
    std::wstring name;
    std::vector<PcfRecord> records;
};

struct PcfFile {
    std::vector<std::wstring> header;
    std::vector<PcfBlock> blocks;
    std::vector<std::pair<std::wstring, std::wstring>> materials;  // item code, description
    bool crlfEverywhere = true;
};

PcfFile parsePcf(const std::wstring& text);

class PcfDrawing : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    AcDbObjectId pipe(double dn, const AcGePoint3d& from, const AcGePoint3d& to);
    AcDbObjectId bend(const wchar_t* table, double dn, const AcGePoint3d& start, const AcGeVector3d& dir,
                      const AcGeVector3d& turn, double angle);
    AcDbObjectId tee(double dn, const AcGePoint3d& start, const AcGeVector3d& dir, const AcGeVector3d& branch);
    AcDbObjectId reducer(const wchar_t* table, std::initializer_list<double> dns, const AcGePoint3d& start,
                         const AcGeVector3d& dir);
    AcDbObjectId flange(double dn, const AcGePoint3d& start, const AcGeVector3d& dir);
    AcDbObjectId cap(double dn, const AcGePoint3d& start, const AcGeVector3d& dir);
    // A two-port network component (ports at start and start + length * dir) with catalogue
    // short code, article number and part class; extra ports along +Y and -Y when asked.
    AcDbObjectId component(const std::wstring& catalogue, const std::wstring& article, int partClass,
                           const AcGePoint3d& start, const AcGeVector3d& dir, double length, int extraPorts = 0);
    static void join(AcDbObjectId a, int portA, AcDbObjectId b, int portB);
    static AcGePoint3d portAt(AcDbObjectId id, int port);
    AcDbObjectId insulation(const std::wstring& name);
    // A catalogue list of its own whose fitting index gives these product types (short code,
    // article, type).
    void productTypes(const std::vector<std::vector<std::wstring>>& rows);
    std::wstring handleOf(AcDbObjectId id) const;

    ConstructionDrawing drawing;
    AcDbObjectId set;
    std::filesystem::path folder;
};
