// Abstract base of every part of a pipe network (straight and flexible pipe, bend, tee,
// reducer, end part, flange). It adds to the medium object what all pipe parts share: the
// cut-out ports (ports added along a part, for example where a branch is welded in), the
// switched-record flag, the insulation description, the names of the catalogue under which
// the part was last filed, the audit that re-links a part whose catalogue row is missing,
// the LIST output, and the operations the pipe UI module calls on every part (dynamic
// dimensions, table search for a changed neighbour, insulation lookup along a chain).
//
// Stored fields (after the medium object's): Int32 class version 11; Int32 cut-out count and
// each cut-out port's record; Int32 switched-record flag; String insulation description; for
// file filers only, String parts-set name and String table string id. Version 10 has no
// names; versions 1 to 9 hold only the version (the part class reads its own old layout,
// status 132). Other versions are refused (301).
//
// Choices:
// - Every cut-out a record holds is kept (there is no count limit); a count that the rest of
//   the record cannot hold is refused as damage, and a cut-out read that fails ends the read
//   with the filer's status.
// - The purge also frees the partner's port of every removed cut-out that was connected.
// - The insulation lookup along parts without insulation remembers the parts it visited, so
//   a closed ring of such parts answers 0 instead of looping.
// - Port numbering: the own ports kept by the connected-object base come first, the cut-outs
//   follow; port count and port by index answer both unless a part class says otherwise.
#pragma once

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "AcArray.h"
#include "AcDbObjectId.h"
#include "nvkDbMediumObject.h"

class AcDbAuditInfo;
class AcDbDwgFiler;
class CGripUtil;
class CNvkAlignedDim;
class NvkAnschluss;
class NvkAnschlussBauteilData;
class nvkGeoCache;
struct connectedObjectModifyFlags;

class nvkDbPipeBaseObject : public nvkDbMediumObject {
public:
    ACRX_DECLARE_MEMBERS(nvkDbPipeBaseObject);
    static constexpr Adesk::Int32 kCurrentVersion = 11;
    // The first version that holds the pipe-base block; older records are read by the classes.
    static constexpr Adesk::Int32 kFirstBlockVersion = 10;

    nvkDbPipeBaseObject();
    ~nvkDbPipeBaseObject() override;
    nvkDbPipeBaseObject(const nvkDbPipeBaseObject&) = delete;
    nvkDbPipeBaseObject& operator=(const nvkDbPipeBaseObject&) = delete;

    // The insulation thicknesses a part takes (mm): from none up to a metre, generous for every
    // real installation, narrow enough to catch a slip of the keyboard at a grip. The pipe UI's
    // typed thicknesses use the same bound.
    static constexpr double kMaxInsulationThickness = 1000.0;
    // True for a thickness from 0 to kMaxInsulationThickness; false for NaN.
    static bool isInsulationThickness(double thickness)
    {
        return thickness >= 0.0 && thickness <= kMaxInsulationThickness;
    }

    // --- The operations every part class fills in (the base answers empty / 0) ---
    virtual std::wstring getPcfText() const;
    virtual int applyIsostaerke(double& thickness);
    virtual int getIsoData(int portIndex, AcDbObjectId& isoRecId, double& thickness, std::wstring& description) const;
    virtual int getGeoCaches(std::vector<nvkGeoCache*>& caches) const;
    virtual double getDimValue1() const;
    virtual double getDimValue2() const;
    virtual double getDimValue3() const;
    virtual double getDimValue4() const;
    virtual double getMuffenTiefeAt(int portIndex) const;
    virtual void updateAnschlussData();
    // Flanges and flange-gasket reducers take their required pressure from the larger of PN
    // and system pressure (take-over table search). The base answers true for the flange class.
    virtual bool isFlanschArtig() const;

    // --- Ports: own ports first, cut-outs after them ---
    int anschlussAnzahl(bool mitAusschnitten = true) const override;
    NvkAnschluss* getAnschluss(int index) override;
    const NvkAnschluss* getAnschluss(int index) const override;
    int ausschnitteAufAchse() const override { return 1; }

    // --- Cut-outs ---
    // Takes ownership of the port, makes the part its parent; index gets its port number. 1.
    int appendAusschnitt(NvkAnschluss* port, int& index) override;
    int ausschnittAnzahl() const { return m_ausschnitte.length(); }
    const NvkAnschluss* getAusschnitt(int i) const;
    // 1 when purgeFreeAusschnitte would remove a cut-out.
    int hasAusschnitteToPurge() const;
    // Removes cut-outs that are free or off the axis segment; renumbers the partners of the
    // kept ones and frees the partners of the removed connected ones. When a partner cannot
    // be opened for write nothing changes.
    void purgeFreeAusschnitte();

    // Links the part to a catalogue row, the row's table (its owner) and the table's parts set
    // (the table's owner); an owner that does not open gives a null link.
    void setCatalogueRow(const AcDbObjectId& rowId);

