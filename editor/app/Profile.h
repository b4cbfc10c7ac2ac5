// The editor's settings store: sections of named strings and integers, kept between runs (the
// window placement, the tool bar layout, the recent files). The window layer keeps it in a file of
// the user's configuration folder; tests use the plain one below.
#pragma once

#include <map>
#include <string>

namespace NJ7Editor
{

class IProfile
{
public:
    virtual ~IProfile() = default;
    virtual std::string GetProfileString(const std::string& section, const std::string& key,
                                         const std::string& fallback) const = 0;
    virtual int GetProfileInt(const std::string& section, const std::string& key, int fallback) const = 0;
    virtual void WriteProfileString(const std::string& section, const std::string& key, const std::string& value) = 0;
    virtual void WriteProfileInt(const std::string& section, const std::string& key, int value) = 0;
    virtual void DeleteProfileKey(const std::string& section, const std::string& key) = 0;
};

// A profile in memory; integers are kept as their decimal text, as a settings file holds them.
class CMemoryProfile : public IProfile
{
public:
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const override;
    int GetProfileInt(const std::string& section, const std::string& key, int fallback) const override;
    void WriteProfileString(const std::string& section, const std::string& key, const std::string& value) override;
    void WriteProfileInt(const std::string& section, const std::string& key, int value) override;
    void DeleteProfileKey(const std::string& section, const std::string& key) override;

    bool Has(const std::string& section, const std::string& key) const;

private:
    std::map<std::string, std::map<std::string, std::string>> m_sections;
};

// The decimal integer a settings text holds (leading and trailing blanks allowed); false for any
// other text and for values outside int.
bool ParseProfileInt(const std::string& text, int& value);

} // namespace NJ7Editor
