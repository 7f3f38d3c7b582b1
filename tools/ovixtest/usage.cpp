/*
 * Prints the help text, shown by main when no file is named and handed to AnswerProgramWord: the
 * three command forms, the UTF-8 and UTF-16 destinations, and the CP keyword.
 */
#include "tools/ovixtest/usage.h"

#include "platform/dos/dos_print.hpp"

void PrintUsage() {
    Printf(
        "\nYou may specify a Unicode encoded text file as argument on the command line\n"
        "1> OvixTest Ovix/UTF8_SampleText.txt   - or\n"
        "1> OvixTest Ovix/UTF16LE_SampleText.txt TO Ram:Test.txt UTF-8   - or\n"
        "1> OvixTest Ovix/UTF32LE_SampleText.txt TO Ram:Test.txt UTF-16\n"
        "Unfortunately, no other encoding (destination) than UTF-8 and UTF-16 are supported\n"
        "\n"
        "In order to display code points of the source file - in case it was UTF-8 encoded\n"
        "you may use the CP keyword:\n"
        "1> OvixTest Ovix/UTF8_SampleText.txt CP\n");
}
