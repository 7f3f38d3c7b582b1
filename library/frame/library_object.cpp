// The library object: identity, initialisation, open count and deferred unload.
#include <atomic>
#include <cstddef>

#include "library/chars/tables.h"
#include "library/frame/function_table.h"
#include "library/frame/library_base.h"
#include "library/frame/lifecycle.h"
#include "library/frame/ovix.h"
#include "library/frame/register_call_table.h"

// OVIX_SPELLED turns its argument into text without expanding it, so OVIX_NUMBER_TEXT passes the
// argument through one more macro to have it expanded first: OVIX_NUMBER_TEXT(OVIX_VERSION) gives
// "10", while OVIX_SPELLED(OVIX_VERSION) would give "OVIX_VERSION". With version 10 and revision
// 17, the id string therefore begins "ovix.library 10.17".
#define OVIX_SPELLED(number) #number
#define OVIX_NUMBER_TEXT(number) OVIX_SPELLED(number)
#define OVIX_ID_STRING                                                         \
    OVIX_LIBRARY_NAME " " OVIX_NUMBER_TEXT(OVIX_VERSION) "." OVIX_NUMBER_TEXT( \
        OVIX_REVISION) " (20.04.2018) Amiga PPC/+m68k Code Points Core Library"

extern "C" {
// Adjacent literals join into one array holding "$VER: " and then the id string. The C linkage
// keeps the unmangled name that ovix.h declares.
const char ovixVersionString[] = "$VER: " OVIX_ID_STRING;
}

// LibraryInit sets these two pointers from the exec interface it is given. Expunge calls through
// ovixExec, so it must not run before LibraryInit.
struct ExecBase* ovixSysBase = nullptr;
struct ExecIFace* ovixExec = nullptr;

namespace {

const char libraryName[] = OVIX_LIBRARY_NAME;
const char idString[] = OVIX_ID_STRING;

// The record points at idString, which is static like the record itself, so the pointer that
// OvixVersion hands out stays valid as long as the library.
const OvixVersionInfo versionInfo = {OVIX_VERSION, OVIX_REVISION, UnicodeVersion, idString};

struct OvixBase* libraryBase = nullptr;

// A new open clears LIBF_DELEXP, which cancels an expunge that was put off while the library was
// in use. The cast is needed because ~ promotes the flag to int.
struct Library* Open(struct OvixBase* base) {
    base->header.lib_Flags &= static_cast<uint8_t>(~LIBF_DELEXP);
    base->header.lib_OpenCnt++;
    return &base->header;
}

// While anyone still has the library open, this only sets LIBF_DELEXP and answers null. Close
// finishes the job later. Otherwise it answers the segment list, which tells the caller to unload.
BPTR Expunge(struct OvixBase* base) {
    if (base->header.lib_OpenCnt != 0) {
        base->header.lib_Flags |= LIBF_DELEXP;
        return nullptr;
    }
    // Both values are read out of the base before Remove and DeleteLibrary run. The base is not
    // touched after that.
    ovixSysBase = base->sysBase;
    BPTR segList = base->segList;
    // Hooks are called directly on this host, so no utility library was opened and
    // there is none to close.
    ovixExec->Remove(&base->header.lib_Node);
    ovixExec->DeleteLibrary(&base->header);
    libraryBase = nullptr;
    return segList;
}

// Example: the open count is 2 and an expunge was asked for, so the flag is set. The first close
// leaves 1 and answers null. The second leaves 0, sees the flag and goes on to Expunge, which
// answers the segment list.
BPTR Close(struct OvixBase* base) {
    base->header.lib_OpenCnt--;
    if (base->header.lib_OpenCnt != 0) return nullptr;
    return (base->header.lib_Flags & LIBF_DELEXP) ? Expunge(base) : nullptr;
}

// The manager interface's Data.LibBase carries the library base. Its entries use it to reach the
// same Open, Close and Expunge that the vectors use.
struct OvixBase* BaseOf(struct LibraryManagerInterface* self) {
    return reinterpret_cast<struct OvixBase*>(self->Data.LibBase);
}

struct Library* ManagerOpen(struct LibraryManagerInterface* self, uint32_t /*version*/) {
    return Open(BaseOf(self));
}
BPTR ManagerClose(struct LibraryManagerInterface* self) {
    return Close(BaseOf(self));
}
BPTR ManagerExpunge(struct LibraryManagerInterface* self) {
    return Expunge(BaseOf(self));
}

// Each interface's entries take that interface as `self`: a caller calls them through
// its own interface's pointer types, so the shared counting is wrapped, not aliased.
uint32_t ManagerObtain(struct LibraryManagerInterface* self) {
    return InterfaceObtain(reinterpret_cast<struct Interface*>(self));
}
uint32_t ManagerRelease(struct LibraryManagerInterface* self) {
    return InterfaceRelease(reinterpret_cast<struct Interface*>(self));
}

// The first four slots follow OVIX_INTERFACE_BEGINNING: Obtain, Release, Expunge, Clone. The
// interface's own Expunge and Clone are left null. Open, Close and Expunge come after them.
void* const managerFunctions[] = {
    reinterpret_cast<void*>(ManagerObtain),
    reinterpret_cast<void*>(ManagerRelease),
    nullptr,
    nullptr,
    reinterpret_cast<void*>(ManagerOpen),
    reinterpret_cast<void*>(ManagerClose),
    reinterpret_cast<void*>(ManagerExpunge),
    nullptr,
};

// The entry count is taken from the array, so it stays 8 for as long as the table keeps 8 entries.
const struct InterfaceTemplate managerInterface = {
    "__library", 1, sizeof managerFunctions / sizeof managerFunctions[0], managerFunctions};

#define OVIX_OFFERED_INTERFACE(variable, tag, prefix, list) &variable,
// The manager comes first, then the main interface, then one entry for each interface that
// OVIX_LIBRARY_INTERFACES offers. A null ends the list.
const struct InterfaceTemplate* const interfaces[] = {
    &managerInterface, &ovixMainInterface, OVIX_LIBRARY_INTERFACES(OVIX_OFFERED_INTERFACE) nullptr};

// Because baseSize is the size of the whole OvixBase, LibraryInit may cast the Library it receives
// to OvixBase.
const struct LibraryCreation creation = {
    .baseSize = sizeof(struct OvixBase),
    .init = LibraryInit,
    .interfaces = interfaces,
    .vectorCount = ovixVectorCount,
    .vectors = ovixVectors,
    .registerVectors = ovixRegisterVectors,
};

}  // namespace

