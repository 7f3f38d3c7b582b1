// The sources of a corpus: the paths named, and the files of the folders among them.
#ifndef CHARTSTAT_WALK_PATHS_H
#define CHARTSTAT_WALK_PATHS_H

#include <string>
#include <vector>

#include "tools/chartstat/source_counts.h"

// One entry per path named, in the order given; a folder stands for its files, in the
// byte order of their names, and with `all` for the files of the folders inside it too.
// Entries still to be counted have the status kCounted and no failure; what a folder
// holds that is not read (a link out of it, a folder reached again, a FIFO or device,
// a subfolder without `all`) is kSkipped, a folder that cannot be listed kFailed.
// A path named directly is always an entry to count, whatever it is: the count says
// what it cannot read.
std::vector<SourceCounts> CollectSources(const std::vector<std::string>& paths, bool all);

#endif
