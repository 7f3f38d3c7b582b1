// The property table in the layout the library reads: every code point's 32-bit property
// word, the distinct words numbered, and the numbers cut into pages of which identical
// ones are kept once.
#ifndef TABLEGEN_PROPERTY_PAGES_H
#define TABLEGEN_PROPERTY_PAGES_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "library/chars/table_layout.h"
#include "tools/tablegen/chars/ucd_reader.h"

using PropertyPage = std::array<uint8_t, propPageSize>;

struct PropertyTables {
    std::vector<uint32_t> words;
    std::vector<PropertyPage> pages;
    std::vector<uint8_t> pageIndex;
};

// The tables of `chars`, read from `path`; more words or pages than a byte can number,
// or for a pinned release other counts than it gives, fail the run.
PropertyTables BuildPropertyTables(const std::string& path, const std::vector<CharData>& chars,
                                   const ReleaseCounts* pinned);

// The property word of a code point, looked up as the library looks it up.
uint32_t WordOf(const PropertyTables& tables, uint32_t cp);

#endif