extern "C" const OvixVersionInfo* OvixVersion(void) { return &versionInfo; }

// The globals are stored before anything else. ovix->sysBase keeps a copy so that Expunge can set
// ovixSysBase back from the base.
struct Library* LibraryInit(struct Library* base, BPTR segList, struct ExecIFace* exec) {
    auto* ovix = reinterpret_cast<struct OvixBase*>(base);
    ovixExec = exec;
    ovixSysBase = exec->SysBase;
    base->lib_Node.ln_Type = NT_LIBRARY;
    base->lib_Node.ln_Pri = 0;
    base->lib_Node.ln_Name = libraryName;
    base->lib_Flags = LIBF_CHANGED | LIBF_SUMUSED;
    base->lib_Version = OVIX_VERSION;
    base->lib_Revision = OVIX_REVISION;
    base->lib_IdString = idString;
    ovix->sysBase = ovixSysBase;
    ovix->segList = segList;
    libraryBase = ovix;
    return base;
}

// A register caller obtains and drops the main interface around every call, and calls
// may come from several threads of one program at once: the count must lose none.
uint32_t InterfaceObtain(struct Interface* self) {
    // Relaxed order makes the count itself atomic but orders no other memory. Each function
    // answers the count as it was before its own change.
    return std::atomic_ref<uint32_t>(self->Data.RefCount).fetch_add(1, std::memory_order_relaxed);
}
uint32_t InterfaceRelease(struct Interface* self) {
    return std::atomic_ref<uint32_t>(self->Data.RefCount).fetch_sub(1, std::memory_order_relaxed);
}

struct Library* VectorOpen(struct Library* base, uint32_t /*version*/) {
    return Open(reinterpret_cast<struct OvixBase*>(base));
}
BPTR VectorClose(struct Library* base) {
    return Close(reinterpret_cast<struct OvixBase*>(base));
}
BPTR VectorExpunge(struct Library* base) {
    return Expunge(reinterpret_cast<struct OvixBase*>(base));
}

extern "C" {
OVIX_API extern const struct Resident LibraryResident;
// The second field points back at the structure and the third points just past it. RTF_AUTOINIT
// makes the last field the creation record rather than a function.
const struct Resident LibraryResident = {
    RTC_MATCHWORD,
    &LibraryResident,
    &LibraryResident + 1,
    RTF_AUTOINIT | RTF_NATIVE,
    OVIX_VERSION,
    NT_LIBRARY,
    0,
    libraryName,
    idString,
    &creation,
};
}
