#include "nvkPwtConfig.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <vector>

#include "RegularFile.h"
#include "TextCodec.h"
#include "WinMessageBox.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace {

constexpr int kVersion = 1;

const wchar_t* const kLabels[kPwtConnections] = {
    L"Vorderseite links oben", L"Vorderseite rechts oben", L"Vorderseite links unten", L"Vorderseite rechts unten",
    L"Rückseite links oben",   L"Rückseite rechts oben",   L"Rückseite links unten",   L"Rückseite rechts unten",
};

void message(const std::wstring& text)
{
    MessageBoxW(nullptr, text.c_str(), nvkTubeplanText(L"Plattenwärmetauscher").c_str(), MB_OK);
}

std::wstring withoutBars(std::wstring text)
{
    for (wchar_t& c : text)
        if (c == L'|') c = L'/';
    return text;
}

// The fields of a record text; a missing field reads as empty.
class Fields {
public:
    explicit Fields(const std::wstring& text)
    {
        std::size_t from = 0;
        while (from < text.size()) {
            const std::size_t bar = text.find(L'|', from);
            if (bar == std::wstring::npos) {
                m_fields.push_back(text.substr(from));
                break;
            }
            m_fields.push_back(text.substr(from, bar - from));
            from = bar + 1;
        }
    }
    std::wstring text() { return m_next < m_fields.size() ? m_fields[m_next++] : std::wstring(); }
    // A field that is no whole number reads as 0, as a missing one does.
    int integer()
    {
        long long value = 0;
        return readWhole(text(), value) && value >= INT_MIN && value <= INT_MAX ? static_cast<int>(value) : 0;
    }
    // The same within lowest..highest: a number outside (or too long for any int, which would
    // wrap: 99999999999 to 1215752191) is the fault of the record, named in fault() with what
    // it is; the first fault is kept.
    int integer(const std::wstring& what, long long lowest, long long highest)
    {
        const std::wstring field = text();
        long long value = 0;
        // An empty field is a missing one (0); any other text that is no whole number is damage.
        if (!readWhole(field, value) && blank(field)) return 0;
        if (readWhole(field, value) && value >= lowest && value <= highest) return static_cast<int>(value);
        if (m_fault.empty())
            m_fault = sformat(nvkTubeplanText(L"Ungültiger Wert \"%ls\" für %ls: erlaubt sind ganze Zahlen von %lld bis "
                                              L"%lld. Der Wärmetauscher wird nicht übernommen.")
                                  .c_str(),
                              field.c_str(), what.c_str(), lowest, highest);
        return 0;
    }
    // A number text (a pressure stage, a DN) as it is: empty, or one whose number lies within
    // lowest..highest; another (1e300, -5, "50x") is the fault of the record, as above.
    std::wstring numberText(const std::wstring& what, double lowest, double highest)
    {
        const std::wstring field = text();
        if (field.empty()) return field;
        const CNumString number(field);
        const double value = number.Value();
        // "50x" is damage, not 50.
        if (number.IsValid() && std::isfinite(value) && value >= lowest && value <= highest) return field;
        if (m_fault.empty())
            m_fault = sformat(nvkTubeplanText(L"Ungültiger Wert \"%ls\" für %ls: erlaubt sind Zahlen von %g bis %g. Der "
                                              L"Wärmetauscher wird nicht übernommen.")
                                  .c_str(),
                              field.c_str(), what.c_str(), lowest, highest);
        return field;
    }
    const std::wstring& fault() const { return m_fault; }

private:
    // The whole number a field holds (spaces around it allowed); false when it holds anything
    // else ("100x" is damaged, not 100). A number beyond the long range is read as its end of
    // that range, so it stays out of every bound.
    static bool readWhole(const std::wstring& field, long long& value)
    {
        wchar_t* end = nullptr;
        value = std::wcstoll(field.c_str(), &end, 10);
        return end != field.c_str() && blank(end);
    }
    static bool blank(const std::wstring& text)
    {
        return text.find_first_not_of(L" \t") == std::wstring::npos;
    }

    std::vector<std::wstring> m_fields;
    std::size_t m_next = 0;
    std::wstring m_fault;
};

// The plate pack and the connections' lengths and offsets in whole millimetres, as the dialog
// takes them (100 m: more is a typing slip).
constexpr long long kLargestSize = 100000;

}  // namespace

tPwtConfig::tPwtConfig()
{
    for (tPwtConnection& c : connections) c.dn = 15.0;
}

tPwtConfig::tPwtConfig(const tPwtConfig& other)
{
    *this = other;
}

tPwtConfig& tPwtConfig::operator=(const tPwtConfig& other)
{
    if (this == &other) return *this;
    width = other.width;
    height = other.height;
    depth = other.depth;
    partsListText = other.partsListText;
    pressureStage = other.pressureStage;
    for (int i = 0; i < kPwtConnections; ++i) connections[i] = other.connections[i];
    return *this;
}

const wchar_t* pwtConnectionLabel(int connection)
{
    return connection >= 0 && connection < kPwtConnections ? kLabels[connection] : L"";
}

