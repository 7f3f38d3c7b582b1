// ReadArgs: a command line, matched against a template, into an array of values.
#include <algorithm>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/dos/dos_args_internal.h"
#include "platform/dos/dos_internal.h"

namespace {

using dos::CommandLine;
using dos::TemplateItem;

// Written into every storage block and checked by StorageOf; FreeArgs zeroes it before freeing the
// block.
constexpr uint32_t kStorageTag = 0x41524753;  // "ARGS"

// Everything the values in a caller's array point to.
struct ArgsStorage {
    uint32_t tag = kStorageTag;
    // True when ReadArgs allocated the RDArgs record itself, so FreeArgs deletes the record
    // together with this block; a reused record inherits the flag from the block it replaces.
    bool ownsRecord = false;
    // Deques, because push_back never moves elements already stored, so the text pointers, number
    // pointers and list arrays already placed in results stay valid while later values are added.
    std::deque<std::string> texts;
    std::deque<int32_t> numbers;
    // One null-ended pointer array per /M item; the vector object stays where it is in the deque,
    // so its data() stays valid.
    std::deque<std::vector<IPTR>> lists;
};

// Only a block whose tag matches is taken as this file's storage; a null RDA_DAList, or one
// without the tag, yields nullptr and nothing is freed for it.
ArgsStorage* StorageOf(struct RDArgs* args) {
    auto* storage = static_cast<ArgsStorage*>(args->RDA_DAList);
    return storage != nullptr && storage->tag == kStorageTag ? storage : nullptr;
}

struct ProgramArguments {
    std::string name;
    std::vector<std::string> arguments;
};

// Function-local static, so it exists from first use; SetProgramArguments fills it, and ReadArgs
// reads it when no source buffer is given.
ProgramArguments& Program() {
    static ProgramArguments program;
    return program;
}

// Per template item: whether the line gave it, and its values as raw texts before any number is
// parsed; a switch is given with no values.
struct GivenItem {
    bool given = false;
    std::vector<std::string> values;
};

// Matches tokens to items in two passes that must run in this order: keywords and their values
// first, then the leftover tokens by position, because which items a positional token may fill
// depends on which ones keywords already gave. It holds references to the items and the line,
// which must outlive it.
class ArgumentMatcher {
public:
    ArgumentMatcher(const std::vector<TemplateItem>& items, const CommandLine& line)
        : items_(items), line_(line), given_(items.size()) {}

    // 0, or the error code. Afterwards Given() holds each item's values as texts.
    int32_t Match() {
        if (int32_t error = TakeKeywords()) return error;
        return PlacePositionals();
    }

    const std::vector<GivenItem>& Given() const { return given_; }

private:
    // Keywords with their values, in the order of the line; other tokens are kept
    // for PlacePositionals, except that a token landing on a /F item ends the line.
    int32_t TakeKeywords() {
        const auto& tokens = line_.tokens;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const dos::ArgToken& token = tokens[i];
            int item = -1;
            bool inlineValue = false;
            // A quoted token is never looked up, so "TO" is plain text even when TO is a keyword.
            if (!token.quoted) {
                item = dos::FindItem(items_, token.text);
                // NAME=value is tried only when the whole text names no item; equals > 0 keeps a
                // leading '=' from splitting off an empty name. E.g. TO=b: no item is named TO=b,
                // then TO is found and b is its inline value.
                if (item < 0 && token.equals != std::string::npos && token.equals > 0) {
                    item =
                        dos::FindItem(items_, std::string_view(token.text).substr(0, token.equals));
                    inlineValue = item >= 0;
                }
            }
            if (item < 0) {
                // A /F item reached by position takes the raw rest of the line from this token on,
                // keywords included, and matching ends there.
                int target = PositionalTarget(positionals_.size());
                if (target >= 0 && items_[target].rest) {
                    Give(target, line_.RestFromToken(i));
                    return 0;
                }
                // Kept as an index into the tokens; PlacePositionals assigns it once every keyword
                // is known.
                positionals_.push_back(i);
                continue;
            }
            const TemplateItem& entry = items_[item];
            if (entry.isSwitch) {
                // A switch takes no value, so ALL=x is refused rather than ignored.
                if (inlineValue) return ERROR_TOO_MANY_ARGS;
                given_[item].given = true;
                continue;
            }
            // A keyword may repeat only for a /M item, whose values then add up.
            if (given_[item].given && !entry.multiple) return ERROR_TOO_MANY_ARGS;
            if (inlineValue) {
                if (entry.rest) {
                    Give(item, line_.RestFromValue(i));
                    return 0;
                }
                std::string value = token.text.substr(token.equals + 1);
                // NAME= with nothing after it lacks a value, while NAME="" gives an empty one.
                if (value.empty() && !token.valueQuoted) return ERROR_KEY_NEEDS_ARG;
                Give(item, std::move(value));
                continue;
            }
            // A keyword as the last token has no value to take.
            if (i + 1 >= tokens.size()) return ERROR_KEY_NEEDS_ARG;
            if (entry.rest) {
                Give(item, line_.RestFromToken(i + 1));
                return 0;
            }
            // The next token becomes the value whatever it is: with TO/K, the line TO ALL gives TO
            // the text ALL even when ALL is a switch.
            Give(item, tokens[++i].text);
        }
        return 0;
    }

