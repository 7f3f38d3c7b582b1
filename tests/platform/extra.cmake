# The loader's tests need a process that has not loaded the library: their own
# program, which does not link it. One of them copies the built library elsewhere.
add_executable(platform_loader_tests ${CMAKE_CURRENT_SOURCE_DIR}/platform/loader/loader_test.cpp)
target_link_libraries(platform_loader_tests PRIVATE ovix_platform GTest::gtest GTest::gtest_main)
target_compile_definitions(platform_loader_tests PRIVATE OVIX_LIBRARY_FILE="$<TARGET_FILE:ovix>")
add_dependencies(platform_loader_tests ovix)
ovix_warnings(platform_loader_tests)
gtest_discover_tests(platform_loader_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "OVIX_LIBS=")

# The set-up scripts have no test folder of their own.
add_test(NAME SetupScripts COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/scripts_test.sh)

# Installed programs find the library from their own place, under any prefix.
if(TARGET ChartStat)
    add_test(NAME InstalledProgramsFindTheLibrary
             COMMAND ${CMAKE_COMMAND} -E env CMAKE=${CMAKE_COMMAND}
                     bash ${CMAKE_CURRENT_SOURCE_DIR}/platform/loader/installed_programs_test.sh
                     ${PROJECT_BINARY_DIR})
endif()

# The memory layer compiled as in a build without test hooks (OVIX_TEST_HOOKS off, as
# a user's build is): OVIX_FAIL_ALLOCATION in the environment must change nothing.
add_executable(memory_without_hooks ${CMAKE_CURRENT_SOURCE_DIR}/platform/hookless/memory_without_hooks.cpp
                                    ${PROJECT_SOURCE_DIR}/platform/exec/exec_memory.cpp)
ovix_warnings(memory_without_hooks)
add_test(NAME MemoryWithoutTestHooksIgnoresTheEnvironment COMMAND memory_without_hooks)
set_tests_properties(MemoryWithoutTestHooksIgnoresTheEnvironment PROPERTIES
    ENVIRONMENT "OVIX_FAIL_ALLOCATION=1")

# The same for the failing read: OVIX_FAIL_READ_AFTER must change nothing there.
add_executable(read_fault_without_hooks
               ${CMAKE_CURRENT_SOURCE_DIR}/platform/hookless/read_fault_without_hooks.cpp
               ${PROJECT_SOURCE_DIR}/platform/dos/dos_read_fault.cpp)
ovix_warnings(read_fault_without_hooks)
add_test(NAME ReadFaultWithoutTestHooksIgnoresTheEnvironment COMMAND read_fault_without_hooks)
set_tests_properties(ReadFaultWithoutTestHooksIgnoresTheEnvironment PROPERTIES
    ENVIRONMENT "OVIX_FAIL_READ_AFTER=0")