bool pwtValidate(const tPwtConfig& config)
{
    const wchar_t* missing = nullptr;
    if (config.width <= 0) missing = L"Die Angabe der Breite fehlt";
    else if (config.height <= 0) missing = L"Die Angabe der Höhe fehlt";
    else if (config.depth <= 0) missing = L"Die Angabe der Tiefe fehlt";
    else if (!(config.pressureStage.Value() > 1e-10)) missing = L"Die Angabe der Druckstufe fehlt";
    if (missing) {
        message(nvkTubeplanText(missing));
        return false;
    }
    // A connection's offsets measure from the pack's edges: beyond its width or height the
    // stub would stand beside the pack in the air.
    for (int i = 0; i < kPwtConnections; ++i) {
        const tPwtConnection& c = config.connections[i];
        if (!c.present || (c.offsetX <= config.width && c.offsetY <= config.height)) continue;
        message(sformat(nvkTubeplanText(L"Der Anschluss %ls liegt außerhalb der Plattenfläche (%i x %i mm).").c_str(),
                        nvkTubeplanText(kLabels[i]).c_str(), config.width, config.height));
        return false;
    }
    return true;
}

bool pwtToString(const tPwtConfig& config, std::wstring& text)
{
    text += sformat(L"%i|%i|%i|%i|", kVersion, config.width, config.height, config.depth);
    text += withoutBars(config.pressureStage.GetText()) + L"|" + withoutBars(config.partsListText) + L"|";
    for (const tPwtConnection& c : config.connections)
        text += sformat(L"%i|%i|", c.present, c.flanged) + withoutBars(c.dn.GetText()) +
                sformat(L"|%i|%i|%i|", c.length, c.offsetX, c.offsetY);
    return true;
}

bool pwtFromString(tPwtConfig& config, const std::wstring& text)
{
    Fields fields(text);
    if (fields.integer() > kVersion) {
        message(nvkTubeplanText(L"Dieser Wärmetauscher ist mit einer neueren Version erstellt worden"));
        return false;
    }
    // Read into a copy: a refused record leaves the caller's as it was.
    tPwtConfig read = config;
    read.width = fields.integer(nvkTubeplanText(L"Breite"), 0, kLargestSize);
    read.height = fields.integer(nvkTubeplanText(L"Höhe"), 0, kLargestSize);
    read.depth = fields.integer(nvkTubeplanText(L"Tiefe"), 0, kLargestSize);
    read.pressureStage.SetText(
        fields.numberText(nvkTubeplanText(L"Druckstufe"), 0.0, nvkTubeplanLimit(nvkLimit::kPressure).highest));
    read.partsListText = fields.text();
    for (int i = 0; i < kPwtConnections; ++i) {
        tPwtConnection& c = read.connections[i];
        const std::wstring where = L" (" + nvkTubeplanText(kLabels[i]) + L")";
        c.present = fields.integer(nvkTubeplanText(L"Anschluss vorhanden") + where, 0, 1);
        c.flanged = fields.integer(nvkTubeplanText(L"Flansch") + where, 0, 1);
        c.dn.SetText(fields.numberText(L"DN" + where, 0.0, nvkTubeplanLimit(nvkLimit::kDn).highest));
        c.length = fields.integer(nvkTubeplanText(L"Länge") + where, 0, kLargestSize);
        c.offsetX = fields.integer(nvkTubeplanText(L"Abstand X") + where, 0, kLargestSize);
        c.offsetY = fields.integer(nvkTubeplanText(L"Abstand Y") + where, 0, kLargestSize);
    }
    if (!fields.fault().empty()) {
        message(fields.fault());
        return false;
    }
    config = read;
    return true;
}

bool pwtDescription(const tPwtConfig& config, std::wstring& text)
{
    if (!config.partsListText.empty()) {
        text = config.partsListText;
        return true;
    }
    text = nvkTubeplanText(L"Plattenwärmetauscher\n");
    text += nvkTubeplanText(L"@Breite x Höhe x Tiefe@BxHxT:") +
            sformat(L" %ix%ix%i\n", config.width, config.height, config.depth);
    text += nvkTubeplanText(L"Anschlüsse Ausführung PN") + sformat(L" %.0f:\n", config.pressureStage.Value());
    for (int i = 0; i < kPwtConnections; ++i) {
        const tPwtConnection& c = config.connections[i];
        if (!c.present) continue;
        const wchar_t* kind = pwtIsFront(i) ? (c.flanged ? L"Flanschanschluss vorne" : L"Gewindeanschluss vorne")
                                            : (c.flanged ? L"Flanschanschluss hinten" : L"Gewindeanschluss hinten");
        // The translated format is checked against the one it stands for before it is used.
        std::wstring format = nvkTubeplanText(L": DN%.0f, L=%i\n");
        if (format.find(L"%.0f") == std::wstring::npos || format.find(L"%i") == std::wstring::npos ||
            format.find(L"%.0f") > format.find(L"%i"))
            format = L": DN%.0f, L=%i\n";
        text += nvkTubeplanText(kind) + sformat(format.c_str(), c.dn.Value(), c.length);
    }
    return true;
}

bool pwtWriteFile(const tPwtConfig& config, const std::wstring& path)
{
    std::wstring text;
    pwtToString(config, text);
    // The file ends with a zero byte, as the readers of these files expect.
    std::string bytes = basekit::toCp1252(text);
    bytes.push_back('\0');
    if (!basekit::writeRegularFile(path, bytes)) {
        message(sformat(nvkTubeplanText(L"Die Datei \"%s\" konnte nicht geschrieben werden.").c_str(), path.c_str()));
        return false;
    }
    return true;
}

bool pwtReadFile(tPwtConfig& config, const std::wstring& path)
{
    // A folder or a FIFO is refused like a file that cannot be opened; the dialog stays.
    std::string bytes;
    if (!basekit::readRegularFile(path, bytes)) {
        message(sformat(nvkTubeplanText(L"Die Datei \"%s\" konnte nicht geöffnet werden.").c_str(), path.c_str()));
        return false;
    }
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    tPwtConfig read;
    if (!pwtFromString(read, basekit::fromCp1252(bytes))) return false;
    config = read;
    return true;
}
