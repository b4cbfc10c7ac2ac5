#include "base/files/NativePath.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace Grundbau
{
namespace
{

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}

struct Listing
{
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec mtime = {};
    // lower-cased name -> spellings present in the folder, sorted so that the choice between
    // several spellings of one name is the same on every run
    std::unordered_map<std::string, std::vector<std::string>> names;
};

struct Cache
{
    std::mutex lock;
    std::unordered_map<std::string, Listing> folders;      // native folder -> listing
    std::unordered_map<std::string, std::string> resolved; // lower-cased plain path -> native path
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

bool SameStamp(const Listing& l, const struct stat& st)
{
    return l.dev == st.st_dev && l.ino == st.st_ino && l.mtime.tv_sec == st.st_mtim.tv_sec &&
           l.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

bool ReadListing(const std::string& folder, Listing& out)
{
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    out = Listing();
    out.dev = st.st_dev;
    out.ino = st.st_ino;
    out.mtime = st.st_mtim;
    while (struct dirent* e = ::readdir(dir))
    {
        std::string_view name(e->d_name);
        if (name == "." || name == "..")
            continue;
        out.names[Lower(name)].emplace_back(name);
    }
    ::closedir(dir);
    for (auto& [key, spellings] : out.names)
        std::sort(spellings.begin(), spellings.end());
    return true;
}

// Finds the spelling of one component in a folder, with the cache lock held.
bool FindInFolder(Cache& cache, const std::string& folder, const std::string& component, std::string& spelling)
{
    const std::string key = Lower(component);
    auto lookup = [&](const Listing& l)
    {
        auto it = l.names.find(key);
        if (it == l.names.end())
            return false;
        for (const std::string& s : it->second)
            if (s == component)
            {
                spelling = s;
                return true;
            }
        spelling = it->second.front();
        return true;
    };
    auto it = cache.folders.find(folder);
    if (it != cache.folders.end())
    {
        if (lookup(it->second))
            return true;
        // A miss may be a change made outside the program: list again only when the folder did.
        struct stat st;
        if (::stat(folder.c_str(), &st) == 0 && SameStamp(it->second, st))
            return false;
    }
    Listing fresh;
    if (!ReadListing(folder, fresh))
    {
        cache.folders.erase(folder);
        return false;
    }
    bool found = lookup(fresh);
    cache.folders[folder] = std::move(fresh);
    return found;
}

std::string JoinNative(const std::string& folder, const std::string& name)
{
    if (folder == ".")
        return name;
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string CurrentFolder()
{
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer))
        return buffer;
    return ".";
}

// The absolute name under which the listing of a native folder is cached.
std::string FolderKey(const std::string& native)
{
    if (!native.empty() && native[0] == '/')
        return native;
    std::string cwd = CurrentFolder();
    if (native.empty() || native == ".")
        return cwd;
    return JoinNative(cwd, native.compare(0, 2, "./") == 0 ? native.substr(2) : native);
}

std::string ParentFolder(const std::string& native)
{
    size_t slash = native.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : native.substr(0, slash);
}

// Walks the components of a plain native path, resolving each against its folder.
bool Walk(Cache& cache, const std::string& plain, std::string& out, TNativeResolve mode)
{
    // The listings are kept under absolute folder names, so that a change of the current folder
    // never finds the listing of another folder; the result keeps the path's relative form.
    std::string folder, key;
    size_t pos = 0;
    if (!plain.empty() && plain[0] == '/')
    {
        folder = key = "/";
        while (pos < plain.size() && plain[pos] == '/')
            ++pos;
    }
    else
    {
        folder = ".";
        key = CurrentFolder();
    }

    std::vector<std::string> parts;
    while (pos < plain.size())
    {
        size_t next = plain.find('/', pos);
        if (next == std::string::npos)
            next = plain.size();
        if (next > pos)
            parts.emplace_back(plain.substr(pos, next - pos));
        pos = next + 1;
    }

    bool allFound = true;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const std::string& part = parts[i];
        std::string spelling;
        if (part == "." || part == "..")
            spelling = part;
        else if (allFound && FindInFolder(cache, key, part, spelling))
        {
        }
        else
        {
            spelling = part;
            allFound = false;
        }
        folder = JoinNative(folder, spelling);
        key = JoinNative(key, spelling);
    }
    out = folder == "." ? std::string(".") : folder;
    (void)mode; // both modes resolve alike; Create only tolerates a missing last component
    return allFound;
}

} // namespace

