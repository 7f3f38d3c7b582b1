// Lines of OvixTest's file examination that several tests expect.
#ifndef TESTS_OVIXTEST_OVIXTEST_REPORTS_H
#define TESTS_OVIXTEST_OVIXTEST_REPORTS_H

#include <string>

const std::string kExamining = "\nGoing to examine file specified...\n";
const std::string kCannotRead = "File not found/file corrupt or insufficient RAM!\n";

// The report with the file named by another path, as a run given that path prints it.
inline std::string Renamed(std::string report, const std::string& from, const std::string& to) {
    for (size_t at; (at = report.find(from)) != std::string::npos;)
        report.replace(at, from.size(), to);
    return report;
}

#endif
