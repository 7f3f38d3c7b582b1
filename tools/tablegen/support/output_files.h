// Writing a generator's files all or none.
#ifndef TABLEGEN_OUTPUT_FILES_H
#define TABLEGEN_OUTPUT_FILES_H

#include <string>
#include <vector>

struct OutputFile {
    std::string path;
    std::string text;
};

// Every file is written under a temporary name first, and only when all are complete do
// they take their own names, in the order given: a failed run leaves no half-written
// source, and no new source beside an old one that it would not match.
void WriteFiles(const std::vector<OutputFile>& files);

#endif
