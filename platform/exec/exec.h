/* The system library on this host: lists, libraries and their interfaces, memory.
 *
 * Libraries are shared objects loaded at run time. Each one exports a resident record
 * (LibraryResident) that tells the loader how large its base record is, which function
 * initialises it, which interfaces it offers and which functions fill its vectors. */
#ifndef PLATFORM_EXEC_H
#define PLATFORM_EXEC_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A loaded library's code, handed to its initialisation and given back by its unload. */
typedef void* BPTR;

struct Node {
    struct Node* ln_Succ;
    struct Node* ln_Pred;
    uint8_t ln_Type;
    int8_t ln_Pri;
    const char* ln_Name;
};

/* Two sentinel nodes, so that a node can leave its list without knowing it. */
struct List {
    struct Node lh_HeadNode;
    struct Node lh_TailNode;
};

#define NT_LIBRARY 9

#define LIBF_CHANGED 2
#define LIBF_SUMUSED 4
#define LIBF_DELEXP 8

struct Library {
    struct Node lib_Node;
    uint8_t lib_Flags;
    uint8_t lib_Pad;
    uint16_t lib_NegSize; /* bytes of vectors in front of the base */
    uint16_t lib_PosSize; /* bytes of the base record */
    uint16_t lib_Version;
    uint16_t lib_Revision;
    const char* lib_IdString;
    uint32_t lib_Sum;
    uint16_t lib_OpenCnt;
};

/* Vector k of a library lies k pointers in front of its base: 1 Open, 2 Close,
 * 3 Expunge, 4 reserved, then the library's own functions. */
static inline void* LibraryVector(const struct Library* base, unsigned k) {
    return ((void* const*)base)[-(ptrdiff_t)k];
}

struct InterfaceData {
    struct Library* LibBase;
    uint32_t RefCount;
    uint32_t Version;
    const char* Name;
};

/* Every interface begins like this; its own functions follow. */
struct Interface {
    struct InterfaceData Data;
    uint32_t (*Obtain)(struct Interface* self);
    uint32_t (*Release)(struct Interface* self);
    void (*Expunge)(struct Interface* self);
    struct Interface* (*Clone)(struct Interface* self);
};

/* A library's manager interface ("__library"), through which the loader opens,
 * closes and unloads it. */
struct LibraryManagerInterface {
    struct InterfaceData Data;
    uint32_t (*Obtain)(struct LibraryManagerInterface* self);
    uint32_t (*Release)(struct LibraryManagerInterface* self);
    void (*Expunge)(struct LibraryManagerInterface* self);
    struct Interface* (*Clone)(struct LibraryManagerInterface* self);
    struct Library* (*Open)(struct LibraryManagerInterface* self, uint32_t version);
    BPTR (*Close)(struct LibraryManagerInterface* self);
    BPTR (*LibExpunge)(struct LibraryManagerInterface* self);
    void* Reserved;
};

/* What a library offers as one interface: the loader builds the interface from it. */
struct InterfaceTemplate {
    const char* name;
    uint32_t version;
    size_t functionCount;   /* function pointers that follow Obtain .. Clone */
    void* const* functions; /* Obtain, Release, Expunge, Clone, then its own */
};

struct ExecBase;
struct ExecIFace;
struct EmuTrap;

typedef struct Library* (*LibraryInitFunction)(struct Library* base, BPTR segList,
                                               struct ExecIFace* exec);

struct LibraryCreation {
    size_t baseSize;
    LibraryInitFunction init;
    const struct InterfaceTemplate* const* interfaces; /* null-terminated */
    size_t vectorCount;
    void* const* vectors; /* Open, Close, Expunge, reserved, then the library's functions */
    /* Trap records for register callers, ended by TRAP_VECTORS_END (register_call.h);
     * null for a library that serves none. */
    const struct EmuTrap* const* registerVectors;
};

#define RTC_MATCHWORD 0x4AFC
#define RTF_AUTOINIT 0x80
#define RTF_NATIVE 0x20

struct Resident {
    uint16_t rt_MatchWord;
    const struct Resident* rt_MatchTag;
    const void* rt_EndSkip;
    uint8_t rt_Flags;
    uint8_t rt_Version;
    uint8_t rt_Type;
    int8_t rt_Pri;
    const char* rt_Name;
    const char* rt_IdString;
    const struct LibraryCreation* rt_Init;
};

/* The symbol by which the loader finds a library's resident record. */
#define LIBRARY_RESIDENT_SYMBOL "LibraryResident"

struct ExecBase {
    struct Library LibNode;
    struct List LibList;
};

#define MEMF_PUBLIC 0x1u
#define MEMF_CLEAR 0x10000u

/* The system's services as a library sees them: handed to its initialisation. */
struct ExecIFace {
    struct InterfaceData Data;
    struct ExecBase* SysBase;
    struct Library* (*OpenLibrary)(const char* name, uint32_t version);
    void (*CloseLibrary)(struct Library* library);
    struct Interface* (*GetInterface)(struct Library* library, const char* name, uint32_t version,
                                      void* options);
    void (*DropInterface)(struct Interface* iface);
    void* (*AllocVec)(uint32_t size, uint32_t flags);
    void (*FreeVec)(void* block);
    void* (*AllocMem)(uint32_t size, uint32_t flags);
    void (*FreeMem)(void* block, uint32_t size);
    void (*CopyMem)(const void* source, void* dest, uint32_t size);
    void (*Remove)(struct Node* node);
    void (*DeleteLibrary)(struct Library* library);
};

extern struct ExecBase* SysBase;
extern struct ExecIFace* IExec;

/* Libraries. OpenLibrary searches the loaded libraries, then the directories named in
 * the environment variable LIBRARY_PATH_VARIABLE (separated by colons), then the libs
 * directory beside the program, then the installed location. */
#define LIBRARY_PATH_VARIABLE "OVIX_LIBS"

struct Library* OpenLibrary(const char* name, uint32_t version);
void CloseLibrary(struct Library* library);
struct Interface* GetInterface(struct Library* library, const char* name, uint32_t version,
                               void* options);
void DropInterface(struct Interface* iface);
void DeleteLibrary(struct Library* library);

/* Lists. FindName gives the first node of that name, or null (also for a null name). */
void NewList(struct List* list);
void AddTail(struct List* list, struct Node* node);
void Remove(struct Node* node);
struct Node* FindName(struct List* list, const char* name);

/* Memory. AllocVec's block remembers its size; AllocMem's caller remembers it. A size
 * of 0 gives null. */
void* AllocVec(uint32_t size, uint32_t flags);
void FreeVec(void* block);
/* The size AllocVec was asked for, read from the block itself; 0 for null. */
uint32_t VecSize(const void* block);
void* AllocMem(uint32_t size, uint32_t flags);
void FreeMem(void* block, uint32_t size);
void CopyMem(const void* source, void* dest, uint32_t size);
/* For tests of the out-of-memory paths: the count-th AllocVec or AllocMem from now
 * fails (gives null) and later ones succeed again; 0 fails none. A program run with
 * OVIX_FAIL_ALLOCATION=N in its environment starts as if FailAllocationAfter(N) had been
 * called before its first allocation, when built with OVIX_TEST_HOOKS (test builds). */
void FailAllocationAfter(uint32_t count);

#ifdef __cplusplus
}
#endif

#endif
