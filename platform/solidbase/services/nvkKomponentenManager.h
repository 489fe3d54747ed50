// The layer components (part kinds of the layer scheme: "VWÄNDE", "BEFEST" ...) that modules
// append: key, name, short name, colour and line weight. Appending a key held already
// replaces that record.
#pragma once

#include <string>
#include <vector>

struct nvkKomponenteRecord {
    std::wstring key;
    std::wstring name;
    std::wstring shortName;
    int colorIndex = 7;
    int lineWeight = 25;  // hundredths of a millimetre
};

class nvkKomponentenManager {
public:
    static nvkKomponentenManager* instance();

    void append(const nvkKomponenteRecord& record);
    const nvkKomponenteRecord* getAtDictkuerzel(const std::wstring& key) const;
    const std::vector<nvkKomponenteRecord>& records() const { return m_records; }
    void clear() { m_records.clear(); }

private:
    std::vector<nvkKomponenteRecord> m_records;
};
