// Makes a folder the current folder while it lives (the demo root, for tests that read it).
#pragma once

#include <filesystem>
#include <string>

class CCurrentFolder
{
public:
    explicit CCurrentFolder(const std::string& path) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~CCurrentFolder() { std::filesystem::current_path(m_previous); }
    CCurrentFolder(const CCurrentFolder&) = delete;
    CCurrentFolder& operator=(const CCurrentFolder&) = delete;

private:
    std::filesystem::path m_previous;
};