    // --- Stored fields ---
    int getSwitchedRecordUsage() const;
    Acad::ErrorStatus setSwitchedRecordUsage(int switched);
    std::wstring getIsoDescription() const;
    Acad::ErrorStatus setIsoDescription(const std::wstring& description);
    const std::wstring& storedPartsSetName() const { return m_storedPartsSetName; }
    const std::wstring& storedDictStrId() const { return m_storedDictStrId; }
    Adesk::Int32 storedVersion() const { return m_storedVersion; }

    // --- Audit and recovery ---
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    // Re-links a part without row from its stored names; true on success.
    bool recoverMaterial();
    static bool isRecoveryRunning();

    // --- Dynamic dimensions (the caller owns the record) ---
    bool getFirstAxisDimension(CNvkAlignedDim*& dim, const AcGeVector3d& viewDir, const AcGeVector3d& secondVec,
                               bool flag, bool side) const;
    bool getSecondAxisDimension(CNvkAlignedDim*& dim, const AcGeVector3d& viewDir, const AcGeVector3d& secondVec,
                                bool flag, bool side) const;
    bool getThirdAxisDimension(CNvkAlignedDim*& dim, const AcGeVector3d& viewDir, const AcGeVector3d& secondVec,
                               bool flag, bool side) const;
    bool getLengthDimension(CNvkAlignedDim*& dim, const AcGeVector3d& viewDir, const AcGeVector3d& secondVec,
                            bool flag, bool side) const;

    // --- Take-over from a changed neighbour: the table the part must switch to ---
    int findDataDictForChange(const connectedObjectModifyFlags& flags, const nvkDbBaseObject* other,
                              const NvkAnschlussBauteilData& otherPortData, std::wstring& message, double& pressure,
                              double& nominalPressure, AcDbObjectId& tableId) const;

    // --- Insulation at a port, passing through parts without insulation data ---
    static int findIsoDataAmAnschluss(AcDbObjectId partId, int portIndex, double& thickness, AcDbObjectId& isoRecId,
                                      std::wstring& description);
    // The same from a part the caller holds open in any mode (a take-over's neighbour, which
    // the editing framework holds open for write): it is read in place, not opened again.
    static int findIsoDataAmAnschluss(const nvkDbConnectedObject* heldPart, int portIndex, double& thickness,
                                      AcDbObjectId& isoRecId, std::wstring& description);

    // --- Filing ---
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    Acad::ErrorStatus subErase(bool erasing) override;
    void subList() const override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;

    // The links of a part's own ports taken before its record is read over them. Only an id
    // translation after a deep clone keeps them: it rewrites the links to copied partners, so a
    // link that comes back unchanged points at a part that was not copied with this one.
    struct CloneLinks {
        bool translating = false;
        AcDbObjectId links[3];
        int count = 0;
    };
    CloneLinks snapshotCloneLinks(const AcDbDwgFiler* filer, std::initializer_list<const NvkAnschluss*> ownPorts) const;
    // After the read: the ports (in the snapshot's order) whose link came back unchanged are
    // freed unless their partner points back. Nothing happens outside an id translation.
    void freeUncopiedCloneLinks(const CloneLinks& before, std::initializer_list<NvkAnschluss*> ownPorts) const;

private:
    bool isAusschnittToPurge(const NvkAnschluss& port) const;
    bool axisDimension(int leg, CNvkAlignedDim*& dim, const AcGeVector3d& viewDir, const AcGeVector3d& secondVec,
                       bool flag, bool side) const;
    void deleteAusschnitte();
    static int findIsoDataVisited(AcDbObjectId partId, int portIndex, double& thickness, AcDbObjectId& isoRecId,
                                  std::wstring& description, std::set<AcDbObjectId>& visited);
    // The part's own insulation at the port (1), none to pass through (0), or -1 with the
    // partner across it to ask next.
    static int isoDataOrPartner(const nvkDbConnectedObject* part, int portIndex, double& thickness,
                                AcDbObjectId& isoRecId, std::wstring& description, AcDbObjectId& partnerId,
                                int& partnerPort);

    AcArray<NvkAnschluss*> m_ausschnitte;  // owned
    Adesk::Int32 m_switchedRecordUsage = 0;
    std::wstring m_isoDescription;
    std::wstring m_storedPartsSetName;
    std::wstring m_storedDictStrId;
    Adesk::Int32 m_storedVersion = 0;
};

// The hook through which the pipe UI module learns about status changes of the
// insulation-thickness grips (null when none is installed).
using nvkPipeGripStatusFunc = void (*)(CGripUtil* grip, const AcDbObjectId& entityId, int status);
void setCentralPipeGripStatusChangedFunc(nvkPipeGripStatusFunc function);
void removeCentralPipeGripStatusChangedFunc();
nvkPipeGripStatusFunc getCentralPipeGripStatusChangedFunc();
