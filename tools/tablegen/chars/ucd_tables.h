// What every family of character tables is written from: the release's version and the
// tables built from its files.
#ifndef TABLEGEN_UCD_TABLES_H
#define TABLEGEN_UCD_TABLES_H

#include <string>

#include "tools/tablegen/chars/code_chart_pages.h"
#include "tools/tablegen/chars/property_pages.h"

struct UcdTables {
    std::string unicodeVersion;
    PropertyTables properties;
    CodeChartTables charts;
};

#endif
