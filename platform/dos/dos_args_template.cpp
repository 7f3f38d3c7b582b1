// Argument templates: "NAME=ALIAS/A/K,OTHER/S,...".
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/dos_args_internal.h"

namespace {

// ASCII only: every other byte, non-ASCII letters included, compares as it is.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Case-insensitive equality, used both for duplicate checks and by FindItem, so TO, to and To are
// one name.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return true;
}

// A name must be typeable as one unquoted word.
bool IsNameCharacter(char c) {
    // Each of these would split the item, its names or its options, or end a token on the line, so
    // a name holding one could never be typed.
    return c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '"' && c != '=' && c != '/' &&
           c != ',';
}

bool ParseItem(std::string_view text, dos::TemplateItem& item) {
    size_t slash = text.find('/');
    // Names run up to the first '/' and are separated by '=': FILE=F/A/K gives the names FILE and
    // F.
    std::string_view names = text.substr(0, slash);
    size_t begin = 0;
    for (;;) {
        size_t end = names.find('=', begin);
        std::string_view name =
            names.substr(begin, end == std::string_view::npos ? end : end - begin);
        // An empty name, as in A==B, a leading '/' or an empty part between commas, makes the
        // template bad.
        if (name.empty()) return false;
        for (char c : name) {
            if (!IsNameCharacter(c)) return false;
        }
        item.names.emplace_back(name);
        if (end == std::string_view::npos) break;
        begin = end + 1;
    }
    while (slash != std::string_view::npos) {
        // A '/' must be followed by an option letter, in either case.
        if (slash + 1 >= text.size()) return false;
        switch (Upper(text[slash + 1])) {
            case 'A':
                item.required = true;
                break;
            case 'S':
                item.isSwitch = true;
                break;
            case 'N':
                item.number = true;
                break;
            case 'K':
                item.keyword = true;
                break;
            case 'F':
                item.rest = true;
                break;
            case 'M':
                item.multiple = true;
                break;
            default:
                return false;
        }
        size_t next = slash + 2;
        // One letter per '/', so /AK is refused; an option may repeat, as in /A/A.
        if (next < text.size() && text[next] != '/') return false;
        slash = next < text.size() ? next : std::string_view::npos;
    }
    // A switch combines only with /K, and /F excludes /M.
    if (item.isSwitch && (item.required || item.number || item.rest || item.multiple)) {
        return false;
    }
    return !(item.rest && item.multiple);
}

}  // namespace

namespace dos {

int32_t ParseTemplate(const char* text, std::vector<TemplateItem>& items) {
    items.clear();
    // A null template is bad, while an empty one is valid and has no items.
    if (text == nullptr) return ERROR_BAD_TEMPLATE;
    std::string_view all(text);
    if (all.empty()) return 0;
    int restItems = 0;
    int multipleItems = 0;
    size_t begin = 0;
    for (;;) {
        size_t comma = all.find(',', begin);
        std::string_view part =
            all.substr(begin, comma == std::string_view::npos ? comma : comma - begin);
        TemplateItem item;
        // On any error, items keeps the ones parsed before it.
        if (!ParseItem(part, item)) return ERROR_BAD_TEMPLATE;
        for (const std::string& name : item.names) {
            // A name may appear in one item only, without regard to case, and not twice within one
            // item.
            if (FindItem(items, name) >= 0) return ERROR_BAD_TEMPLATE;
        }
        for (size_t a = 0; a < item.names.size(); ++a) {
            for (size_t b = a + 1; b < item.names.size(); ++b) {
                if (SameName(item.names[a], item.names[b])) return ERROR_BAD_TEMPLATE;
            }
        }
        restItems += item.rest;
        multipleItems += item.multiple;
        items.push_back(std::move(item));
        if (comma == std::string_view::npos) break;
        begin = comma + 1;
    }
    // At most one /F item and one /M item per template.
    if (restItems > 1 || multipleItems > 1) return ERROR_BAD_TEMPLATE;
    return 0;
}

int FindItem(const std::vector<TemplateItem>& items, std::string_view name) {
    for (size_t i = 0; i < items.size(); ++i) {
        for (const std::string& candidate : items[i].names) {
            // The first item in template order wins; ParseTemplate keeps names unique, so at most
            // one can match.
            if (SameName(candidate, name)) return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace dos
