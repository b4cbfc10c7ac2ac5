/*
 * Moves a map description between memory, a byte vector and a file. Saving serializes first and
 * then hands the bytes to a replacing file that Commit completes. Loading checks the size, reads
 * the whole file and passes it to ParseDescription. Failures come back as false, with a text for a
 * caller that gave a reason string.
 */
#include "editor/document/DocumentFile.h"

#include "base/files/File.h"
#include "editor/document/DocArchive.h"

namespace NJ7Editor
{
namespace
{

void SetReason(std::string* reason, const std::string& text)
{
    if (reason)
        *reason = text;
}

} // namespace

std::vector<uint8_t> StoreDescription(const CMapMetaDescription& description)
{
    CDocArchive archive;
    // Serialize walks the fields in both directions; storing leaves them as they are.
    CMapMetaDescription copy = description;
    copy.Serialize(archive);
    return archive.GetBytes();
}

bool ParseDescription(const uint8_t* data, size_t size, CMapMetaDescription& description, std::string* reason)
{
    CDocArchive archive(data, size);
    // Starting from the caller's values keeps what Serialize does not cover, such as the author's
    // name.
    CMapMetaDescription read = description;
    read.Serialize(archive);
    // Asked before the ranges, because the zeros of a failed read could lie in range or put the
    // blame on the wrong field.
    if (!archive.IsGood())
    {
        SetReason(reason, "the file ends before the description does");
        return false;
    }
    std::string range;
    if (!read.IsInRange(&range))
    {
        SetReason(reason, range);
        return false;
    }
    description = std::move(read);
    return true;
}

bool SaveDocumentFile(const char* path, const CMapMetaDescription& description, std::string* reason)
{
    const std::vector<uint8_t> bytes = StoreDescription(description);
    Grundbau::CFile file(path, false);
    if (!file.OpenForReplacing(false))
    {
        SetReason(reason, std::string("cannot create ") + file.GetPath());
        return false;
    }
    file.Write(bytes.data(), static_cast<int>(bytes.size()));
    if (!file.Commit())
    {
        SetReason(reason, std::string("cannot write ") + file.GetPath());
        return false;
    }
    return true;
}

bool LoadDocumentFile(const char* path, CMapMetaDescription& description, std::string* reason)
{
    Grundbau::CFile file(path, false);
    file.SetSoftErrors(true);
    if (!file.OpenForReading(false))
    {
        SetReason(reason, std::string("cannot open ") + file.GetPath());
        return false;
    }
    const uint32_t size = file.Size();
    // The limit also keeps the size within an int for the casts below: 64 MiB is 67108864.
    if (size > kMaxDocumentBytes)
    {
        SetReason(reason, std::string(file.GetPath()) + " is too large for a document");
        return false;
    }
    std::vector<uint8_t> bytes(size);
    // An empty file skips the read and then fails in ParseDescription at the first field.
    if (size > 0 && file.Read(bytes.data(), static_cast<int>(size)) != static_cast<int>(size))
    {
        SetReason(reason, std::string("cannot read ") + file.GetPath());
        return false;
    }
    // Collected apart from 'reason' so that the path can be put before it.
    std::string why;
    if (!ParseDescription(bytes.data(), bytes.size(), description, &why))
    {
        SetReason(reason, std::string(file.GetPath()) + ": " + why);
        return false;
    }
    return true;
}

} // namespace NJ7Editor
