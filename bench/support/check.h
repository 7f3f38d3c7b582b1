// Set-up checks of the benchmark programs: a peer that computes something else than
// we do would give a figure that means nothing, so the run stops instead.
#pragma once

#include <string>

// Prints "bench set-up: WHAT" on standard error and ends the program with status 2
// when ok is false.
void Require(bool ok, const std::string& what);
