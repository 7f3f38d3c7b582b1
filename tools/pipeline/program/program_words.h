// The words that ask a program about itself instead of giving it work.
#ifndef PIPELINE_PROGRAM_PROGRAM_WORDS_H
#define PIPELINE_PROGRAM_PROGRAM_WORDS_H

#include <cstring>

#include "platform/dos/dos_print.hpp"

// The library's version and revision as text, for a program's version string.
#define OVIX_WORDS_TEXT(number) #number
#define OVIX_NUMBER_TEXT(number) OVIX_WORDS_TEXT(number)

enum class ProgramWord { kNone, kHelp, kVersion };

// "--help", "-h" and "?" ask for the usage and help, "--version" for the version; only
// as the sole argument, so that a file of such a name is still reached as "./-h".
inline ProgramWord SoleProgramWord(int argc, char** argv) {
    if (argc != 2) return ProgramWord::kNone;
    const char* word = argv[1];
    if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0 ||
        std::strcmp(word, "?") == 0) {
        return ProgramWord::kHelp;
    }
    return std::strcmp(word, "--version") == 0 ? ProgramWord::kVersion : ProgramWord::kNone;
}

// The version string as the system's version command shows it: without its "$VER: ".
inline const char* VersionText(const char* versionString) {
    const char* mark = std::strstr(versionString, "$VER: ");
    return mark != nullptr ? mark + 6 : versionString;
}

// Answers a sole help word with printHelp (given the name the program was called by)
// and "--version" with the version text; true when it answered, and the run is over
// with exit code 0.
inline bool AnswerProgramWord(int argc, char** argv, const char* versionString,
                              void (*printHelp)(const char* programName)) {
    switch (SoleProgramWord(argc, argv)) {
        case ProgramWord::kVersion:
            Printf("%s\n", VersionText(versionString));
            return true;
        case ProgramWord::kHelp:
            printHelp(argv[0]);
            return true;
        case ProgramWord::kNone:
            break;
    }
    return false;
}

#endif
