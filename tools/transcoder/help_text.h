#ifndef TRANSCODER_HELP_TEXT_H
#define TRANSCODER_HELP_TEXT_H

// Written after the usage line when the command line is empty.
constexpr const char* kHelpText =
    "\n"
    "FROM - source file - any type of text file.\n"
    "TO   - destination file - you may specify one of these as well:\n"
    "    LATIN-1 - destination file shall be encoded in Latin-1.\n"
    "    UTF-8   - destination file shall be encoded in UTF-8.\n"
    "    UTF-16  - output file shall be encoded in UTF-16.\n"
    "    Default:  UTF-8 encoding!\n"
    "HTML        - replace characters colliding with HTML and erase\n"
    "              leading tabs and spaces and also combine lines.\n"
    "HTMLSPECIAL - replace double quotes by pairs of <b> </b>.\n"
    "KEEPLAYOUT  - do not combine lines - treat each line \"as it\"\n"
    "            - furthermore, do not remove leading tabs and spaces.\n"
    "TAB         - use other than defaulted (4) tab size. Use: Tab=n.\n"
    "LINELENGTH  - use other than predefined (60) min. line length - this\n"
    "              value is the minimum line length - anything below this\n"
    "              will not taken into account for computing the average\n"
    "              line length.\n"
    "SBCS        - in case your input file is recognized as UTF-8 but it's\n"
    "              just an ISO-8859-x encoding, use this switch in order\n"
    "              to treat the file properly as Single-Byte Character Set.\n"
    "              Using this switch you should also change the destination\n"
    "              encoding to Latin-1. Nothing else is safe!\n"
    "INTYPE / OUTTYPE\n"
    "            - specifies the input and/or output type; hast to be one\n"
    "              of ISO-8859-x where x must be in range from 1 to 16.\n"
    "              Note that ISO-8859-12 is a not allowed type!\n"
    "              If you specify ISO-8859-x it means that the in- or out-\n"
    "              type will be treated as single-byte character set.\n"
    "              If INTYPE is specified, SBCS is automatically set, too.\n"
    "              If OUTTYPE is specified, any previously set destination\n"
    "              encoding type (e.g. UTF-8) will be ignored.\n"
    "REPCHAR     - Use instead of the default replacement character (code 191)\n"
    "              your supplied one - in case a source UTF-8 multibyte\n"
    "              sequence cannot be represented using a single byte.\n"
    "VERBOSE - show something...\n";

#endif
