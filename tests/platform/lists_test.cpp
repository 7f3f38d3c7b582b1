// Lists: NewList, AddTail, Remove and FindName.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/exec/exec.h"
#include "tests/platform/platform_test_support.h"

namespace {

// A list's names from head to tail, as read in both directions: the two must agree.
std::vector<std::string> Names(struct List& list) {
    // The forward walk stops at the node whose successor is null, which ends the list; a null name
    // is shown as "(null)".
    std::vector<std::string> forward;
    for (struct Node* node = list.lh_HeadNode.ln_Succ; node->ln_Succ != nullptr;
         node = node->ln_Succ) {
        forward.emplace_back(node->ln_Name != nullptr ? node->ln_Name : "(null)");
    }
    std::vector<std::string> backward;
    for (struct Node* node = list.lh_TailNode.ln_Pred; node->ln_Pred != nullptr;
         node = node->ln_Pred) {
        // Inserting at the front puts the backward walk in head-to-tail order, so a broken ln_Pred
        // link shows as a mismatch.
        backward.insert(backward.begin(), node->ln_Name != nullptr ? node->ln_Name : "(null)");
    }
    EXPECT_EQ(forward, backward);
    return forward;
}

// Nodes and their list, built with AddTail in the order of names.
class NamedList {
public:
    // nodes_ gets its full size before any AddTail and is never resized, so the node addresses the
    // list links to stay valid.
    explicit NamedList(const std::vector<const char*>& names) : nodes_(names.size()) {
        std::memset(&list_, 0xEE, sizeof list_);  // NewList must not rely on zeroed memory
        NewList(&list_);
        for (size_t i = 0; i < names.size(); ++i) {
            nodes_[i].ln_Name = names[i];
            AddTail(&list_, &nodes_[i]);
        }
    }
    struct List& list() {
        return list_;
    }
    struct Node& node(size_t i) {
        return nodes_[i];
    }

private:
    struct List list_;
    std::vector<struct Node> nodes_;
};

TEST(NewList, GivesAnEmptyList) {
    NamedList named({});
    EXPECT_TRUE(Names(named.list()).empty());
    EXPECT_EQ(FindName(&named.list(), "a"), nullptr);
}

TEST(AddTail, KeepsTheOrderOfAdding) {
    NamedList named({"c", "a", "b", "a"});
    EXPECT_EQ(Names(named.list()), (std::vector<std::string>{"c", "a", "b", "a"}));
}

struct RemoveCase {
    std::vector<size_t> removed;  // indexes into a, b, c, d, in the order of removal
    std::vector<std::string> left;
};

// Each row removes from a, b, c, d in its own order; {2, 0, 3, 1} removes c, a, d, b and leaves an
// empty list.
const RemoveCase kRemovals[] = {
    {{0}, {"b", "c", "d"}}, {{1}, {"a", "c", "d"}}, {{2}, {"a", "b", "d"}}, {{3}, {"a", "b", "c"}},
    {{1, 2}, {"a", "d"}},   {{3, 0}, {"b", "c"}},   {{2, 0, 3, 1}, {}},
};

void PrintTo(const RemoveCase& c, std::ostream* out) {
    *out << "removed";
    // Index 0 prints as 'a', 1 as 'b', and so on.
    for (size_t index : c.removed) *out << ' ' << static_cast<char>('a' + index);
}

class Removals : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(Removals, LeaveTheOthersInOrderAndUnfindable) {
    const RemoveCase& c = GetParam();
    NamedList named({"a", "b", "c", "d"});
    for (size_t index : c.removed) Remove(&named.node(index));
    EXPECT_EQ(Names(named.list()), c.left);
    for (size_t index : c.removed) {
        // The names a, b, c, d are unique, so a removed node's name must find nothing.
        EXPECT_EQ(FindName(&named.list(), named.node(index).ln_Name), nullptr) << index;
    }
    for (const std::string& name : c.left) {
        struct Node* found = FindName(&named.list(), name.c_str());
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->ln_Name, name);
    }
    // The list stays usable at its end.
    struct Node extra = {};
    // The extra node is added after the removals to check that the tail links still hold.
    extra.ln_Name = "e";
    AddTail(&named.list(), &extra);
    std::vector<std::string> expected = c.left;
    expected.push_back("e");
    EXPECT_EQ(Names(named.list()), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Removals, ::testing::ValuesIn(kRemovals), [](const auto& info) {
    std::string removed;
    for (size_t index : info.param.removed) removed += static_cast<char>('a' + index);
    return RowName(info.index, removed);
});

struct FindCase {
    const char* name;
    int found;  // index into kListed, or -1
};

// A nameless node and two nodes of one name among others.
const char* const kListed[] = {"exec.library", "ovix.library", nullptr, "Ovix.library",
                               "ovix.library"};

// A null name matches no node, not even the nameless one at index 2, and an empty name matches
// nothing; only whole, case-exact names match.
const FindCase kFinds[] = {
    {"exec.library", 0}, {"ovix.library", 1},  // the first of two
    {"Ovix.library", 3},                       // names are compared with case
    {"ovix", -1},        {"ovix.library.old", -1}, {"xovix.library", -1}, {"", -1}, {nullptr, -1},
};

void PrintTo(const FindCase& c, std::ostream* out) {
    *out << (c.name != nullptr ? ::testing::PrintToString(c.name) : "null");
}

class Finds : public ::testing::TestWithParam<FindCase> {};

TEST_P(Finds, GiveTheFirstNodeOfThatName) {
    const FindCase& c = GetParam();
    NamedList named({std::begin(kListed), std::end(kListed)});
    // -1 stands for no node.
    struct Node* expected = c.found < 0 ? nullptr : &named.node(static_cast<size_t>(c.found));
    EXPECT_EQ(FindName(&named.list(), c.name), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Finds, ::testing::ValuesIn(kFinds), [](const auto& info) {
    return RowName(info.index, info.param.name != nullptr ? info.param.name : "null");
});

TEST(FindName, FindsTheSecondOfTwoOnceTheFirstIsRemoved) {
    NamedList named({std::begin(kListed), std::end(kListed)});
    // Nodes 1 and 4 share a name; once 1 is gone, FindName must reach 4, and once 4 is gone,
    // nothing.
    Remove(&named.node(1));
    EXPECT_EQ(FindName(&named.list(), "ovix.library"), &named.node(4));
    Remove(&named.node(4));
    EXPECT_EQ(FindName(&named.list(), "ovix.library"), nullptr);
}

}  // namespace
