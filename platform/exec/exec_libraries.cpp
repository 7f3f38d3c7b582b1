// The library loader: finds a library file, builds its base, vectors and interfaces
// from its resident record, runs its initialisation once and opens it through its
// manager interface.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/exec/exec.h"
#include "platform/exec/exec_internal.h"
#include "platform/exec/register_call.h"

#ifndef PLATFORM_INSTALLED_LIBS
#define PLATFORM_INSTALLED_LIBS "/usr/local/lib/ovix/libs"
#endif
// Where an installed program's libraries lie, seen from the program's own directory.
#ifndef PLATFORM_PROGRAM_LIBS
#define PLATFORM_PROGRAM_LIBS "../lib/ovix/libs"
#endif

namespace {

constexpr uint16_t kSystemVersion = 53;

constexpr struct Library SystemLibraryNode() {
    struct Library node = {};
    node.lib_Node.ln_Type = NT_LIBRARY;
    node.lib_Node.ln_Name = "exec.library";
    node.lib_Version = kSystemVersion;
    node.lib_OpenCnt = 1;
    return node;
}

// The library list is usable from the first instruction: its sentinels point at each
// other through constant initialisation, so no caller has to open a library first.
constinit struct ExecBase systemBase = {
    SystemLibraryNode(),
    {{&systemBase.LibList.lh_TailNode, nullptr, 0, 0, nullptr},
     {nullptr, &systemBase.LibList.lh_HeadNode, 0, 0, nullptr}},
};

struct ExecIFace systemInterface = {
    {&systemBase.LibNode, 1, 1, "main"},
    &systemBase,
    OpenLibrary,
    CloseLibrary,
    GetInterface,
    DropInterface,
    AllocVec,
    FreeVec,
    AllocMem,
    FreeMem,
    CopyMem,
    Remove,
    DeleteLibrary,
};

// What the loader keeps of a library besides its base: the block that holds the
// vectors and the base, the interfaces it built and the jump vectors of register calls.
// A jump vector cannot lie in front of the base as on the original machine: six bytes
// there hold no host address.
struct LoadedLibrary {
    struct Library* base;
    void* block;
    std::vector<struct Interface*> interfaces;
    std::vector<const struct EmuTrap*> jumpVectors;
};

// Like the system's own list, it lives as long as the process: a library still loaded
// at exit is not torn down.
std::vector<LoadedLibrary>& LoadedLibraries() {
    static auto* libraries = new std::vector<LoadedLibrary>;
    return *libraries;
}

LoadedLibrary* FindLoaded(const struct Library* base) {
    for (LoadedLibrary& loaded : LoadedLibraries()) {
        if (loaded.base == base) return &loaded;
    }
    return nullptr;
}

struct Interface* FindInterface(const struct Library* base, const char* name) {
    LoadedLibrary* loaded = FindLoaded(base);
    if (loaded == nullptr) return nullptr;
    for (struct Interface* iface : loaded->interfaces) {
        if (std::strcmp(iface->Data.Name, name) == 0) return iface;
    }
    return nullptr;
}

std::string ProgramDirectory() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    std::string program(path, static_cast<size_t>(length));
    size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

std::vector<std::string> SearchDirectories() {
    std::vector<std::string> directories;
    if (const char* listed = std::getenv(LIBRARY_PATH_VARIABLE)) {
        std::string rest(listed);
        size_t start = 0;
        while (start <= rest.size()) {
            size_t colon = rest.find(':', start);
            if (colon == std::string::npos) colon = rest.size();
            if (colon > start) directories.push_back(rest.substr(start, colon - start));
            start = colon + 1;
        }
    }
    std::string programDirectory = ProgramDirectory();
    // Beside the program in the build tree; below the prefix it was installed under
    // otherwise, which need not be the prefix it was configured with.
    if (!programDirectory.empty()) {
        directories.push_back(programDirectory + "/libs");
        directories.push_back(programDirectory + "/" PLATFORM_PROGRAM_LIBS);
    }
    directories.push_back(PLATFORM_INSTALLED_LIBS);
    return directories;
}

void* LoadLibraryFile(const char* name) {
    for (const std::string& directory : SearchDirectories()) {
        std::string path = directory + "/" + name;
        if (access(path.c_str(), R_OK) != 0) continue;
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    }
    return nullptr;
}

bool ResidentIsLibrary(const struct Resident* resident) {
    return resident != nullptr && resident->rt_MatchWord == RTC_MATCHWORD &&
           resident->rt_MatchTag == resident && resident->rt_Type == NT_LIBRARY &&
           (resident->rt_Flags & RTF_AUTOINIT) != 0 && resident->rt_Init != nullptr &&
           resident->rt_Init->init != nullptr &&
           resident->rt_Init->baseSize >= sizeof(struct Library);
}

struct Interface* BuildInterface(struct Library* base, const struct InterfaceTemplate& from) {
    size_t bytes = sizeof(struct InterfaceData) + from.functionCount * sizeof(void*);
    auto* iface = static_cast<struct Interface*>(std::calloc(1, bytes));
    if (iface == nullptr) return nullptr;
    iface->Data.LibBase = base;
    iface->Data.Version = from.version;
    iface->Data.Name = from.name;
    std::memcpy(reinterpret_cast<char*>(iface) + sizeof(struct InterfaceData), from.functions,
                from.functionCount * sizeof(void*));
    return iface;
}

// Copies a vector table of trap records up to its end mark. False when the mark does
// not come within the longest table that LVOs can address: the table is broken.
bool BuildJumpVectors(const struct EmuTrap* const* table,
                      std::vector<const struct EmuTrap*>* jumpVectors) {
    if (table == nullptr) return true;
    for (size_t k = 0; k <= TRAP_VECTORS_MAX; ++k) {
        if (table[k] == TRAP_VECTORS_END) return true;
        jumpVectors->push_back(table[k]);
    }
    return false;
}

// Builds the vectors, the zero-filled base record, the interfaces and the jump vectors;
// the library's initialisation has not run yet.
struct Library* MakeLibrary(const struct LibraryCreation& creation) {
    std::vector<const struct EmuTrap*> jumpVectors;
    if (!BuildJumpVectors(creation.registerVectors, &jumpVectors)) return nullptr;
    size_t negativeSize = creation.vectorCount * sizeof(void*);
    size_t bytes = negativeSize + creation.baseSize;
    if (negativeSize > UINT16_MAX || creation.baseSize > UINT16_MAX) return nullptr;
    char* block = static_cast<char*>(std::calloc(1, bytes));
    if (block == nullptr) return nullptr;
    auto* base = reinterpret_cast<struct Library*>(block + negativeSize);
    auto** vectors = reinterpret_cast<void**>(base);
    for (size_t k = 1; k <= creation.vectorCount; ++k)
        vectors[-static_cast<ptrdiff_t>(k)] = creation.vectors[k - 1];
    base->lib_NegSize = static_cast<uint16_t>(negativeSize);
    base->lib_PosSize = static_cast<uint16_t>(creation.baseSize);

