// The editor's profile as a settings file of the user's configuration folder
// ($XDG_CONFIG_HOME/Brenholt/Editor.conf), with the sections and keys the registry held.
#pragma once

#include "editor/app/Profile.h"

#include <memory>
#include <string>

class wxFileConfig;

namespace NJ7Ui
{

class CFileConfigProfile : public NJ7Editor::IProfile
{
public:
    // An unreadable or damaged file is ignored: the profile then starts empty and is written anew.
    explicit CFileConfigProfile(const std::string& path);
    ~CFileConfigProfile() override;

    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const override;
    int GetProfileInt(const std::string& section, const std::string& key, int fallback) const override;
    void WriteProfileString(const std::string& section, const std::string& key, const std::string& value) override;
    void WriteProfileInt(const std::string& section, const std::string& key, int value) override;
    void DeleteProfileKey(const std::string& section, const std::string& key) override;
    // Writes the file when something changed since the last write; false when it cannot be written.
    bool Flush();

    // $XDG_CONFIG_HOME (or ~/.config) / vendor / application.conf
    static std::string DefaultPath();

private:
    std::unique_ptr<wxFileConfig> m_config;
    std::string m_path;
    bool m_changed = false;
};

} // namespace NJ7Ui
