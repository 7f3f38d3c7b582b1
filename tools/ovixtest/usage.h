#ifndef OVIXTEST_USAGE_H
#define OVIXTEST_USAGE_H

// What OvixTest can be given on its command line.
void PrintUsage();

#endif
