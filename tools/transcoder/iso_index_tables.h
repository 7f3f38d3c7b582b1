// The ISO-8859 tables that the build writes from the Encoding Standard's index files
// (tools/tablegen/iso): entry n is part n's, null for a part that has none there.
#ifndef TRANSCODER_ISO_INDEX_TABLES_H
#define TRANSCODER_ISO_INDEX_TABLES_H

#include <cstdint>

#include "tools/transcoder/iso_tables.h"

// Parts 0 to 16, as IsoPartNames numbers them.
constexpr uint32_t kIsoPartSlots = 17;

extern const IsoTableEntry* const IsoIndexTables[kIsoPartSlots];

#endif