    // The item that the k-th positional token would fill, as far as the keywords
    // seen so far tell; -1 for none.
    int PositionalTarget(size_t k) const {
        // Counts the plain items not yet given, in template order; the first /M item met is
        // returned at once, because from there on the /M item takes the token. E.g. template
        // A,B/M,C with nothing given: k 0 gives A, and any larger k gives B.
        size_t slot = 0;
        for (size_t i = 0; i < items_.size(); ++i) {
            const TemplateItem& entry = items_[i];
            if (entry.isSwitch || entry.keyword) continue;
            if (entry.multiple) return static_cast<int>(i);
            if (given_[i].given) continue;
            if (slot++ == k) return static_cast<int>(i);
        }
        return -1;
    }

    // Positional tokens fill the items that take them and were not given, in template
    // order. A /M item takes all it can, leaving one each to the /A items after it.
    int32_t PlacePositionals() {
        // Sorts the plain items: those before the /M item and not yet given go in before, the /A
        // items after it and not yet given go in requiredAfter. Items after the /M item without /A
        // get no positional token. The /M item is kept even when a keyword already gave it values,
        // so positionals add to them.
        std::vector<int> before;
        std::vector<int> requiredAfter;
        int multiple = -1;
        for (size_t i = 0; i < items_.size(); ++i) {
            const TemplateItem& entry = items_[i];
            if (entry.isSwitch || entry.keyword) continue;
            if (entry.multiple) {
                multiple = static_cast<int>(i);
            } else if (given_[i].given) {
                continue;
            } else if (multiple < 0) {
                before.push_back(static_cast<int>(i));
            } else if (entry.required) {
                requiredAfter.push_back(static_cast<int>(i));
            }
        }
        size_t next = 0;
        const size_t count = positionals_.size();
        for (int item : before) {
            // Fewer tokens than items: the rest stay unfilled, and BuildValues reports any /A item
            // still missing.
            if (next == count) return 0;
            Give(item, Positional(next++));
        }
        // Without a /M item, tokens left after every free item is filled are too many.
        if (multiple < 0) return next < count ? ERROR_TOO_MANY_ARGS : 0;
        // next never passes count, so this cannot wrap. E.g. FILES/M,TO/A with tokens x y z:
        // reserved is 1, FILES gets x and y, TO gets z; with only x, reserved is 1, FILES gets
        // nothing and TO gets x.
        size_t reserved = std::min(requiredAfter.size(), count - next);
        while (next < count - reserved) Give(multiple, Positional(next++));
        for (int item : requiredAfter) {
            if (next == count) break;
            Give(item, Positional(next++));
        }
        return 0;
    }

    const std::string& Positional(size_t n) const { return line_.tokens[positionals_[n]].text; }

    // A /M item collects every value; each call site checks that a single item is not given yet,
    // so it gets exactly one, which BuildValues reads with front().
    void Give(int item, std::string value) {
        given_[item].given = true;
        given_[item].values.push_back(std::move(value));
    }

    const std::vector<TemplateItem>& items_;
    const CommandLine& line_;
    std::vector<GivenItem> given_;
    std::vector<size_t> positionals_;
};

// Turns the matched texts into the values of the array, kept in storage. 0 or the
// error code; results and filled are written for every item.
int32_t BuildValues(const std::vector<TemplateItem>& items, const std::vector<GivenItem>& given,
                    ArgsStorage& storage, std::vector<IPTR>& results, std::vector<bool>& filled) {
    // Every slot starts empty; on an error midway the caller writes nothing to its array, and the
    // values stored so far go with the storage.
    results.assign(items.size(), 0);
    filled.assign(items.size(), false);
    for (size_t i = 0; i < items.size(); ++i) {
        const TemplateItem& entry = items[i];
        if (!given[i].given) continue;
        std::vector<IPTR> values;
        for (const std::string& text : given[i].values) {
            if (entry.number) {
                int32_t number;
                // A value that is not a whole number fails the whole parse, before the /A check
                // runs.
                if (!dos::ParseWholeNumber(text.data(), text.size(), &number)) {
                    return ERROR_BAD_NUMBER;
                }
                // The array gets a pointer to the stored number, not the number itself.
                storage.numbers.push_back(number);
                values.push_back(reinterpret_cast<IPTR>(&storage.numbers.back()));
            } else {
                // Each text is copied into storage, so the array's pointers do not depend on the
                // line buffer or on argv.
                storage.texts.push_back(text);
                values.push_back(reinterpret_cast<IPTR>(storage.texts.back().c_str()));
            }
        }
        if (entry.isSwitch) {
            // A given switch is DOSTRUE; an absent one keeps whatever the caller put in the array.
            results[i] = DOSTRUE;
        } else if (entry.multiple) {
            // A zero ends the list: FILES given a and b yields pointers to a and b, then 0.
            values.push_back(0);
            storage.lists.push_back(std::move(values));
            results[i] = reinterpret_cast<IPTR>(storage.lists.back().data());
        } else {
            results[i] = values.front();
        }
        filled[i] = true;
    }
    // Missing /A items are checked only after every value is built, so a bad number is reported
    // first.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].required && !filled[i]) return ERROR_REQUIRED_ARG_MISSING;
    }
    return 0;
}

