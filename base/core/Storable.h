// Stored objects: a 32-bit class id, a 32-bit version (always 0 when written) and the class's own
// data, with nested stored objects inline. Sprite libraries, fonts and compiled ini files are
// each one stored object.
#pragma once

#include <cstdint>

namespace Grundbau
{

class CFile;

enum TClassId : uint32_t
{
    GB_CLASS_MEMORYBLOCK = 1001,
    GB_CLASS_BITMAP = 1011,
    GB_CLASS_BOBMANAGER = 1012,
    GB_CLASS_FONT = 1013,
    GB_CLASS_PALETTE = 1014,
    GB_CLASS_COLORTABLE = 1015,
    GB_CLASS_STRINGARRAY = 1021,
};

class CStorable
{
public:
    virtual uint32_t Storable_GetClassId() const = 0;
    virtual uint32_t Storable_GetVersion() const { return 0; }
    virtual void Storable_SaveData(CFile& file) = 0;
    virtual ~CStorable() = default;

    void Storable_Save(CFile& file);
    bool Storable_SaveToFile(const char* path, bool fatalOnError);
    // Written through a temporary file and renamed into place; a failure keeps the old file.
    bool Storable_ReplaceFile(const char* path);
};

// Builds the object of the stored class id at the file's position. With hard errors an unknown
// class id or damaged data is a fatal report; with soft errors (CFile::SetSoftErrors) the result
// is null and the file is marked damaged.
CStorable* GB_Storable_LoadObject(CFile& file);
CStorable* GB_Storable_LoadObjectFromFile(const char* path);
// The same for a file the user chose: never ends the program; null and the reason on failure.
CStorable* GB_Storable_TryLoadObjectFromFile(const char* path, const char** reason = nullptr);
void GB_Storable_PeekHeader(CFile& file, uint32_t& classId, uint32_t& version);
void GB_Storable_PeekHeaderOfFile(const char* path, uint32_t& classId, uint32_t& version);

// Loads one stored object of the expected class; anything else is refused like damaged data.
template <class T>
T* GB_Storable_LoadAs(CFile& file, uint32_t classId);

// The library's owned byte buffer, also a stored class.
class CMemoryBlock : public CStorable
{
public:
    static constexpr uint8_t kFreshFill = 0xEE;
    static constexpr uint8_t kFreedFill = 0xED;

    CMemoryBlock() = default;
    explicit CMemoryBlock(int size);
    CMemoryBlock(int size, uint8_t fill);
    explicit CMemoryBlock(const char* path);
    explicit CMemoryBlock(CFile& file); // load constructor, after class id and version
    ~CMemoryBlock() override;
    CMemoryBlock(const CMemoryBlock&) = delete;
    CMemoryBlock& operator=(const CMemoryBlock&) = delete;

    uint32_t Storable_GetClassId() const override { return GB_CLASS_MEMORYBLOCK; }
    void Storable_SaveData(CFile& file) override;

    bool Allocate(int size);
    void Fill(uint8_t byte);
    bool Resize(int newSize, bool fillNew, uint8_t fill);
    void Scramble(int mode);
    void Unscramble(int mode);

    int GetSize() const { return m_size; }
    uint8_t* GetData() { return m_data; }
    const uint8_t* GetData() const { return m_data; }

private:
    void l_Free();

    int m_size = 0;
    uint8_t* m_data = nullptr;
};

// The library's reversible byte scrambler; only mode 1 transforms.
void GB_ScrambleBytes(uint8_t* data, int length, int mode);
void GB_UnscrambleBytes(uint8_t* data, int length, int mode);

void GB_Storable_ReportWrongClass(CFile& file, uint32_t expected);

template <class T>
T* GB_Storable_LoadAs(CFile& file, uint32_t classId)
{
    CStorable* object = GB_Storable_LoadObject(file);
    if (!object)
        return nullptr;
    if (object->Storable_GetClassId() != classId)
    {
        delete object;
        GB_Storable_ReportWrongClass(file, classId);
        return nullptr;
    }
    return static_cast<T*>(object);
}

} // namespace Grundbau
