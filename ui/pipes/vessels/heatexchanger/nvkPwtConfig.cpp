#include "nvkPwtConfig.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "RegularFile.h"
#include "TextCodec.h"
#include "WinMessageBox.h"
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
        const std::wstring field = text();
        wchar_t* end = nullptr;
        const long value = std::wcstol(field.c_str(), &end, 10);
        return end != field.c_str() ? static_cast<int>(value) : 0;
    }

private:
    std::vector<std::wstring> m_fields;
    std::size_t m_next = 0;
};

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
    if (!missing) return true;
    message(nvkTubeplanText(missing));
    return false;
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
    config.width = fields.integer();
    config.height = fields.integer();
    config.depth = fields.integer();
    config.pressureStage.SetText(fields.text());
    config.partsListText = fields.text();
    for (tPwtConnection& c : config.connections) {
        c.present = fields.integer();
        c.flanged = fields.integer();
        c.dn.SetText(fields.text());
        c.length = fields.integer();
        c.offsetX = fields.integer();
        c.offsetY = fields.integer();
    }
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
