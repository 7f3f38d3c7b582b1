// Locks, Examine, Open, Read, Write, Close and the error codes they leave.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"
#include "tests/platform/platform_test_support.h"

namespace {

// Fixture for every TEST_F here: a fresh TempFolder holding an empty directory "dir" and a file
// "file.txt" with the 5 bytes "hello", so size and content checks below can rely on that text.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        // Stop before mkdir and the writes if no folder path was made.
        ASSERT_FALSE(folder_.path().empty());
        ASSERT_EQ(mkdir((folder_ / "dir").c_str(), 0755), 0);
        WriteWholeFile(folder_ / "file.txt", "hello");
        // Start from error 0 so each test's IoErr checks see only codes left by its own calls.
        SetIoErr(0);
    }

    TempFolder folder_;
};

TEST_F(Files, MissingObjectsAreNotFound) {
    // Three ways to miss: a missing leaf, a missing parent, and a regular file used as a
    // directory; the last is the host's ENOTDIR, which is also expected to read as
    // ERROR_OBJECT_NOT_FOUND.
    const std::string paths[] = {folder_ / "missing", folder_ / "missing/below",
                                 folder_ / "file.txt/below"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // Reset before each call, so the check that follows sees this call's code and not one kept
        // from an earlier row.
        SetIoErr(0);
        EXPECT_EQ(Lock(path.c_str(), SHARED_LOCK), nullptr);
        EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
        SetIoErr(0);
        EXPECT_EQ(Open(path.c_str(), MODE_OLDFILE), nullptr);
        EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
    }
    // A null name is expected to be treated as a missing object, with the same code.
    EXPECT_EQ(Lock(nullptr, SHARED_LOCK), nullptr);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
}

TEST_F(Files, DirectoryExaminesAsDirectoryAndCannotBeOpened) {
    std::string dir = folder_ / "dir";
    BPTR lock = Lock(dir.c_str(), SHARED_LOCK);
    ASSERT_NE(lock, nullptr);
    struct FileInfoBlock fib;
    ASSERT_EQ(Examine(lock, &fib), DOSTRUE);
    // The sign of fib_DirEntryType tells the kind: positive for a directory, negative for a file,
    // as the file test checks.
    EXPECT_GT(fib.fib_DirEntryType, 0);
    EXPECT_EQ(fib.fib_DirEntryType, ST_USERDIR);
    EXPECT_STREQ(fib.fib_FileName, "dir");
    EXPECT_EQ(fib.fib_Size, 0);
    UnLock(lock);

    // Both modes are refused on a directory; MODE_NEWFILE must neither empty nor replace it.
    EXPECT_EQ(Open(dir.c_str(), MODE_OLDFILE), nullptr);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_WRONG_TYPE);
    SetIoErr(0);
    EXPECT_EQ(Open(dir.c_str(), MODE_NEWFILE), nullptr);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_WRONG_TYPE);
}

TEST_F(Files, FileExaminesWithItsSizeAndName) {
    BPTR lock = Lock((folder_ / "file.txt").c_str(), SHARED_LOCK);
    ASSERT_NE(lock, nullptr);
    struct FileInfoBlock fib;
    ASSERT_EQ(Examine(lock, &fib), DOSTRUE);
    EXPECT_LT(fib.fib_DirEntryType, 0);
    // For a file the two entry type fields are expected to hold the same value.
    EXPECT_EQ(fib.fib_EntryType, fib.fib_DirEntryType);
    EXPECT_EQ(fib.fib_Size, 5);
    EXPECT_STREQ(fib.fib_FileName, "file.txt");
    UnLock(lock);
}