    LoadedLibrary loaded{base, block, {}, std::move(jumpVectors)};
    for (const struct InterfaceTemplate* const* from = creation.interfaces;
         from != nullptr && *from != nullptr; ++from) {
        struct Interface* iface = BuildInterface(base, **from);
        if (iface == nullptr) {
            for (struct Interface* built : loaded.interfaces) std::free(built);
            std::free(block);
            return nullptr;
        }
        loaded.interfaces.push_back(iface);
    }
    LoadedLibraries().push_back(std::move(loaded));
    return base;
}

struct LibraryManagerInterface* Manager(const struct Library* library) {
    return reinterpret_cast<struct LibraryManagerInterface*>(FindInterface(library, "__library"));
}

// Asks an idle library to unload itself and lets go of its code when it did.
void ExpungeIdle(struct Library* library) {
    struct LibraryManagerInterface* manager = Manager(library);
    if (manager == nullptr) return;
    if (BPTR segList = manager->LibExpunge(manager)) dlclose(segList);
}

struct Library* LoadLibrary(const char* name) {
    void* handle = LoadLibraryFile(name);
    if (handle == nullptr) return nullptr;
    auto* resident = static_cast<const struct Resident*>(dlsym(handle, LIBRARY_RESIDENT_SYMBOL));
    struct Library* base = ResidentIsLibrary(resident) ? MakeLibrary(*resident->rt_Init) : nullptr;
    if (base == nullptr) {
        dlclose(handle);
        return nullptr;
    }
    struct Library* initialised = resident->rt_Init->init(base, handle, &systemInterface);
    if (initialised == nullptr) {
        DeleteLibrary(base);
        dlclose(handle);
        return nullptr;
    }
    AddTail(&systemBase.LibList, &initialised->lib_Node);
    return initialised;
}

}  // namespace