struct RDArgs* ParseArguments(const char* templ, IPTR* array, struct RDArgs* args) {
    std::vector<TemplateItem> items;
    if (int32_t error = dos::ParseTemplate(templ, items)) {
        SetIoErr(error);
        return nullptr;
    }
    // A null array is allowed only for an empty template, which has no slots to write.
    if (array == nullptr && !items.empty()) {
        SetIoErr(ERROR_BAD_TEMPLATE);
        return nullptr;
    }
    CommandLine line;
    // With a source buffer in a supplied record the line comes from that buffer; otherwise it
    // comes from the arguments SetProgramArguments stored.
    bool fromSource = args != nullptr && args->RDA_Source.CS_Buffer != nullptr;
    int32_t start = 0;
    size_t consumed = 0;
    if (fromSource) {
        // CS_Length and CS_CurChr are clamped into 0..length, so a negative or too large position
        // gives an empty rest.
        int32_t length = std::max<int32_t>(args->RDA_Source.CS_Length, 0);
        start = std::clamp<int32_t>(args->RDA_Source.CS_CurChr, 0, length);
        if (int32_t error =
                dos::TokenizeLine(args->RDA_Source.CS_Buffer + start,
                                  static_cast<size_t>(length - start), line, consumed)) {
            SetIoErr(error);
            return nullptr;
        }
    } else {
        dos::TokensFromArguments(Program().arguments, line);
    }

    ArgumentMatcher matcher(items, line);
    if (int32_t error = matcher.Match()) {
        SetIoErr(error);
        return nullptr;
    }
    // Storage is built before the record is touched, so any failure up to here leaves a reused
    // record and its earlier values intact.
    auto storage = std::make_unique<ArgsStorage>();
    std::vector<IPTR> results;
    std::vector<bool> filled;
    if (int32_t error = BuildValues(items, matcher.Given(), *storage, results, filled)) {
        SetIoErr(error);
        return nullptr;
    }

    std::unique_ptr<RDArgs> made;
    struct RDArgs* record = args;
    if (record == nullptr) {
        made = std::make_unique<RDArgs>();
        record = made.get();
        storage->ownsRecord = true;
    } else if (ArgsStorage* previous = StorageOf(record)) {
        // A record used again: what the last parse allocated goes now.
        storage->ownsRecord = previous->ownsRecord;
        delete previous;
    }
    record->RDA_DAList = storage.release();
    // Moves the read position past the line and its newline, so the next ReadArgs on this record
    // reads the next line; e.g. from CS_CurChr 0 over a b, a newline and c, CS_CurChr becomes 4.
    if (fromSource) record->RDA_Source.CS_CurChr = start + static_cast<int32_t>(consumed);
    // From here the record is owned through ownsRecord, and FreeArgs deletes it.
    made.release();
    for (size_t i = 0; i < items.size(); ++i) {
        // Only filled slots are written, so defaults the caller put in the array stay for the
        // items the line left out.
        if (filled[i]) array[i] = results[i];
    }
    return record;
}

}  // namespace

extern "C" struct RDArgs* ReadArgs(const char* templ, IPTR* array, struct RDArgs* args) {
    // Any allocation failure inside the parse ends here as ERROR_NO_FREE_STORE; the unique_ptrs in
    // ParseArguments free what was built, and the caller's array and record are left as they were.
    try {
        return ParseArguments(templ, array, args);
    } catch (const std::bad_alloc&) {
        SetIoErr(ERROR_NO_FREE_STORE);
        return nullptr;
    }
}

extern "C" void FreeArgs(struct RDArgs* args) {
    if (args == nullptr) return;
    ArgsStorage* storage = StorageOf(args);
    // A record without tagged storage only has RDA_DAList cleared; a record the caller supplied is
    // kept for reuse, and only one ReadArgs made is deleted.
    bool ownsRecord = storage != nullptr && storage->ownsRecord;
    // Zeroed before freeing, so the block no longer matches StorageOf.
    if (storage != nullptr) storage->tag = 0;
    delete storage;
    args->RDA_DAList = nullptr;
    if (ownsRecord) delete args;
}

extern "C" void SetProgramArguments(int argc, char** argv) {
    ProgramArguments& program = Program();
    try {
        // argv[0] is the name; null entries are skipped, so the arguments may number fewer than
        // argc - 1.
        program.name = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : "";
        program.arguments.clear();
        for (int i = 1; argv != nullptr && i < argc; ++i) {
            if (argv[i] != nullptr) program.arguments.emplace_back(argv[i]);
        }
    } catch (const std::bad_alloc&) {
        // On failure no partial argument list is left, though the name may already be replaced.
        program.arguments.clear();
        SetIoErr(ERROR_NO_FREE_STORE);
    }
}

extern "C" const char* GetProgramName(void) {
    // The pointer stays valid until the name is set again.
    return Program().name.c_str();
}