TEST_F(Files, NamesOfDotPathsAndTheRoot) {
    struct FileInfoBlock fib;
    // A trailing "." and repeated slashes must still give the directory's own name, not "." or an
    // empty string.
    BPTR lock = Lock((folder_ / "dir/.").c_str(), SHARED_LOCK);
    ASSERT_NE(lock, nullptr);
    ASSERT_EQ(Examine(lock, &fib), DOSTRUE);
    EXPECT_STREQ(fib.fib_FileName, "dir");
    UnLock(lock);

    lock = Lock((folder_ / "dir///").c_str(), SHARED_LOCK);
    ASSERT_NE(lock, nullptr);
    ASSERT_EQ(Examine(lock, &fib), DOSTRUE);
    EXPECT_STREQ(fib.fib_FileName, "dir");
    UnLock(lock);

    // The host root has no last name component; it is expected to examine as ST_ROOT.
    lock = Lock("/", SHARED_LOCK);
    ASSERT_NE(lock, nullptr);
    ASSERT_EQ(Examine(lock, &fib), DOSTRUE);
    EXPECT_EQ(fib.fib_DirEntryType, ST_ROOT);
    UnLock(lock);
}

TEST_F(Files, LargeFileSizeIsNotCut) {
    std::string path = folder_ / "sparse.bin";
    // 5 << 30 is 5368709120, plus 3 gives 5368709123, above 2^32 = 4294967296; a size cut to 32
    // bits would read as 1073741827.
    const off_t size = (static_cast<off_t>(5) << 30) + 3;  // past 32 bits, holes only
    {
        // An empty file extended by truncate holds only holes, so the test needs no 5 GiB of disk.
        WriteWholeFile(path, "");
        ASSERT_EQ(truncate(path.c_str(), size), 0);
    }
    BPTR lock = Lock(path.c_str(), SHARED_LOCK);
    ASSERT_NE(lock, nullptr);
    struct FileInfoBlock fib;
    ASSERT_EQ(Examine(lock, &fib), DOSTRUE);
    EXPECT_EQ(fib.fib_Size, static_cast<int64_t>(size));
    UnLock(lock);
}

TEST_F(Files, ExamineRefusesWhatIsNoLock) {
    struct FileInfoBlock fib;
    // A null lock and, below, a handle from Open must both be refused, so handles and locks have
    // to be told apart.
    EXPECT_EQ(Examine(nullptr, &fib), DOSFALSE);
    EXPECT_EQ(IoErr(), ERROR_INVALID_LOCK);
    BPTR file = Open((folder_ / "file.txt").c_str(), MODE_OLDFILE);
    ASSERT_NE(file, nullptr);
    SetIoErr(0);
    EXPECT_EQ(Examine(file, &fib), DOSFALSE) << "a file handle is no lock";
    EXPECT_EQ(IoErr(), ERROR_INVALID_LOCK);
    EXPECT_EQ(Close(file), DOSTRUE);
    // UnLock of null is expected to do nothing.
    UnLock(nullptr);
}

TEST_F(Files, SameLockKnowsAFileByEveryNameAndLink) {
    const std::string file = folder_ / "file.txt";
    WriteWholeFile(folder_ / "other.txt", "hello");
    // A hard link, a symbolic link and a path through ".." all reach one object, so SameLock must
    // compare the objects and not the path text.
    ASSERT_EQ(link(file.c_str(), (folder_ / "hard").c_str()), 0);
    ASSERT_EQ(symlink(file.c_str(), (folder_ / "symbolic").c_str()), 0);
    BPTR lock = Lock(file.c_str(), SHARED_LOCK);
    ASSERT_NE(lock, nullptr);
    const struct {
        std::string path;
        int32_t expected;
    } cases[] = {
        {file, LOCK_SAME},
        {folder_ / "dir/../file.txt", LOCK_SAME},
        {folder_ / "hard", LOCK_SAME},
        {folder_ / "symbolic", LOCK_SAME},
        {folder_ / "other.txt", LOCK_SAME_VOLUME},
        {folder_ / "dir", LOCK_SAME_VOLUME},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        BPTR other = Lock(c.path.c_str(), SHARED_LOCK);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(SameLock(lock, other), c.expected);
        // Both argument orders are checked, since the result must not depend on which lock comes
        // first.
        EXPECT_EQ(SameLock(other, lock), c.expected);
        UnLock(other);
    }
    BPTR file_handle = Open(file.c_str(), MODE_OLDFILE);
    ASSERT_NE(file_handle, nullptr);
    EXPECT_EQ(SameLock(lock, file_handle), LOCK_DIFFERENT) << "a file handle is no lock";
    // A null lock compares as LOCK_DIFFERENT rather than failing.
    EXPECT_EQ(SameLock(nullptr, lock), LOCK_DIFFERENT);
    EXPECT_EQ(Close(file_handle), DOSTRUE);
    UnLock(lock);
}

