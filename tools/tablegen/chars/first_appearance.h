// Distinct values numbered in the order they first appear, as the tables number their
// words and pages.
#ifndef TABLEGEN_FIRST_APPEARANCE_H
#define TABLEGEN_FIRST_APPEARANCE_H

#include <cstddef>
#include <map>
#include <vector>

// The number of `value` among `distinct`, to which it is added when it is new; `numbers`
// remembers the numbers given so far.
template <typename Value>
std::size_t NumberByFirstAppearance(const Value& value, std::map<Value, std::size_t>& numbers,
                                    std::vector<Value>& distinct) {
    const auto [entry, added] = numbers.emplace(value, distinct.size());
    if (added) distinct.push_back(value);
    return entry->second;
}

#endif
