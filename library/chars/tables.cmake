# The generated property and code chart tables, rebuilt whenever the data or the
# generator change. They are compiled once, into an object library that the library
# and the character tests share.
set(ovix_tables_dir ${CMAKE_CURRENT_BINARY_DIR}/chars_generated)
set(ovix_table_sources
    ${ovix_tables_dir}/property_tables.cpp
    ${ovix_tables_dir}/code_chart_tables.cpp)
add_custom_command(
    OUTPUT ${ovix_table_sources}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ovix_tables_dir}
    COMMAND ovix_tablegen ${OVIX_UCD_DIR}/UnicodeData.txt ${OVIX_UCD_DIR}/Blocks.txt
            ${ovix_tables_dir}
    DEPENDS ovix_tablegen ${OVIX_UCD_DIR}/UnicodeData.txt ${OVIX_UCD_DIR}/Blocks.txt
    COMMENT "Generating the character tables from the Unicode Character Database 10.0.0"
    VERBATIM)

add_library(ovix_char_tables OBJECT ${ovix_table_sources})
set_target_properties(ovix_char_tables PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden)
target_compile_definitions(ovix_char_tables PRIVATE OVIX_BUILDING_LIBRARY)
target_compile_options(ovix_char_tables PRIVATE -fno-exceptions -fno-rtti)
ovix_warnings(ovix_char_tables)
target_sources(ovix PRIVATE $<TARGET_OBJECTS:ovix_char_tables>)
