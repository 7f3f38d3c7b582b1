// Command line tokens: blanks separate them; quotes hold blanks, and inside quotes
// "" or *" is a quote, *N a line end, *E an escape and ** a star.
#include "platform/dos/dos.h"
#include "platform/dos/dos_args_internal.h"

namespace {

// No newline here: TokenizeLine ends the line at the first one.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Reads a quoted string whose opening quote is at `at`; leaves `at` behind the
// closing quote. False when the line ends first.
bool ReadQuoted(const std::string& line, size_t& at, std::string& out) {
    ++at;
    while (at < line.size()) {
        char c = line[at];
        if (c == '"') {
            // A doubled quote is one quote and keeps the string open.
            if (at + 1 < line.size() && line[at + 1] == '"') {
                out += '"';
                at += 2;
                continue;
            }
            ++at;
            return true;
        }
        // A star before any other character, or as the last one, is kept as it is.
        if (c == '*' && at + 1 < line.size()) {
            switch (line[at + 1]) {
                case '"':
                    out += '"';
                    at += 2;
                    continue;
                case '*':
                    out += '*';
                    at += 2;
                    continue;
                case 'N':
                case 'n':
                    out += '\n';
                    at += 2;
                    continue;
                case 'E':
                case 'e':
                    out += '\x1B';
                    at += 2;
                    continue;
                default:
                    break;
            }
        }
        out += c;
        ++at;
    }
    // The line ended before a closing quote.
    return false;
}

std::string TrimTrailingBlanks(std::string text) {
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
    return text;
}

}  // namespace

namespace dos {

int32_t TokenizeLine(const char* text, size_t length, CommandLine& line, size_t& consumed) {
    size_t end = 0;
    while (end < length && text[end] != '\n' && text[end] != '\0') ++end;
    // The newline is consumed but not kept; a zero byte ends the line without being consumed. E.g.
    // A B, a newline and C with length 5 give the line A B and consumed 4.
    consumed = end < length && text[end] == '\n' ? end + 1 : end;
    line.fromLine = true;
    line.line.assign(text, end);
    line.tokens.clear();
    const std::string& s = line.line;
    size_t at = 0;
    for (;;) {
        while (at < s.size() && IsBlank(s[at])) ++at;
        if (at >= s.size()) return 0;
        ArgToken token;
        token.start = at;
        // Only a quote that starts a token makes it quoted; a quote inside an unquoted word is an
        // ordinary character.
        if (s[at] == '"') {
            token.quoted = true;
            if (!ReadQuoted(s, at, token.text)) return ERROR_UNMATCHED_QUOTES;
        } else {
            while (at < s.size() && !IsBlank(s[at])) {
                // Only the first '=' splits: equals is its offset in text, valueStart its offset
                // in the line for RestFromValue.
                if (s[at] == '=' && token.equals == std::string::npos) {
                    token.equals = token.text.size();
                    token.valueStart = at + 1;
                    token.text += '=';
                    ++at;
                    if (at < s.size() && s[at] == '"') {
                        token.valueQuoted = true;
                        if (!ReadQuoted(s, at, token.text)) return ERROR_UNMATCHED_QUOTES;
                        // The token ends at the closing quote, so NAME="a"b yields a second token
                        // b.
                        break;
                    }
                    continue;
                }
                token.text += s[at++];
            }
        }
        line.tokens.push_back(std::move(token));
    }
}

// The shell's quoting is unknown here, so every argument may be a keyword and NAME= has no quoted
// form; equals may be 0, which the matcher refuses to split.
void TokensFromArguments(const std::vector<std::string>& arguments, CommandLine& line) {
    line.fromLine = false;
    line.line.clear();
    line.tokens.clear();
    for (const std::string& argument : arguments) {
        ArgToken token;
        token.text = argument;
        token.equals = argument.find('=');
        line.tokens.push_back(std::move(token));
    }
}

std::string CommandLine::RestFromToken(size_t index) const {
    // From a line, the rest is raw: quotes and star sequences stay as typed, and only trailing
    // blanks go.
    if (fromLine) return TrimTrailingBlanks(line.substr(tokens[index].start));
    std::string rest;
    // From arguments, the texts are joined by single spaces, whatever separated them before.
    for (size_t i = index; i < tokens.size(); ++i) {
        if (i > index) rest += ' ';
        rest += tokens[i].text;
    }
    return rest;
}

std::string CommandLine::RestFromValue(size_t index) const {
    const ArgToken& token = tokens[index];
    // valueStart points just after the '=', so a quoted value keeps its quotes here.
    if (fromLine) return TrimTrailingBlanks(line.substr(token.valueStart));
    std::string rest = token.text.substr(token.equals + 1);
    for (size_t i = index + 1; i < tokens.size(); ++i) {
        rest += ' ';
        rest += tokens[i].text;
    }
    return rest;
}

}  // namespace dos
