/* The DOS library on this host: files and locks, the task's error code and its fault
 * texts, formatted output, command line arguments, numbers and break signals.
 *
 * Every failing call leaves the reason in IoErr(); a successful call leaves it alone.
 * File handles and locks are BPTRs to records of this layer, 0 for failure. Output
 * goes straight to the file descriptor, unbuffered, so that the order of everything a
 * program writes is exact. */
#ifndef PLATFORM_DOS_H
#define PLATFORM_DOS_H

#include <stddef.h>
#include <stdint.h>

#include "platform/exec/exec.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Argument arrays and formatted values hold pointers as well as numbers. */
typedef intptr_t IPTR;

#define DOSTRUE (-1)
#define DOSFALSE 0

/* Open modes. MODE_OLDFILE reads an existing file; MODE_NEWFILE creates a file or
 * empties an existing one, for writing; MODE_READWRITE opens or creates one for
 * reading and writing, keeping its contents. */
#define MODE_OLDFILE 1005
#define MODE_NEWFILE 1006
#define MODE_READWRITE 1004

/* Lock modes. An exclusive lock is refused (ERROR_OBJECT_IN_USE) while this program
 * holds any other lock on the object, and a shared one while it holds an exclusive. */
#define SHARED_LOCK (-2)
#define EXCLUSIVE_LOCK (-1)
#define ACCESS_READ SHARED_LOCK
#define ACCESS_WRITE EXCLUSIVE_LOCK

/* Entry types of a FileInfoBlock: positive for directories, negative for files. */
#define ST_ROOT 1
#define ST_USERDIR 2
#define ST_FILE (-3)

#define FIB_NAME_SIZE 256

struct FileInfoBlock {
    int32_t fib_DirEntryType;
    int32_t fib_EntryType;            /* the same as fib_DirEntryType */
    char fib_FileName[FIB_NAME_SIZE]; /* the last component of the locked path */
    uint32_t fib_Protection;          /* the host's permission bits */
    int64_t fib_Size;                 /* bytes; 0 for a directory */
    int64_t fib_NumBlocks;            /* 512-byte blocks in use */
    int64_t fib_ModifiedSeconds;      /* since 1970-01-01 UTC */
};

BPTR Lock(const char* path, int32_t mode);
void UnLock(BPTR lock);
int32_t Examine(BPTR lock, struct FileInfoBlock* fib); /* DOSTRUE or DOSFALSE */
/* What SameLock finds: the same object, two objects of one volume, or neither. */
#define LOCK_DIFFERENT (-1)
#define LOCK_SAME 0
#define LOCK_SAME_VOLUME 1
/* Whether two locks are on the same object (the same file through any of its names and
 * links); LOCK_DIFFERENT also when either is not a lock. */
int32_t SameLock(BPTR lock1, BPTR lock2);

/* Opening a directory fails with ERROR_OBJECT_WRONG_TYPE. */
BPTR Open(const char* path, int32_t mode);
/* Bytes moved (Read: fewer only at the end of the file), or -1 on error. */
int32_t Read(BPTR file, void* buffer, int32_t length);
int32_t Write(BPTR file, const void* buffer, int32_t length);
/* DOSTRUE, or DOSFALSE when the host reports a failure on closing (data may be
 * lost). Closing 0, Input() or Output() does nothing. */
int32_t Close(BPTR file);
/* Seek modes of ChangeFilePosition. */
#define OFFSET_BEGINNING (-1)
#define OFFSET_CURRENT 0
#define OFFSET_END 1
/* Moves the file's position to `position` bytes from the mode's origin, with 64-bit
 * offsets; DOSTRUE, or DOSFALSE with the reason in IoErr (a pipe cannot be moved). */
int32_t ChangeFilePosition(BPTR file, int64_t position, int32_t mode);
/* A file without a name for reading and writing, in the directory that the environment
 * variable TMPDIR names (/tmp when it names none): nothing of it stays behind once it
 * is closed or the program ends, however it ends. 0 with the reason in IoErr. */