TEST_F(Files, ExclusiveLockExcludesOthers) {
    std::string path = folder_ / "file.txt";
    // Two shared locks on one object may be held at once; an exclusive one is refused while either
    // is held.
    BPTR first = Lock(path.c_str(), SHARED_LOCK);
    BPTR second = Lock(path.c_str(), SHARED_LOCK);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Lock(path.c_str(), EXCLUSIVE_LOCK), nullptr);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_IN_USE);
    UnLock(first);
    UnLock(second);

    BPTR exclusive = Lock(path.c_str(), EXCLUSIVE_LOCK);
    ASSERT_NE(exclusive, nullptr);
    SetIoErr(0);
    // Exclusivity belongs to the object: the same file reached by another path is refused too.
    EXPECT_EQ(Lock((folder_ / "dir/../file.txt").c_str(), SHARED_LOCK), nullptr)
        << "the same object by another path";
    EXPECT_EQ(IoErr(), ERROR_OBJECT_IN_USE);
    UnLock(exclusive);
    // Once the exclusive lock is released, shared locks are granted again.
    BPTR again = Lock(path.c_str(), SHARED_LOCK);
    EXPECT_NE(again, nullptr);
    UnLock(again);

    // Mode 0 is neither shared nor exclusive and is refused as an unknown action.
    EXPECT_EQ(Lock(path.c_str(), 0), nullptr);
    EXPECT_EQ(IoErr(), ERROR_ACTION_NOT_KNOWN);
}

TEST_F(Files, WriteThenReadGivesTheSameBytes) {
    std::string path = folder_ / "round.bin";
    std::string bytes;
    // 300000 bytes whose values change from one to the next, so a dropped, repeated or shifted
    // byte shows in the comparison.
    for (uint32_t i = 0; i < 300000; ++i) bytes += static_cast<char>((i * 7919u) % 256u);

    BPTR out = Open(path.c_str(), MODE_NEWFILE);
    ASSERT_NE(out, nullptr);
    // The data goes out in three writes, including one of zero bytes that must return 0 and move
    // nothing.
    EXPECT_EQ(Write(out, bytes.data(), 100), 100);
    EXPECT_EQ(Write(out, bytes.data() + 100, 0), 0);
    EXPECT_EQ(Write(out, bytes.data() + 100, static_cast<int32_t>(bytes.size() - 100)),
              static_cast<int32_t>(bytes.size() - 100));
    EXPECT_EQ(Close(out), DOSTRUE);

    BPTR in = Open(path.c_str(), MODE_OLDFILE);
    ASSERT_NE(in, nullptr);
    // The buffer is 10 bytes larger than the file, so Read must stop at the end and return only
    // the file's length.
    std::string back(bytes.size() + 10, '\0');
    EXPECT_EQ(Read(in, back.data(), static_cast<int32_t>(back.size())),
              static_cast<int32_t>(bytes.size()));
    back.resize(bytes.size());
    EXPECT_EQ(back, bytes);
    char more;
    // Once the end is reached, a further Read returns 0, not -1.
    EXPECT_EQ(Read(in, &more, 1), 0) << "end of file";
    EXPECT_EQ(Close(in), DOSTRUE);
}

