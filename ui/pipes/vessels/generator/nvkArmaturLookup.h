// The parts-set lookups of the fitting generator: its target folder, its parts set and a cached
// list of the piping parts sets the installation offers; the pressure stages and nominal sizes
// of that set, and its flange and pipe rows for a PN and DN. The state lives in an instance:
// the generator has one, the plate heat exchanger its own.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "nvkPartsSetsManager.h"

class nvkArmaturLookup {
public:
    // True when the list of offered parts sets has an entry (filled on first need).
    bool ensurePartsSetsInfo();
    // The parts set in the working drawing, loaded from the installation on first need; null
    // when there is none of that name.
    AcDbObjectId getArmaturPartsSet();
    // Appends the set's PN suggestions, as given; 0 when the set cannot be opened.
    int getArmaturPnListe(std::vector<double>& values);
    // Appends the nominal sizes of the set's pipe tables for the PN, each once, ascending when
    // more than one table serves; 0 when the set or one of its tables cannot be opened.
    int getArmaturDnListe(std::vector<double>& values, double pn);
    // The first flange row (any connection type) and pipe row for PN and DN; null when none.
    AcDbObjectId findArmaturFlansch(double pn, double dn);
    AcDbObjectId findArmaturRohr(double pn, double dn);
    // A new target folder and parts set; the list of offered sets is read again on next need.
    void setArmaturZiel(const std::wstring& folder, const std::wstring& partsSetName);

    const std::wstring& targetFolder() const { return m_folder; }
    const std::wstring& partsSetName() const { return m_name; }

private:
    std::vector<partsSetInfo> m_infos;
    std::wstring m_folder;
    std::wstring m_name;
};

// The generator's lookups, living as long as the module.
nvkArmaturLookup& armaturGeneratorLookup();
