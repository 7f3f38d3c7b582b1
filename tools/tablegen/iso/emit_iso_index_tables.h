// iso_index_tables.cpp: the parts' tables and, by part number, where each lies.
#ifndef TABLEGEN_EMIT_ISO_INDEX_TABLES_H
#define TABLEGEN_EMIT_ISO_INDEX_TABLES_H

#include <string>
#include <vector>

#include "tools/tablegen/iso/iso_part_table.h"

std::string IsoIndexTablesSource(const std::vector<IsoPartTable>& tables);

#endif
