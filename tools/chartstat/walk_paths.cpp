// Walking folders for the files to count.
#include "tools/chartstat/walk_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "platform/dos/dos_internal.h"
#include "tools/pipeline/source/load_file.h"

namespace {

struct Walk {
    bool all;
    std::string rootReal;  // the folder named, with every link in its path resolved
    std::set<std::pair<dev_t, ino_t>> folders;  // read or being read
    std::vector<SourceCounts>* sources;
};

void Add(Walk& walk, std::string path, SourceStatus status = SourceStatus::kCounted,
         Failure failure = Failure::kNone, int32_t error = 0) {
    SourceCounts entry;
    entry.path = std::move(path);
    entry.status = status;
    entry.failure = failure;
    entry.error = error;
    walk.sources->push_back(std::move(entry));
}

void Skip(Walk& walk, std::string path, Failure why) {
    Add(walk, std::move(path), SourceStatus::kSkipped, why);
}

std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return std::string();
    std::string answer(real);
    std::free(real);
    return answer;
}

bool Inside(const std::string& real, const std::string& root) {
    if (root == "/") return true;
    return real.compare(0, root.size(), root) == 0 &&
           (real.size() == root.size() || real[root.size()] == '/');
}

std::string Join(const std::string& folder, const char* name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

void ReadFolder(Walk& walk, const std::string& folder);

// A folder found in a folder: read once, and only when the whole tree is wanted.
void EnterFolder(Walk& walk, const std::string& path, const struct stat& info) {
    if (!walk.all) {
        Skip(walk, path, Failure::kSubfolder);
    } else if (!walk.folders.insert({info.st_dev, info.st_ino}).second) {
        Skip(walk, path, Failure::kFolderAgain);
    } else {
        ReadFolder(walk, path);
    }
}

void TakeEntry(Walk& walk, const std::string& path) {
    struct stat info;
    // What cannot be looked at is left to the count, which tells why it cannot read it.
    if (lstat(path.c_str(), &info) != 0) return Add(walk, path);
    if (S_ISLNK(info.st_mode)) {
        const std::string real = RealPath(path);
        // A link that leads nowhere is counted, and fails as a missing file does.
        if (real.empty() || stat(path.c_str(), &info) != 0) return Add(walk, path);
        if (!Inside(real, walk.rootReal)) return Skip(walk, path, Failure::kLinkOutside);
    }
    if (S_ISDIR(info.st_mode)) return EnterFolder(walk, path, info);
    if (S_ISREG(info.st_mode)) return Add(walk, path);
    // A FIFO would wait for a writer, a device may never end: only named ones are read.
    Skip(walk, path, Failure::kNotAFile);
}

void ReadFolder(Walk& walk, const std::string& folder) {
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        const int32_t error = dos::ErrorFromErrno(errno, dos::Access::kRead);
        return Add(walk, folder, SourceStatus::kFailed, Failure::kFolder, error);
    }
    std::vector<std::string> names;
    while (const struct dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        names.emplace_back(entry->d_name);
    }
    closedir(listing);
    // The order the system lists a folder in is its own; sorted names make every run
    // report the same sequence.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) TakeEntry(walk, Join(folder, name.c_str()));
}

}  // namespace

std::vector<SourceCounts> CollectSources(const std::vector<std::string>& paths, bool all) {
    std::vector<SourceCounts> sources;
    for (const std::string& path : paths) {
        Walk walk{all, std::string(), {}, &sources};
        struct stat info;
        if (IsStandardStream(path.c_str()) || stat(path.c_str(), &info) != 0 ||
            !S_ISDIR(info.st_mode)) {
            Add(walk, path);
            continue;
        }
        walk.rootReal = RealPath(path);
        if (walk.rootReal.empty()) walk.rootReal = path;
        walk.folders.insert({info.st_dev, info.st_ino});
        ReadFolder(walk, path);
    }
    return sources;
}