TEST_F(Files, NewFileEmptiesAnExistingFile) {
    std::string path = folder_ / "file.txt";
    // Opening the 5-byte "hello" with MODE_NEWFILE must empty it; without that the result would be
    // "abllo".
    BPTR out = Open(path.c_str(), MODE_NEWFILE);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Write(out, "ab", 2), 2);
    EXPECT_EQ(Close(out), DOSTRUE);
    EXPECT_EQ(ReadWholeFile(path), "ab");
}

TEST_F(Files, ReadWriteKeepsContents) {
    std::string path = folder_ / "file.txt";
    // MODE_READWRITE keeps the contents, and reading and writing share one position: after 2 bytes
    // are read, "LL" lands at offsets 2 and 3, giving "heLLo".
    BPTR both = Open(path.c_str(), MODE_READWRITE);
    ASSERT_NE(both, nullptr);
    char head[2];
    EXPECT_EQ(Read(both, head, 2), 2);
    EXPECT_EQ(std::string(head, 2), "he");
    EXPECT_EQ(Write(both, "LL", 2), 2);
    EXPECT_EQ(Close(both), DOSTRUE);
    EXPECT_EQ(ReadWholeFile(path), "heLLo");
}

TEST_F(Files, BadHandlesAndArgumentsAreRefused) {
    char buffer[4];
    // Null handles give -1 with ERROR_INVALID_LOCK, and a lock passed as a file handle gives the
    // same.
    EXPECT_EQ(Read(nullptr, buffer, 4), -1);
    EXPECT_EQ(IoErr(), ERROR_INVALID_LOCK);
    EXPECT_EQ(Write(nullptr, buffer, 4), -1);

    BPTR lock = Lock((folder_ / "file.txt").c_str(), SHARED_LOCK);
    ASSERT_NE(lock, nullptr);
    SetIoErr(0);
    EXPECT_EQ(Read(lock, buffer, 4), -1) << "a lock is no file handle";
    EXPECT_EQ(IoErr(), ERROR_INVALID_LOCK);
    // Close refuses a lock with DOSFALSE, so the lock is still held and UnLock must release it.
    EXPECT_EQ(Close(lock), DOSFALSE);
    UnLock(lock);

    BPTR in = Open((folder_ / "file.txt").c_str(), MODE_OLDFILE);
    ASSERT_NE(in, nullptr);
    // A negative length is ERROR_BAD_NUMBER; a null buffer is also refused with -1.
    EXPECT_EQ(Read(in, buffer, -1), -1);
    EXPECT_EQ(IoErr(), ERROR_BAD_NUMBER);
    EXPECT_EQ(Read(in, nullptr, 4), -1);
    SetIoErr(0);
    // Only a nonzero code is required for a write to a handle opened for reading.
    EXPECT_EQ(Write(in, "x", 1), -1) << "opened for reading only";
    EXPECT_NE(IoErr(), 0);
    EXPECT_EQ(Close(in), DOSTRUE);

    // 42 is no known open mode.
    EXPECT_EQ(Open((folder_ / "x").c_str(), 42), nullptr);
    EXPECT_EQ(IoErr(), ERROR_ACTION_NOT_KNOWN);
    EXPECT_EQ(Open(nullptr, MODE_OLDFILE), nullptr);
    // Close of null is expected to succeed.
    EXPECT_EQ(Close(nullptr), DOSTRUE);
}

TEST_F(Files, StandardHandlesStayOpen) {
    // Input and Output stand for descriptors 0 and 1; Close must return true but keep them open,
    // which fcntl F_GETFD checks, as it returns -1 on a closed descriptor.
    EXPECT_NE(Output(), nullptr);
    EXPECT_NE(Input(), Output());
    EXPECT_EQ(Close(Output()), DOSTRUE);
    EXPECT_EQ(Close(Input()), DOSTRUE);
    EXPECT_NE(fcntl(STDOUT_FILENO, F_GETFD), -1) << "descriptor 1 was closed";
    // The write after Close must still reach standard output.
    CapturedStdout captured;
    EXPECT_EQ(Write(Output(), "still\n", 6), 6);
    EXPECT_EQ(captured.Text(), "still\n");
}

