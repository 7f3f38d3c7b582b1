# UTF8MatchPattern's two matchers, hidden inside the library, compiled in here as well:
# the byte matcher is held against the matcher by characters on each string and pattern.
# Built outside the library, they call its exported operations.
target_sources(strings_tests PRIVATE
    ${PROJECT_SOURCE_DIR}/library/strings/pattern_utf8.cpp
    ${PROJECT_SOURCE_DIR}/library/strings/pattern_bytes.cpp)
