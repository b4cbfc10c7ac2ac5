/*
 * Holds the editor's settings in memory as a wxFileConfig and saves them to one file. The
 * constructor parses the file at the given path or falls back to empty settings; reads, writes and
 * deletes then touch memory alone, under a path built from section and key. A write or a
 * successful delete sets m_changed, and Flush, which the destructor calls too, does its work when
 * that mark is set.
 */
#include "ui/app/FileConfigProfile.h"

#include "editor/app/Commands.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/stdpaths.h>
#include <wx/wfstream.h>

#include <cstdlib>

namespace NJ7Ui
{

namespace
{

// Section and key names may hold blanks ("Window size"), never a path separator of the file.
wxString l_Path(const std::string& section, const std::string& key)
{
    // A slash separates groups in wxFileConfig, so one inside a name would open a further group.
    // Section "Window size" with key "x/y" gives "/Window size/x_y"; names that differ just in
    // slash and underscore share one entry.
    wxString s = wxString::FromUTF8(section.c_str());
    s.Replace("/", "_");
    wxString k = wxString::FromUTF8(key.c_str());
    k.Replace("/", "_");
    return "/" + s + "/" + k;
}

} // namespace

std::string CFileConfigProfile::DefaultPath()
{
    wxString base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        base = wxString::FromUTF8(xdg);
    else
        base = wxFileName::GetHomeDir() + "/.config";
    return (base + "/" + NJ7Editor::kProfileVendor + "/" + NJ7Editor::kProfileApplication + ".conf").ToStdString();
}

CFileConfigProfile::CFileConfigProfile(const std::string& path) : m_path(path)
{
    wxLogNull quiet;
    std::unique_ptr<wxFileInputStream> in;
    if (wxFileName::FileExists(wxString::FromUTF8(path.c_str())))
    {
        in = std::make_unique<wxFileInputStream>(wxString::FromUTF8(path.c_str()));
        if (in->IsOk())
            m_config = std::make_unique<wxFileConfig>(*in);
    }
    // Made from a stream, the settings are bound to no file of the toolkit's choosing: only Flush
    // writes, and only to the given path.
    if (!m_config)
    {
        wxStringInputStream empty(wxEmptyString);
        m_config = std::make_unique<wxFileConfig>(empty);
    }
    // Without this, a stored text such as $HOME would come back as the value of the environment
    // variable.
    m_config->SetExpandEnvVars(false);
}

CFileConfigProfile::~CFileConfigProfile() { Flush(); }

std::string CFileConfigProfile::GetProfileString(const std::string& section, const std::string& key,
                                                 const std::string& fallback) const
{
    wxString value;
    // A stored empty value counts as found and is returned as it is; the fallback stands for a
    // missing entry.
    if (!m_config->Read(l_Path(section, key), &value))
        return fallback;
    return value.ToStdString(wxConvUTF8);
}

int CFileConfigProfile::GetProfileInt(const std::string& section, const std::string& key, int fallback) const
{
    int value = 0;
    return NJ7Editor::ParseProfileInt(GetProfileString(section, key, std::string()), value) ? value : fallback;
}

void CFileConfigProfile::WriteProfileString(const std::string& section, const std::string& key,
                                            const std::string& value)
{
    m_config->Write(l_Path(section, key), wxString::FromUTF8(value.c_str()));
    m_changed = true;
}

void CFileConfigProfile::WriteProfileInt(const std::string& section, const std::string& key, int value)
{
    WriteProfileString(section, key, std::to_string(value));
}

void CFileConfigProfile::DeleteProfileKey(const std::string& section, const std::string& key)
{
    // Deleting a key that is not there leaves m_changed as it was and so causes no write. The
    // false keeps a section whose last key goes.
    m_changed |= m_config->DeleteEntry(l_Path(section, key), false);
}

bool CFileConfigProfile::Flush()
{
    if (!m_changed)
        return true;
    wxLogNull quiet;
    const wxString path = wxString::FromUTF8(m_path.c_str());
    wxFileName name(path);
    if (!name.DirExists() && !name.Mkdir(0700, wxPATH_MKDIR_FULL))
        return false;
    // Written beside the file and renamed into place, so that a failed write keeps the old file.
    const wxString temporary = path + ".tmp";
    {
        wxFileOutputStream out(temporary);
        // Close is checked as well, since buffered data may fail to reach the disk at that point.
        if (!out.IsOk() || !m_config->Save(out) || !out.Close())
        {
            wxRemoveFile(temporary);
            return false;
        }
    }
    if (!wxRenameFile(temporary, path, true))
        return false;
    // Cleared after the rename has succeeded, so a failed write is tried again by the next Flush
    // or the destructor.
    m_changed = false;
    return true;
}

} // namespace NJ7Ui