TEST_F(Files, SelectedOutputTakesTheMessagesAndStandardOutputKeepsTheText) {
    // SelectOutput returns the previous selection, here the standard output handle.
    BPTR previous = SelectOutput(ErrorOutput());
    EXPECT_EQ(previous, StandardOutput());
    EXPECT_EQ(Output(), ErrorOutput());
    {
        CapturedStdout captured;
        // PutStr and PrintFault go to the selected output, now error output, so only the explicit
        // write to StandardOutput may reach the captured text.
        PutStr("");
        PrintFault(ERROR_DISK_FULL, nullptr);
        EXPECT_EQ(Write(StandardOutput(), "text\n", 5), 5);
        EXPECT_EQ(captured.Text(), "text\n") << "a message reached standard output";
    }
    // Closing error output must leave descriptor 2 open, as with descriptor 1 above.
    EXPECT_EQ(Close(ErrorOutput()), DOSTRUE);
    EXPECT_NE(fcntl(STDERR_FILENO, F_GETFD), -1) << "descriptor 2 was closed";
    // A handle that is none leaves the selection as it is.
    uint64_t notAFile[4] = {};
    // Zeroed memory is no file handle: SelectOutput returns the current selection and keeps it.
    EXPECT_EQ(SelectOutput(notAFile), ErrorOutput());
    EXPECT_EQ(Output(), ErrorOutput());
    // Restore standard output so later tests write where they expect.
    EXPECT_EQ(SelectOutput(previous), ErrorOutput());
    EXPECT_EQ(Output(), StandardOutput());
}

TEST_F(Files, AFIFOWithoutAWriterReadsAsEndedInsteadOfWaiting) {
    std::string fifo = folder_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The test expects Open of a FIFO that has no writer to return rather than wait, and Read to
    // report end of file with 0.
    BPTR file = Open(fifo.c_str(), MODE_OLDFILE);
    ASSERT_NE(file, nullptr);
    char byte = 0;
    EXPECT_EQ(Read(file, &byte, 1), 0);
    EXPECT_EQ(Close(file), DOSTRUE);
}

// One row of the table below: host errno, the direction of the access, and the expected code.
struct ErrnoCase {
    int error;
    dos::Access access;
    int32_t code;
};

// EACCES and EPERM depend on the access: reading gives ERROR_READ_PROTECTED, writing
// ERROR_WRITE_PROTECTED; the other rows depend only on the errno.
TEST(ErrnoMapping, HostErrorsBecomeTheirCodes) {
    const ErrnoCase cases[] = {
        {ENOENT, dos::Access::kRead, ERROR_OBJECT_NOT_FOUND},
        {ENOTDIR, dos::Access::kRead, ERROR_OBJECT_NOT_FOUND},
        {EISDIR, dos::Access::kWrite, ERROR_OBJECT_WRONG_TYPE},
        {ENOMEM, dos::Access::kRead, ERROR_NO_FREE_STORE},
        {EACCES, dos::Access::kRead, ERROR_READ_PROTECTED},
        {EACCES, dos::Access::kWrite, ERROR_WRITE_PROTECTED},
        {EPERM, dos::Access::kRead, ERROR_READ_PROTECTED},
        {EPERM, dos::Access::kWrite, ERROR_WRITE_PROTECTED},
        {ENOSPC, dos::Access::kWrite, ERROR_DISK_FULL},
        {EEXIST, dos::Access::kWrite, ERROR_OBJECT_EXISTS},
        {ENOTEMPTY, dos::Access::kWrite, ERROR_DIRECTORY_NOT_EMPTY},
        {EROFS, dos::Access::kWrite, ERROR_DISK_WRITE_PROTECTED},
        {ENAMETOOLONG, dos::Access::kRead, ERROR_INVALID_COMPONENT_NAME},
        {ELOOP, dos::Access::kRead, ERROR_TOO_MANY_LEVELS},
        {EIO, dos::Access::kRead, ERROR_SEEK_ERROR},
        {EBADF, dos::Access::kWrite, ERROR_INVALID_LOCK},
        {EPROTO, dos::Access::kRead, ERROR_ACTION_NOT_KNOWN},
    };
    for (const ErrnoCase& c : cases) {
        EXPECT_EQ(dos::ErrorFromErrno(c.error, c.access), c.code) << "errno " << c.error;
    }
}

