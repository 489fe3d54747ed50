// Feeds arbitrary text to the settings store as a drawing's stored settings. Whatever it
// accepts must answer reads and writes and hand back a text that reads to the same values.
#include "DrawingSettingsStorage.h"
#include "NORVAKVARS.h"
#include "TextCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class OneDrawing : public DrawingSettingsStorage {
public:
    std::wstring text;
    int drawing = 0;
    const void* currentDatabase() override { return &drawing; }
    bool load(const void*, const std::wstring& dictionary, std::wstring& out) override
    {
        if (dictionary != L"NORVAKVARS")
            return false;
        out = text;
        return true;
    }
    bool save(const void*, const std::wstring& dictionary, const std::wstring& in) override
    {
        if (dictionary == L"NORVAKVARS")
            text = in;
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static OneDrawing storage;
    NORVAKVARS::setDrawingStorage(&storage);
    NORVAKVARS::resetSession();
    storage.text = basekit::fromUtf8Lenient(std::string(reinterpret_cast<const char*>(data), size));
    NORVAKVARS* vars = GetNorvakVarsPtr();
    const double before = vars->getDouble(L"A");
    const std::wstring text = vars->getString(L"B");
    const int object = vars->getInt(L"C", kVarUnsetInt, 4, 0x2A);
    vars->set(L"D", 1, 0);
    // The stored text now holds what was read plus D; reading it again gives the same.
    NORVAKVARS::resetSession();
    if (vars->getDouble(L"A") != before && before == before)
        std::abort();
    if (vars->getString(L"B") != text || vars->getInt(L"C", kVarUnsetInt, 4, 0x2A) != object ||
        vars->getInt(L"D") != 1)
        std::abort();
    return 0;
}
