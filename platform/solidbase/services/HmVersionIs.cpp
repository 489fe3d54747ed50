/*
 * Keeps one edition number for the whole process, read from the environment on first use and
 * replaced by the setter.
 */
#include "HmVersionIs.h"

#include <cstdlib>

namespace {

int& edition()
{
    static int value = [] {
        const char* text = std::getenv("NORVAK_HM_VERSION");
        if (!text || !*text) return 0;
        char* end = nullptr;
        const long number = std::strtol(text, &end, 10);
        // The whole text must be a number from 0 to 999: "5" gives 5, "5a" and "1000" give 0.
        return (end && *end == '\0' && number >= 0 && number < 1000) ? static_cast<int>(number) : 0;
    }();
    return value;
}

}  // namespace

bool HmVersionIs(int wanted)
{
    return edition() == wanted;
}

void setHmVersion(int value)
{
    edition() = value;
}

int hmVersion()
{
    return edition();
}