TEST_F(Files, OverlongNameIsAnInvalidComponent) {
    // 300 bytes in one component is over the usual host limit of 255, so the host's ENAMETOOLONG
    // must come back as ERROR_INVALID_COMPONENT_NAME.
    std::string path = folder_ / std::string(300, 'n');
    EXPECT_EQ(Open(path.c_str(), MODE_NEWFILE), nullptr);
    EXPECT_EQ(IoErr(), ERROR_INVALID_COMPONENT_NAME);
}

TEST_F(Files, ChangeFilePositionMovesByEveryOriginAndRefusesAPipe) {
    BPTR in = Open((folder_ / "file.txt").c_str(), MODE_OLDFILE);
    ASSERT_NE(in, nullptr);
    char byte = 0;
    // Trace on "hello": offset 3 reads 'l' and leaves the position at 4; 2 before the end is 3,
    // 'l' again, leaving 4; 4 back from there is 0, 'h'.
    EXPECT_EQ(ChangeFilePosition(in, 3, OFFSET_BEGINNING), DOSTRUE);
    EXPECT_EQ(Read(in, &byte, 1), 1);
    EXPECT_EQ(byte, 'l');
    EXPECT_EQ(ChangeFilePosition(in, -2, OFFSET_END), DOSTRUE);
    EXPECT_EQ(Read(in, &byte, 1), 1);
    EXPECT_EQ(byte, 'l');
    EXPECT_EQ(ChangeFilePosition(in, -4, OFFSET_CURRENT), DOSTRUE);
    EXPECT_EQ(Read(in, &byte, 1), 1);
    EXPECT_EQ(byte, 'h');
    // Past 4 GiB the offset is not cut to 32 bits: the position lies beyond the end.
    EXPECT_EQ(ChangeFilePosition(in, (int64_t{1} << 32) + 1, OFFSET_BEGINNING), DOSTRUE);
    // 4294967297 cut to 32 bits would be 1 and read 'e'; uncut it lies past the 5-byte file, so
    // Read returns 0.
    EXPECT_EQ(Read(in, &byte, 1), 0);
    // Origin 7 is none of the three offsets.
    EXPECT_EQ(ChangeFilePosition(in, 0, 7), DOSFALSE);
    EXPECT_EQ(IoErr(), ERROR_ACTION_NOT_KNOWN);
    EXPECT_EQ(Close(in), DOSTRUE);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // Standard input is saved with dup and put back with dup2 afterwards, so later tests keep the
    // real descriptor 0.
    const int saved = dup(STDIN_FILENO);
    dup2(ends[0], STDIN_FILENO);
    // Input() is expected to follow descriptor 0, now a pipe, which cannot seek; the code left is
    // ERROR_SEEK_ERROR.
    EXPECT_EQ(ChangeFilePosition(Input(), 0, OFFSET_BEGINNING), DOSFALSE);
    EXPECT_EQ(IoErr(), ERROR_SEEK_ERROR);
    dup2(saved, STDIN_FILENO);
    close(saved);
    close(ends[0]);
    close(ends[1]);
}