bool GB_IsAbsolutePath(const char* path)
{
    if (!path || !path[0])
        return false;
    if (path[0] == '\\' || path[0] == '/')
        return true;
    return path[1] == ':';
}

bool GB_HasDrive(const char* path) { return path && path[0] && path[1] == ':'; }

std::string GB_PlainNativePath(const char* path)
{
    std::string out;
    if (!path || (path[0] == '\\' && path[1] != '\\'))
        return out;
    const char* p = path;
    if (p[0] && p[1] == ':')
    {
        p += 2;
        out = "/";
    }
    for (; *p; ++p)
    {
        char c = *p == '\\' ? '/' : *p;
        if (c == '/' && !out.empty() && out.back() == '/')
            continue; // also turns a network path into a plain absolute one
        out += c;
    }
    return out;
}

bool GB_ResolveNativePath(const char* path, std::string& nativePath, TNativeResolve mode)
{
    std::string plain = GB_PlainNativePath(path);
    if (plain.empty())
    {
        nativePath.clear();
        return false;
    }
    struct stat st;
    if (::lstat(plain.c_str(), &st) == 0)
    {
        nativePath = plain;
        return true;
    }
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    return Walk(cache, plain, nativePath, mode);
}

int GB_OpenNative(const char* path, int flags, int mode)
{
    std::string plain = GB_PlainNativePath(path);
    if (plain.empty())
    {
        errno = ENOENT;
        return -1;
    }
    int fd = ::open(plain.c_str(), flags | O_CLOEXEC, mode);
    if (fd >= 0 || (errno != ENOENT && errno != ENOTDIR))
        return fd;
    const int firstErrno = errno;

    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    const std::string key = Lower(plain);
    auto hit = cache.resolved.find(key);
    if (hit != cache.resolved.end())
    {
        fd = ::open(hit->second.c_str(), flags | O_CLOEXEC, mode);
        if (fd >= 0)
            return fd;
        cache.resolved.erase(hit);
    }
    const TNativeResolve how = (flags & O_CREAT) ? TNativeResolve::Create : TNativeResolve::Existing;
    std::string native;
    bool found = Walk(cache, plain, native, how);
    if (native == plain)
    {
        errno = firstErrno;
        return -1;
    }
    fd = ::open(native.c_str(), flags | O_CLOEXEC, mode);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR))
    {
        // A cached listing was stale (an entry removed outside the program): list the folders
        // of this path again and retry once.
        for (std::string folder = ParentFolder(native);; folder = ParentFolder(folder))
        {
            cache.folders.erase(FolderKey(folder));
            if (folder == "." || folder == "/")
                break;
        }
        found = Walk(cache, plain, native, how);
        fd = ::open(native.c_str(), flags | O_CLOEXEC, mode);
    }
    if (fd >= 0)
    {
        if (found)
            cache.resolved[key] = native;
        else
        {
            // Created a new entry: its folder's listing is stale now.
            cache.folders.erase(FolderKey(ParentFolder(native)));
        }
    }
    return fd;
}

void GB_NativePath_NoteChanged(const std::string& nativePath)
{
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.folders.erase(FolderKey(ParentFolder(nativePath)));
    cache.folders.erase(FolderKey(nativePath));
    // Resolved paths below a changed entry may have moved.
    const std::string prefix = Lower(nativePath);
    for (auto it = cache.resolved.begin(); it != cache.resolved.end();)
    {
        if (Lower(it->second).compare(0, prefix.size(), prefix) == 0)
            it = cache.resolved.erase(it);
        else
            ++it;
    }
}

void GB_NativePath_ClearCache()
{
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.folders.clear();
    cache.resolved.clear();
}

} // namespace Grundbau
