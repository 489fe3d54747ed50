/*
 * Turns the route definition text into entries, sums their distances into line offsets, and
 * mirrors the text. Parsing and mirroring cut the text with the same helpers and skip the same
 * tokens, so a text and its mirror have the same lines in the same order.
 */
#include "nvkTrasseDefinition.h"
#include "sformat.h"

#include <cmath>
#include <cwchar>

namespace {

// Empty pieces are kept: "a;b;" gives "a", "b" and "". The empty last one is dropped by the
// callers' three-field test.
std::vector<std::wstring> split(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start));
        if (at == std::wstring::npos) return parts;
        start = at + 1;
    }
}

// Only the start of the text must be a number, so "12x" reads as 12.
bool number(const std::wstring& text, double& value)
{
    wchar_t* end = nullptr;
    value = std::wcstod(text.c_str(), &end);
    return end != text.c_str() && std::isfinite(value);
}

}  // namespace

std::vector<nvkTrasseEntry> parseTrasseDefinition(const std::wstring& text)
{
    std::vector<nvkTrasseEntry> entries;
    for (const std::wstring& token : split(text, L';')) {
        const std::vector<std::wstring> fields = split(token, L':');
        nvkTrasseEntry entry;
        if (fields.size() < 3 || !number(fields[0], entry.distance)) continue;
        entry.trade = fields[1];
        entry.medium = fields[2];
        entries.push_back(entry);
    }
    return entries;
}

std::vector<double> trasseOffsets(const std::vector<nvkTrasseEntry>& entries)
{
    std::vector<double> offsets;
    double sum = 0.0;
    for (const nvkTrasseEntry& entry : entries) {
        // Distances 0, 100, 50 give offsets 0, 100, 150.
        sum += entry.distance;
        offsets.push_back(sum);
    }
    return offsets;
}

std::wstring mirrorTrasseDefinition(const std::wstring& text)
{
    std::wstring mirrored;
    bool first = true;
    for (const std::wstring& token : split(text, L';')) {
        const std::vector<std::wstring> fields = split(token, L':');
        double distance = 0.0;
        if (fields.size() < 3 || !number(fields[0], distance)) continue;
        if (first) {
            mirrored += token + L";";
            first = false;
            continue;
        }
        // A distance of 150.7 becomes "-150", and mirroring that gives "150".
        std::wstring buffer = sformat(L"%.0f", -std::trunc(distance) + 0.0);  // + 0.0: no "-0"
        std::wstring entry = buffer;
        // Fields after the third are carried over too.
        for (std::size_t i = 1; i < fields.size(); ++i) entry += L":" + fields[i];
        mirrored += entry + L";";
    }
    return mirrored;
}
