// The families of character tables, a file each, in the order they are written and take
// their names (see WriteFiles):
//
//   TABLE_FAMILY(output file, emitter)
//
// An emitter answers its file's text from the tables; it lives in emit_<output file>.cpp.
#ifndef TABLEGEN_TABLE_FAMILIES_H
#define TABLEGEN_TABLE_FAMILIES_H

#include <string>

#include "tools/tablegen/chars/ucd_tables.h"

#define TABLEGEN_TABLE_FAMILIES(TABLE_FAMILY)                    \
    TABLE_FAMILY("property_tables.cpp", PropertyTablesSource)    \
    TABLE_FAMILY("code_chart_tables.cpp", CodeChartTablesSource) \
    TABLE_FAMILY("table_sizes.h", TableSizesHeader)              \
    TABLE_FAMILY("ascii_word_starts.h", AsciiWordStartsHeader)

#define TABLEGEN_DECLARE_EMITTER(file, emitter) std::string emitter(const UcdTables& tables);
TABLEGEN_TABLE_FAMILIES(TABLEGEN_DECLARE_EMITTER)
#undef TABLEGEN_DECLARE_EMITTER

#endif
