// Writes that go around nvkFileWrite, one of each kind the check must find.
#include <fstream>

void writers(const char* path, const char* mode, int flags)
{
    std::ofstream out(path, std::ios::binary);
    std::FILE* file = std::fopen(path, "wb");
    std::FILE* other = std::fopen(path, mode);
    const int fd = ::open(path,
                          O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int fd2 = open(path, flags, 0644);
    cairo_surface_write_to_png(surface, path);
    cairo_surface_t* pdf = cairo_pdf_surface_create(path, 10, 10);
    sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::rename(path, "elsewhere");
    // Reading is no write, and neither is a comment: std::ofstream out(path);
    std::ifstream in(path);
    std::FILE* read = std::fopen(path, "rb");
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
}
