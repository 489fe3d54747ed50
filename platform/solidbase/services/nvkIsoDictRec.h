// An insulation record of the drawing: name, long description, display colour, line type,
// line weight, material, weight per metre, designation, output kind and thermal
// conductivity. The records live in the drawing's "NVK_ISO_DICT" dictionary by name.
//
// Stored fields (after AcDbObject's): Int32 version 1; Strings name, long description;
// UInt32 colour; String line type; Int32 line weight; String material; Doubles weight,
// lambda; String designation; Int32 output kind; Strings material database key, article.
#pragma once

#include <string>

#include "AcCmColor.h"
#include "AcDbObject.h"

class nvkIsoDictRec : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(nvkIsoDictRec);
    static constexpr Adesk::Int32 kCurrentVersion = 1;

    std::wstring name() const { assertReadEnabled(); return m_name; }
    void setName(const std::wstring& v) { assertWriteEnabled(); m_name = v; }
    std::wstring langBezeichnung() const { assertReadEnabled(); return m_langBezeichnung; }
    void setLangBezeichnung(const std::wstring& v) { assertWriteEnabled(); m_langBezeichnung = v; }
    AcCmColor color() const { assertReadEnabled(); return m_color; }
    void setColor(const AcCmColor& v) { assertWriteEnabled(); m_color = v; }
    std::wstring linetype() const { assertReadEnabled(); return m_linetype; }
    void setLinetype(const std::wstring& v) { assertWriteEnabled(); m_linetype = v; }
    int lineWeight() const { assertReadEnabled(); return m_lineWeight; }
    void setLineWeight(int v) { assertWriteEnabled(); m_lineWeight = v; }
    std::wstring material() const { assertReadEnabled(); return m_material; }
    void setMaterial(const std::wstring& v) { assertWriteEnabled(); m_material = v; }
    double gewicht() const { assertReadEnabled(); return m_gewicht; }
    void setGewicht(double v) { assertWriteEnabled(); m_gewicht = v; }
    double lambda() const { assertReadEnabled(); return m_lambda; }
    void setLambda(double v) { assertWriteEnabled(); m_lambda = v; }
    std::wstring bezeichnung() const { assertReadEnabled(); return m_bezeichnung; }
    void setBezeichnung(const std::wstring& v) { assertWriteEnabled(); m_bezeichnung = v; }
    int ausgabeArt() const { assertReadEnabled(); return m_ausgabeArt; }
    void setAusgabeArt(int v) { assertWriteEnabled(); m_ausgabeArt = v; }
    std::wstring kdx() const { assertReadEnabled(); return m_kdx; }
    void setKdx(const std::wstring& v) { assertWriteEnabled(); m_kdx = v; }
    std::wstring artikel() const { assertReadEnabled(); return m_artikel; }
    void setArtikel(const std::wstring& v) { assertWriteEnabled(); m_artikel = v; }

    // The record of that name in the drawing's insulation dictionary (null when absent);
    // with create, a new record is added when there is none.
    static AcDbObjectId findIsoDictRec(AcDbDatabase* database, const std::wstring& name, bool create = false);
    // Fills the drawing's records from an insulation table ("Daemmstoffe.tabelle": one node
    // per material, leaves LANGBEZEICHNUNG, BEZEICHNUNG, LAMBDA, GEWICHT, AUSGABEART, FARBE,
    // LINIENTYP, LINIENSTAERKE, MATERIAL, KDX, ARTIKEL), only when the drawing has none yet.
    // Answers the number of records made; -1 when the file does not parse (reason, with
    // file and line, in *errorText).
    static int loadIsoDictFromFile(AcDbDatabase* database, const std::wstring& path,
                                   std::wstring* errorText = nullptr);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    std::wstring m_name;
    std::wstring m_langBezeichnung;
    AcCmColor m_color;
    std::wstring m_linetype = L"ByLayer";
    int m_lineWeight = -1;
    std::wstring m_material;
    double m_gewicht = 0.0;
    double m_lambda = 0.0;
    std::wstring m_bezeichnung;
    int m_ausgabeArt = 0;
    std::wstring m_kdx;
    std::wstring m_artikel;
};
