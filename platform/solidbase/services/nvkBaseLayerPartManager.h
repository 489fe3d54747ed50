// The layer parts of the drawing's layer scheme that have records of their own: trades and
// media. Each record has a dictionary short code (the code stored in settings and route
// definitions), a layer short code (the part of a layer name) and a name; a trade also says
// which media are active for it.
//
// Choices of this stand-in:
// - One record list per manager and process (the drawing's dictionaries are not modelled).
//   The trade and medium managers start with the installation's records ("installation/
//   Gewerke.prd" and "Medien.prd" of the data root); setRecords replaces them. An empty list
//   answers empty codes and no records everywhere.
// - The active record is the one set with setActDictkuerzel, else the first record.
// - Lookups by code, layer code and name compare exactly; the first match wins.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "AcCmColor.h"

class nvkLayerPartsBaseRecord {
public:
    nvkLayerPartsBaseRecord() = default;
    nvkLayerPartsBaseRecord(std::wstring dictCode, std::wstring layerCode, std::wstring name)
        : m_dictKuerzel(std::move(dictCode)), m_layerKuerzel(std::move(layerCode)), m_bezeichnung(std::move(name))
    {
    }
    const std::wstring& dictkuerzel() const { return m_dictKuerzel; }
    const std::wstring& layerkuerzel() const { return m_layerKuerzel; }
    const std::wstring& bezeichnung() const { return m_bezeichnung; }
    // The record's colour (a medium's: the colour of its parts); by layer unless set.
    AcCmColor color() const;
    void setColorIndex(int index) { m_colorIndex = index; }

private:
    std::wstring m_dictKuerzel;
    std::wstring m_layerKuerzel;
    std::wstring m_bezeichnung;
    int m_colorIndex = 256;
};

// A trade with the dictionary codes of the media active for it.
class nvkGewerkRecord : public nvkLayerPartsBaseRecord {
public:
    nvkGewerkRecord() = default;
    nvkGewerkRecord(std::wstring dictCode, std::wstring layerCode, std::wstring name, std::set<std::wstring> media)
        : nvkLayerPartsBaseRecord(std::move(dictCode), std::move(layerCode), std::move(name)), m_media(std::move(media))
    {
    }
    bool isMediumActive(const std::wstring& mediumDictCode) const { return m_media.count(mediumDictCode) != 0; }

private:
    std::set<std::wstring> m_media;
};

class nvkBaseLayerPartManager {
public:
    virtual ~nvkBaseLayerPartManager() = default;

    // The dictionary: every record in its order.
    const std::vector<nvkGewerkRecord>& getDict() const { return m_records; }
    void setRecords(std::vector<nvkGewerkRecord> records);
    // Reads the records of an installation file: one node per record, the node name its
    // dictionary code, leaves KUERZEL (layer code; the node name when missing), BEZEICHNUNG,
    // FARBE (an index colour; by layer when missing) and, for a trade, MEDIEN (its active media;
    // allMedia when missing). Answers the count; a file
    // that cannot be read leaves the records as they were and answers -1 (why in *errorText).
    int loadRecords(const std::wstring& path, const std::set<std::wstring>& allMedia = {},
                    std::wstring* errorText = nullptr);

    // The active record's dictionary code (empty without records).
    std::wstring getActDictkuerzel() const;
    void setActDictkuerzel(const std::wstring& dictCode) { m_active = dictCode; }
    // The active record (null without records).
    const nvkGewerkRecord* getActSelection() const;

    // Lookups; null when nothing matches.
    const nvkGewerkRecord* getAtDictkuerzel(const std::wstring& dictCode) const;
    const nvkGewerkRecord* getAtLayerkuerzel(const std::wstring& layerCode) const;
    const nvkGewerkRecord* getAtBezeichnung(const std::wstring& name) const;
    // The layer code and name of the record with that dictionary code (empty when none).
    std::wstring getLayerkuerzel(const std::wstring& dictCode) const;
    std::wstring getBezeichnung(const std::wstring& dictCode) const;

private:
    std::vector<nvkGewerkRecord> m_records;
    std::wstring m_active;
};

// The media of the layer scheme ("$OHNE$" is the code of "no medium").
class nvkMedienManager : public nvkBaseLayerPartManager {
public:
    static nvkMedienManager* instance();
};
