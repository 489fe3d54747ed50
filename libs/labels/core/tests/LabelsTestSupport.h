// Shared by the label tests: a temporary folder with its own registry file, and text files.
#pragma once

#include "WinRegistry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

class LabelTestFolder {
public:
    LabelTestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tagsmith.XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        nvkRegistry::setFilePath(m_path + "/registry.reg");
    }
    ~LabelTestFolder()
    {
        nvkRegistry::setFilePath("");
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    LabelTestFolder(const LabelTestFolder&) = delete;
    LabelTestFolder& operator=(const LabelTestFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::wstring wpath() const { return std::filesystem::path(m_path).wstring(); }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    std::string folder(const std::string& name) const
    {
        std::filesystem::create_directories(file(name));
        return file(name);
    }
    void write(const std::string& name, const std::string& text) const { std::ofstream(file(name), std::ios::binary) << text; }
    std::string read(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Puts a FIFO at name (replacing a file there): no reader of the library may wait on it.
    bool fifo(const std::string& name) const
    {
        std::error_code ignored;
        std::filesystem::remove(file(name), ignored);
        return ::mkfifo(file(name).c_str(), 0600) == 0;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

private:
    std::string m_path;
};

// A producer file with one 70 x 37 mm label type of an A4 sheet.
inline const char* kAveryLikeLabels =
    "[Label_Definitions]\r\nProducer:\r\nFurther Information:\r\n"
    "[Label]\r\nName:3x8 70x37\r\nDescription:A4\r\nDimensions:mm:70:37:0:0:0:0:0:0:2:2:2:2\r\nSheet:210:297\r\n"
    "[ENDE_Label]\r\n"
    "[Label]\r\nName:4x 100x140\r\nDimensions:mm:100:140:5:0:0:0:0:0:5:5:5:5\r\n[ENDE_Label]\r\n"
    "[ENDE_Label_Definitions]\r\n";
