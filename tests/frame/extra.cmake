# An ordinary C program that links the library and calls operations by name.
add_executable(link_from_c ${CMAKE_CURRENT_SOURCE_DIR}/frame/link_from_c.c)
target_link_libraries(link_from_c PRIVATE ovix)
set_target_properties(link_from_c PROPERTIES C_STANDARD 99 C_EXTENSIONS OFF)
target_compile_options(link_from_c PRIVATE -pedantic)
ovix_warnings(link_from_c)
add_test(NAME LinkFromC COMMAND link_from_c)

# The register-call tests call the library through the programs' register binding.
if(TARGET frame_tests)
    target_link_libraries(frame_tests PRIVATE ovix_open_registers)
endif()