BPTR OpenTemporary(void);
/* Removes the file the path names; DOSTRUE, or DOSFALSE with the reason in IoErr. On this
 * host only a plain file is removed: a device, a FIFO, a link or a directory gives
 * ERROR_OBJECT_WRONG_TYPE and stays. */
int32_t DeleteFile(const char* path);
/* Has the host begin to write `length` bytes of the file from `position` to its disk and
 * returns without waiting for it, so that a long output does not gather in memory to be
 * written all at once when the file is closed. DOSTRUE, or DOSFALSE with the reason in
 * IoErr (a pipe or a device has nothing to write back). */
int32_t StartWriteBack(BPTR file, int64_t position, int64_t length);
/* For tests of the paths a failed read takes: once `bytes` more bytes have been read
 * through Read, from any file, every later Read fails (-1, IoErr ERROR_SEEK_ERROR, as
 * for a read the disk failed), the one that crosses the count after taking the bytes
 * before it; a negative count fails none. A program run with OVIX_FAIL_READ_AFTER=N in
 * its environment starts as if FailReadAfter(N) had been called before its first read,
 * when built with OVIX_TEST_HOOKS (test builds). */
void FailReadAfter(int64_t bytes);
BPTR Input(void);
BPTR Output(void);
/* Standard output and standard error, whatever Output() answers; never closed. */
BPTR StandardOutput(void);
BPTR ErrorOutput(void);
/* Makes the file what Output() answers, so that Printf, PutStr and PrintFault write
 * there (a program whose text goes to standard output sends its messages to
 * ErrorOutput()); answers the previous one. An invalid file changes nothing. */
BPTR SelectOutput(BPTR file);

/* Error codes. */
#define ERROR_NO_FREE_STORE 103
#define ERROR_BAD_TEMPLATE 114
#define ERROR_BAD_NUMBER 115
#define ERROR_REQUIRED_ARG_MISSING 116
#define ERROR_KEY_NEEDS_ARG 117
#define ERROR_TOO_MANY_ARGS 118
#define ERROR_UNMATCHED_QUOTES 119
#define ERROR_LINE_TOO_LONG 120
#define ERROR_FILE_NOT_OBJECT 121
#define ERROR_INVALID_RESIDENT_LIBRARY 122
#define ERROR_OBJECT_IN_USE 202
#define ERROR_OBJECT_EXISTS 203
#define ERROR_OBJECT_NOT_FOUND 205
#define ERROR_OBJECT_TOO_LARGE 207
#define ERROR_ACTION_NOT_KNOWN 209
#define ERROR_INVALID_COMPONENT_NAME 210
#define ERROR_INVALID_LOCK 211
#define ERROR_OBJECT_WRONG_TYPE 212
#define ERROR_DISK_WRITE_PROTECTED 214
#define ERROR_RENAME_ACROSS_DEVICES 215
#define ERROR_DIRECTORY_NOT_EMPTY 216
#define ERROR_TOO_MANY_LEVELS 217
#define ERROR_DEVICE_NOT_MOUNTED 218
#define ERROR_SEEK_ERROR 219
#define ERROR_DISK_FULL 221
#define ERROR_WRITE_PROTECTED 223
#define ERROR_READ_PROTECTED 224
#define ERROR_NOT_IMPLEMENTED 236
#define ERROR_BREAK 304

int32_t IoErr(void);
int32_t SetIoErr(int32_t code); /* returns the previous code */

/* The header exactly as given (nothing is put between it and the text, so a header
 * brings its own ": "), then the code's text; without a header the text alone. Cut
 * to fit size bytes with its zero byte; returns the length written. Code 0 writes an
 * empty text and returns 0. An unknown code reads "Error code N". */
int32_t Fault(int32_t code, const char* header, char* buffer, int32_t size);
/* Fault's whole text and a line end on Output(); nothing for code 0. Leaves IoErr()
 * at the code. DOSTRUE when the line was printed. */