struct ExecBase* SysBase = &systemBase;
struct ExecIFace* IExec = &systemInterface;

extern "C" struct Library* OpenLibrary(const char* name, uint32_t version) {
    // A library is named, not located: a path would bypass the search order.
    if (name == nullptr || *name == '\0' || std::strchr(name, '/') != nullptr) return nullptr;
    auto* library = reinterpret_cast<struct Library*>(FindName(&systemBase.LibList, name));
    if (library == nullptr) library = LoadLibrary(name);
    if (library == nullptr) return nullptr;
    if (library->lib_Version < version) {
        if (library->lib_OpenCnt == 0) ExpungeIdle(library);
        return nullptr;
    }
    struct LibraryManagerInterface* manager = Manager(library);
    return manager == nullptr ? nullptr : manager->Open(manager, version);
}

extern "C" void CloseLibrary(struct Library* library) {
    if (library == nullptr) return;
    struct LibraryManagerInterface* manager = Manager(library);
    if (manager == nullptr) return;
    // A non-null answer means the library has unloaded itself: only its code is left.
    if (BPTR segList = manager->Close(manager)) dlclose(segList);
}

// Every interface begins with the same entries, each typed with its own interface as
// `self`; the loader calls them through the common beginning. clang's check of function
// types at indirect calls would take that for a mismatch, so it is off for these two.
#if defined(__clang__)
#define OVIX_GENERIC_INTERFACE_CALL __attribute__((no_sanitize("function")))
#else
#define OVIX_GENERIC_INTERFACE_CALL
#endif

extern "C" OVIX_GENERIC_INTERFACE_CALL struct Interface* GetInterface(struct Library* library,
                                                                      const char* name,
                                                                      uint32_t version,
                                                                      void* /*options*/) {
    if (library == nullptr || name == nullptr) return nullptr;
    struct Interface* iface = FindInterface(library, name);
    if (iface == nullptr || iface->Data.Version < version || iface->Obtain == nullptr) {
        return nullptr;
    }
    iface->Obtain(iface);
    return iface;
}

extern "C" OVIX_GENERIC_INTERFACE_CALL void DropInterface(struct Interface* iface) {
    if (iface != nullptr && iface->Release != nullptr) iface->Release(iface);
}

const struct EmuTrap* JumpVector(const struct Library* library, uint32_t entry) {
    const LoadedLibrary* loaded = FindLoaded(library);
    if (loaded == nullptr || entry >= loaded->jumpVectors.size()) return nullptr;
    return loaded->jumpVectors[entry];
}

extern "C" uint32_t JumpVectorCount(const struct Library* library) {
    const LoadedLibrary* loaded = FindLoaded(library);
    return loaded == nullptr ? 0 : static_cast<uint32_t>(loaded->jumpVectors.size());
}

extern "C" void DeleteLibrary(struct Library* library) {
    std::vector<LoadedLibrary>& libraries = LoadedLibraries();
    for (auto it = libraries.begin(); it != libraries.end(); ++it) {
        if (it->base != library) continue;
        for (struct Interface* iface : it->interfaces) std::free(iface);
        std::free(it->block);
        libraries.erase(it);
        return;
    }
}
