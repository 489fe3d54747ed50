/*
 * Turns a catalogue path into the name of a regular file on the host. The path is tried as written
 * first; if that fails, it is rebuilt part by part from its root, scanning a folder only for a
 * part that does not exist as spelled. The rebuilt path is tested once more, so a folder yields
 * the empty string.
 */
#include "CatalogueFiles.h"

#include <cctype>
#include <filesystem>

#include "TextCodec.h"

namespace {

bool equalNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

std::string existingCatalogueFile(const std::wstring& path)
{
    namespace fs = std::filesystem;
    if (path.empty()) return std::string();
    const fs::path host(basekit::hostPath(path));
    std::error_code ec;
    if (fs::is_regular_file(host, ec)) return host.string();
    // Walk the parts: keep those that exist, look the others up in their folder.
    fs::path resolved = host.root_path();
    for (const fs::path& part : host.relative_path()) {
        fs::path next = resolved / part;
        if (!fs::exists(next, ec)) {
            bool found = false;
            // A relative path starts with nothing resolved, and an empty path cannot be listed, so
            // "." is scanned instead.
            const fs::path folder = resolved.empty() ? fs::path(".") : resolved;
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
                if (equalNoCase(it->path().filename().string(), part.string())) {
                    next = resolved / it->path().filename();
                    found = true;
                    break;
                }
            }
            if (!found) return std::string();
        }
        resolved = next;
    }
    return fs::is_regular_file(resolved, ec) ? resolved.string() : std::string();
}
