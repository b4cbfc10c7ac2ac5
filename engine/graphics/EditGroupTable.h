// The named groups the editor sorts patterns and landscapes into: up to 100 names, a group id
// being the position of its name.
#pragma once

namespace NJ7Engine
{

class CEditGroupTable
{
public:
    static constexpr int kCapacity = 100;
    static constexpr int kNameSize = 40; // 39 characters kept

    int Find(const char* name) const;
    // Find, else appends the name while there is room; -1 when the table is full.
    int FindOrAdd(const char* name);
    // "<invalid group id>" for an id outside the table.
    const char* GetName(int id) const;
    int GetGroupCount() const { return m_count; }

private:
    int m_count = 0;
    char m_names[kCapacity][kNameSize] = {};
};

} // namespace NJ7Engine
