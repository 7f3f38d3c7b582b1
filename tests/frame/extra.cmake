# An ordinary C program that links the library and calls operations by name.
add_executable(link_from_c ${CMAKE_CURRENT_SOURCE_DIR}/frame/link_from_c.c)
target_link_libraries(link_from_c PRIVATE ovix)
set_target_properties(link_from_c PROPERTIES C_STANDARD 99 C_EXTENSIONS OFF)
target_compile_options(link_from_c PRIVATE -pedantic)
ovix_warnings(link_from_c)
# The library is C++; built with clang's sanitizers, its checks need their C++ runtime,
# which the C driver links only when asked.
if(OVIX_SANITIZE AND CMAKE_C_COMPILER_ID MATCHES "Clang")
    target_link_options(link_from_c PRIVATE -fsanitize-link-c++-runtime)
    target_link_libraries(link_from_c PRIVATE stdc++)
endif()
add_test(NAME LinkFromC COMMAND link_from_c)

# The register-call tests call the library through the programs' register binding.
if(TARGET frame_tests)
    target_link_libraries(frame_tests PRIVATE ovix_open_registers)
endif()

# clang links its sanitizer runtimes into programs, never into shared objects: the
# library started on its own then lacks them and cannot run at all.
if(TARGET frame_tests AND OVIX_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_definitions(frame_tests PRIVATE OVIX_LIBRARY_LACKS_SANITIZER_RUNTIME)
endif()

# A program with functions of its own under names the library exports: the library's
# answers must not change with them.
# It opens the library as well, for the entries of its interfaces.
add_executable(own_operations_consumer ${CMAKE_CURRENT_SOURCE_DIR}/frame/own_operations_consumer.cpp)
target_link_libraries(own_operations_consumer PRIVATE ovix ovix_platform)
ovix_warnings(own_operations_consumer)
add_test(NAME LibraryKeepsItsOwnOperations COMMAND own_operations_consumer)

# Programs with their own No, Hook, CodePoint... that ask the headers for the prefixed
# names alone: a short name the headers still put out breaks their build.
add_executable(no_short_names_c ${CMAKE_CURRENT_SOURCE_DIR}/frame/no_short_names.c)
add_executable(no_short_names_cpp ${CMAKE_CURRENT_SOURCE_DIR}/frame/no_short_names.cpp)
set_target_properties(no_short_names_c PROPERTIES C_STANDARD 99 C_EXTENSIONS OFF)
foreach(program no_short_names_c no_short_names_cpp)
    target_link_libraries(${program} PRIVATE ovix)
    target_compile_options(${program} PRIVATE -pedantic)
    ovix_warnings(${program})
endforeach()
if(OVIX_SANITIZE AND CMAKE_C_COMPILER_ID MATCHES "Clang")
    target_link_options(no_short_names_c PRIVATE -fsanitize-link-c++-runtime)
    target_link_libraries(no_short_names_c PRIVATE stdc++)
endif()
add_test(NAME PrefixedNamesFromC COMMAND no_short_names_c)
add_test(NAME PrefixedNamesFromCpp COMMAND no_short_names_cpp)

# Whether the build took the Unicode data kept in the tree, which is 10.0.0.
if(TARGET frame_tests AND NOT OVIX_UCD_DIR)
    target_compile_definitions(frame_tests PRIVATE OVIX_TABLES_FROM_THE_TREE)
endif()