int32_t PrintFault(int32_t code, const char* header);

/* Formatted output: "%s" (a null pointer prints nothing), "%d" "%ld", "%u" "%lu",
 * "%x" "%lx", "%X" "%lX", "%c", "%%", with the flags '-', '0', ' ', '+', a width and
 * a precision. Numbers are taken as 32-bit values, as on the original system: the
 * IPTR is truncated to int32_t or uint32_t; "ll" takes the whole IPTR. Returns the
 * bytes written, or -1. */
int32_t VFPrintf(BPTR file, const char* format, const IPTR* values);
/* The same with the number of values known: fields past the last value print as 0
 * or an empty text, so a format with too many fields reads nothing beyond them. */
int32_t VFPrintfN(BPTR file, const char* format, const IPTR* values, size_t count);
int32_t FPuts(BPTR file, const char* text); /* 0, or -1 on error */
int32_t PutStr(const char* text);           /* FPuts on Output() */

/* The variadic forms take every value as an IPTR. C++ gets type-safe templates of
 * the same names from dos_print.hpp instead. */
#if !defined(__cplusplus) || defined(PLATFORM_DOS_C_PRINTF)
int32_t FPrintf(BPTR file, const char* format, ...);
int32_t Printf(const char* format, ...);
#endif

/* Characters read (blanks, sign and digits), or -1 when the text does not begin with
 * a decimal number that fits into 32 bits; the value is stored only on success. */
int32_t StrToLong(const char* text, int32_t* value);

/* Break signals. Ctrl-C (SIGINT) sets SIGBREAKF_CTRL_C; a second Ctrl-C while the
 * first is still pending ends the program as an unhandled SIGINT would. */
#define SIGBREAKB_CTRL_C 12
#define SIGBREAKF_CTRL_C (1u << 12)
#define SIGBREAKF_CTRL_D (1u << 13)
#define SIGBREAKF_CTRL_E (1u << 14)
#define SIGBREAKF_CTRL_F (1u << 15)

/* The pending signals of the mask; they are cleared. */
uint32_t CheckSignal(uint32_t mask);
/* Sets the signals of mask to their values in newSignals; returns all pending before. */
uint32_t SetSignal(uint32_t newSignals, uint32_t mask);
/* Waits ticks of 1/50 second. */
void Delay(int32_t ticks);

/* Command line arguments. A program hands its arguments over once at start; the
 * tokens are taken as the host shell split them. */
void SetProgramArguments(int argc, char** argv);
const char* GetProgramName(void); /* argv[0], or "" before SetProgramArguments */

/* A command line held in memory. */
struct CSource {
    const char* CS_Buffer;
    int32_t CS_Length; /* bytes; the line also ends at a line end or a zero byte */
    int32_t CS_CurChr; /* where parsing starts; set to the end by ReadArgs */
};

/* A caller's argument record: zero it, and set RDA_Source.CS_Buffer to parse that
 * line instead of the program's arguments. */
struct RDArgs {
    struct CSource RDA_Source;
    void* RDA_DAList;  /* what ReadArgs allocated, for FreeArgs */
    int32_t RDA_Flags; /* reserved, 0 */
};

/* Parses the arguments by the template into array, one element per template item.
 * Only given items are written, and only on success: a text as a char*, a switch
 * (/S) as DOSTRUE, a number (/N) as an int32_t*, a multiple item (/M) as a
 * null-terminated array of those. Returns args, or a new record when args is null,
 * or null with the reason in IoErr(). Quoted arguments ("a b", with "" or *" for a
 * quote, *N for a line end, *E for escape, ** for a star) are recognised in a
 * command line string only. */
struct RDArgs* ReadArgs(const char* templ, IPTR* array, struct RDArgs* args);
/* Releases everything ReadArgs allocated, and the record itself when ReadArgs made
 * it; the values in the array are invalid afterwards. */
void FreeArgs(struct RDArgs* args);

#ifdef __cplusplus
}
#endif

#endif
