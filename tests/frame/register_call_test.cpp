// Register calls: the library loaded by the platform, called by LVO with its base in A6.
#include "platform/exec/register_call.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "library/frame/ovix_interface.h"
#include "library/frame/ovix_registers.h"
#include "platform/exec/exec.h"

namespace {

class RegisterCall : public ::testing::Test {
protected:
    void SetUp() override {
        library_ = OpenLibrary(OVIX_LIBRARY_NAME, 1);
        ASSERT_NE(library_, nullptr);
        ovix_ = reinterpret_cast<struct OvixIFace*>(
            GetInterface(library_, OVIX_MAIN_INTERFACE_NAME, OVIX_MAIN_INTERFACE_VERSION, nullptr));
        ASSERT_NE(ovix_, nullptr);
    }
    void TearDown() override {
        if (ovix_ != nullptr) DropInterface(reinterpret_cast<struct Interface*>(ovix_));
        if (library_ != nullptr) CloseLibrary(library_);
    }

    // Registers that hold the base and nothing else.
    struct RegisterFile Registers() const {
        struct RegisterFile file = {};
        file.An[6] = reinterpret_cast<uintptr_t>(library_);
        return file;
    }

    // D0 after the call, which must have been dispatched.
    uintptr_t Call(struct RegisterFile file, int32_t lvo) {
        EXPECT_TRUE(CallLVO(&file, lvo)) << "LVO " << lvo;
        return file.Dn[0];
    }