TEST_F(Files, StartWriteBackTakesAFileAndRefusesAPipeAndBadArguments) {
    const std::string path = folder_ / "written.txt";
    BPTR out = Open(path.c_str(), MODE_NEWFILE);
    ASSERT_NE(out, nullptr);
    const std::string text(10000, 'w');
    ASSERT_EQ(Write(out, text.data(), static_cast<int32_t>(text.size())), 10000);
    EXPECT_EQ(StartWriteBack(out, 0, 10000), DOSTRUE);
    // The offset of 4096 lies inside the 10000 bytes written.
    EXPECT_EQ(StartWriteBack(out, 4096, 0), DOSTRUE) << "0 bytes: to the end of the file";
    // A negative offset is ERROR_BAD_NUMBER.
    EXPECT_EQ(StartWriteBack(out, -1, 10), DOSFALSE);
    EXPECT_EQ(IoErr(), ERROR_BAD_NUMBER);
    EXPECT_EQ(Close(out), DOSTRUE);
    // Write-back must leave the bytes exactly as written.
    EXPECT_EQ(ReadWholeFile(path), text) << "the bytes are as written";
    EXPECT_EQ(StartWriteBack(nullptr, 0, 10), DOSFALSE);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const int saved = dup(STDOUT_FILENO);
    // Standard output is swapped for a pipe the same way, and restored before the ends are closed.
    dup2(ends[1], STDOUT_FILENO);
    SetIoErr(0);
    EXPECT_EQ(StartWriteBack(StandardOutput(), 0, 10), DOSFALSE) << "a pipe has no disk";
    EXPECT_NE(IoErr(), 0);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(ends[0]);
    close(ends[1]);
}

TEST_F(Files, ATemporaryFileHoldsItsBytesAndLeavesNoName) {
    const std::string place = folder_ / "dir";
    // TMPDIR points at the empty "dir" so the test can see whether a name is left there, and is
    // unset right away so no other test sees it.
    setenv("TMPDIR", place.c_str(), 1);
    BPTR scratch = OpenTemporary();
    unsetenv("TMPDIR");
    ASSERT_NE(scratch, nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(place)) << "the file has a name in TMPDIR";
    EXPECT_EQ(Write(scratch, "spooled", 7), 7);
    // Rewind, then ask for 8 bytes: only the 7 written come back, and the zero-filled buffer keeps
    // the text terminated for STREQ.
    EXPECT_EQ(ChangeFilePosition(scratch, 0, OFFSET_BEGINNING), DOSTRUE);
    char back[8] = {};
    EXPECT_EQ(Read(scratch, back, 8), 7);
    EXPECT_STREQ(back, "spooled");
    EXPECT_EQ(Close(scratch), DOSTRUE);
    EXPECT_TRUE(std::filesystem::is_empty(place));

    // A TMPDIR that does not exist makes OpenTemporary return null with ERROR_OBJECT_NOT_FOUND.
    setenv("TMPDIR", (folder_ / "missing").c_str(), 1);
    EXPECT_EQ(OpenTemporary(), nullptr);
    unsetenv("TMPDIR");
    EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
}

TEST_F(Files, DeleteFileRemovesPlainFilesOnly) {
    const std::string file = folder_ / "file.txt";
    const std::string link = folder_ / "link";
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    const std::string fifo = folder_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A symbolic link, a FIFO, a directory and a device are all refused with
    // ERROR_OBJECT_WRONG_TYPE; symlink_status checks the link itself still exists, not its target.
    for (const std::string& kept : {link, fifo, std::string(folder_ / "dir"), std::string("/dev/null")}) {
        SCOPED_TRACE(kept);
        EXPECT_EQ(DeleteFile(kept.c_str()), DOSFALSE);
        EXPECT_EQ(IoErr(), ERROR_OBJECT_WRONG_TYPE);
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(kept)));
    }
    // The regular file is removed; a second attempt finds nothing and gives
    // ERROR_OBJECT_NOT_FOUND.
    EXPECT_EQ(DeleteFile(file.c_str()), DOSTRUE);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(DeleteFile(file.c_str()), DOSFALSE);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
}

}  // namespace