    struct Library* library_ = nullptr;
    struct OvixIFace* ovix_ = nullptr;
};

TEST_F(RegisterCall, TheLoaderBuildsOneJumpVectorPerTableEntry) {
    EXPECT_EQ(JumpVectorCount(library_), 68u);
}

TEST_F(RegisterCall, UTF8ToUTF16AnswersAsThroughTheInterface) {
    const char text[] = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
    uint16_t byRegisters[8] = {};
    uint16_t byInterface[8] = {};
    struct RegisterFile file = Registers();
    file.An[0] = reinterpret_cast<uintptr_t>(text);
    file.Dn[0] = sizeof text - 1;
    file.An[1] = reinterpret_cast<uintptr_t>(byRegisters);
    file.Dn[1] = 4;  // too few units: the result says where the conversion stopped
    file.An[2] = 0;
    auto result = static_cast<int32_t>(Call(file, -144));
    int32_t expected = ovix_->UTF8ToUTF16(ovix_, text, sizeof text - 1, byInterface, 4, nullptr);
    EXPECT_EQ(result, expected);
    EXPECT_EQ(std::memcmp(byRegisters, byInterface, sizeof byRegisters), 0);
}

// Each register call obtains the main interface and drops it again; calls from several
// threads at once must leave its count where it was, and answer as one call alone does.
TEST_F(RegisterCall, CallsFromManyThreadsAtOnceLeaveTheInterfaceCountAsItWas) {
    auto* main = reinterpret_cast<struct Interface*>(ovix_);
    const uint32_t before = main->Data.RefCount;
    constexpr int kThreads = 4;
    constexpr int kCalls = 200000;
    const uint8_t encodingRegister = ovixSlotRegisters[ovix_slot::BOMLength].registers[0];
    std::vector<int> wrongAnswers(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCalls; ++i) {
                struct RegisterFile file = Registers();
                RegisterOf(file, encodingRegister) = ENC_UTF32LE;
                if (!CallLVO(&file, SlotLVO(ovix_slot::BOMLength)) || file.Dn[0] != 4)
                    ++wrongAnswers[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(main->Data.RefCount, before);
    EXPECT_EQ(wrongAnswers, std::vector<int>(kThreads, 0));
}

TEST_F(RegisterCall, TheUnitOfSlot24IsTheLowWordOfD0) {
    struct RegisterFile file = Registers();
    file.Dn[0] = 0x1D83D;  // as 0xD83D, a high surrogate: four bytes with its partner
    EXPECT_EQ(Call(file, -174), 4u);
    file.Dn[0] = 0xFFFF0041;  // as 0x41
    EXPECT_EQ(Call(file, -174), 1u);
}

// The registers hold what a served call would act on, in every mode.
TEST_F(RegisterCall, CaseConversionsWithAModeAnswerZeroAndChangeNothing) {
    char text[] = "abc";
    for (uint32_t mode : {CASE_LOWER, CASE_UPPER, CASE_TITLE}) {
        struct RegisterFile file = Registers();
        for (uintptr_t& data : file.Dn) data = mode;
        file.Dn[0] = 'a';
        file.An[0] = reinterpret_cast<uintptr_t>(text);
        file.An[1] = reinterpret_cast<uintptr_t>(text + sizeof text);
        EXPECT_EQ(Call(file, -30), 0u);
        file.Dn[0] = 3;
        EXPECT_EQ(Call(file, -264), 0u);
        EXPECT_STREQ(text, "abc");
    }
    // Through the interface both work.
    EXPECT_EQ(ovix_->CharConvertCase(ovix_, 'a', CASE_UPPER), 'A');
    EXPECT_GE(ovix_->UTF8ConvertCase(ovix_, text, 3, text + sizeof text, CASE_UPPER), 0);
    EXPECT_STREQ(text, "ABC");
}

TEST_F(RegisterCall, ExpungeAnswersZeroAndTheLibraryStays) {
    uint16_t openCount = library_->lib_OpenCnt;
    EXPECT_EQ(Call(Registers(), -18), 0u);
    EXPECT_EQ(Call(Registers(), -24), 0u);
    EXPECT_EQ(FindName(&SysBase->LibList, OVIX_LIBRARY_NAME), &library_->lib_Node);
    EXPECT_EQ(library_->lib_OpenCnt, openCount);
    // An expunge that reached the library would have been deferred, leaving this flag.
    EXPECT_EQ(library_->lib_Flags & LIBF_DELEXP, 0);
    EXPECT_EQ(ovix_->CharToUpper(ovix_, 'q'), 'Q');
}

TEST_F(RegisterCall, OpenIgnoresTheVersionAndCloseUndoesIt) {
    uint16_t openCount = library_->lib_OpenCnt;
    struct RegisterFile file = Registers();
    file.Dn[0] = 99;
    EXPECT_EQ(Call(file, -6), reinterpret_cast<uintptr_t>(library_));
    EXPECT_EQ(library_->lib_OpenCnt, openCount + 1);
    EXPECT_EQ(Call(Registers(), -12), 0u);
    EXPECT_EQ(library_->lib_OpenCnt, openCount);
}

// Records what BufferInsert asked of the allocator pair given to it.
struct AllocatorLog {
    uint32_t asked = 0;
    uint32_t releasedCapacity = 0;
    uint8_t* released = nullptr;
};
AllocatorLog* log_ = nullptr;

uint32_t LoggedAllocate(uint8_t** blockOut, uint32_t bytesNeeded) {
    log_->asked = bytesNeeded;
    *blockOut = static_cast<uint8_t*>(std::calloc(32, 1));
    return 32;
}
void LoggedRelease(uint8_t** bufferVar, uint32_t capacity) {
    log_->released = *bufferVar;
    log_->releasedCapacity = capacity;
}

TEST_F(RegisterCall, BufferInsertTakesItsNineArgumentsFromD0ToD5AndA0ToA2) {
    AllocatorLog log;
    log_ = &log;
    uint8_t old[6] = {'a', 'b', 'c', 'd', 'e', 0};
    uint8_t* buffer = old;
    uint32_t used = 5;
    uint32_t capacity = 6;
    uint8_t* cursor = old + 1;
    const uint8_t data[] = {'W', 'X', 'Y', 'Z'};
    struct RegisterFile file = Registers();
    file.Dn[0] = reinterpret_cast<uintptr_t>(&buffer);
    file.Dn[1] = reinterpret_cast<uintptr_t>(&used);
    file.Dn[2] = reinterpret_cast<uintptr_t>(&capacity);
    file.Dn[3] = reinterpret_cast<uintptr_t>(&cursor);
    file.Dn[4] = 2;  // replace "bc"
    file.Dn[5] = 4;  // by "WXYZ"
    file.An[0] = reinterpret_cast<uintptr_t>(data);
    file.An[1] = reinterpret_cast<uintptr_t>(LoggedAllocate);
    file.An[2] = reinterpret_cast<uintptr_t>(LoggedRelease);
    EXPECT_EQ(Call(file, -402), 0u);
    log_ = nullptr;
    ASSERT_NE(buffer, old);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), used), "aWXYZde");
    EXPECT_EQ(capacity, 32u);
    EXPECT_EQ(cursor, buffer + 5);
    EXPECT_EQ(log.asked, 7u);
    EXPECT_EQ(log.released, old);
    EXPECT_EQ(log.releasedCapacity, 6u);
    std::free(buffer);
}

TEST_F(RegisterCall, IsRefusedWithoutALibraryOrAVector) {
    struct RegisterFile file = Registers();
    file.Dn[0] = 0x1234;
    struct RegisterFile untouched = file;
    EXPECT_FALSE(CallLVO(&file, -414));  // one past the last slot
    EXPECT_FALSE(CallLVO(&file, -32));   // not on a vector
    EXPECT_FALSE(CallLVO(&file, 0));
    EXPECT_FALSE(CallLVO(&file, 6));
    file.An[6] = reinterpret_cast<uintptr_t>(&file);  // not a library base
    EXPECT_FALSE(CallLVO(&file, -36));
    file.An[6] = untouched.An[6];
    EXPECT_EQ(std::memcmp(&file, &untouched, sizeof file), 0);
    EXPECT_FALSE(CallLVO(nullptr, -36));
}

}  // namespace
