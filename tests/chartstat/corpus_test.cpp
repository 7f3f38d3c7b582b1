// ChartStat over many files and folders: the totals against runs on each file alone,
// the JSON and CSV read back by Python's own readers, the order whatever the threads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/reference/byte_order.h"
#include "tests/reference/utf16_encode.h"
#include "tests/reference/utf32_encode.h"
#include "tests/support/run_program.h"

namespace {

const std::string kChartStat = CHARTSTAT_PATH;
const std::string kBom = "\xEF\xBB\xBF";
const std::string kPython = "/usr/bin/python3";

// Counts per chart; a chart that is no block is told apart by its first code point.
using ChartCounts = std::map<std::string, uint64_t>;

// The counts a run on one file alone prints, read from its report lines.
ChartCounts CountsOfSingleReport(const std::string& report) {
    static const std::regex kLine(R"re(^ *(\d+) code points \( *\d+\.\d\d%\) in "(.*)" code chart\.$)re");
    static const std::regex kRange(R"(^  -> U\+([0-9A-F]+), U\+[0-9A-F]+$)");
    ChartCounts counts;
    std::istringstream lines(report);
    std::string line;
    std::string gap;
    while (std::getline(lines, line)) {
        std::smatch match;
        if (std::regex_match(line, match, kLine)) {
            if (match[2] == " ----- ") {
                gap = match[1];
            } else {
                counts[match[2]] += std::stoull(match[1]);
            }
        } else if (std::regex_match(line, match, kRange)) {
            counts[" ----- U+" + match[1].str()] += std::stoull(gap);
        } else {
            ADD_FAILURE() << "not a report line: " << line;
        }
    }
    return counts;
}

// What Python's json and csv modules read from a report, one fact a line:
//   file PATH-IN-HEX STATUS CODE CODE-POINTS | chart PATH-IN-HEX KEY COUNT |
//   total KEY COUNT | total-code-points N
// Paths come back as the bytes of the name, through the escapes of bytes that are not
// UTF-8; the reader fails (and prints no facts) when the document is not what it should be.
const char kReadReport[] = R"PY(
import csv, json, os, sys

def key(name, first):
    return name if name != " ----- " else " ----- U+%04X" % int(first)

form, path = sys.argv[1], sys.argv[2]
facts = []
if form == "json":
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    assert set(doc) == {"files", "total"}, doc.keys()
    for entry in doc["files"]:
        p = os.fsencode(entry["path"]).hex()
        code = entry["error"]["code"] if entry["error"] else 0
        assert (entry["error"] is None) == (entry["status"] == "counted")
        assert sum(c["count"] for c in entry["charts"]) == entry["code_points"]
        facts.append(("file", p, entry["status"], code, entry["code_points"]))
        for c in entry["charts"]:
            facts.append(("chart", p, key(c["name"], c["first"]), c["count"]))
    total = doc["total"]
    assert total["files"] == total["counted"] + total["failed"] + total["skipped"]
    for c in total["charts"]:
        facts.append(("total", key(c["name"], c["first"]), c["count"]))
    facts.append(("total-code-points", total["code_points"]))
else:
    with open(path, newline="", encoding="utf-8", errors="surrogateescape") as f:
        rows = list(csv.reader(f))
    assert rows[0] == ["scope", "path", "status", "encoding", "code_points", "chart", "name",
                       "first", "last", "count", "share", "error_code", "error"], rows[0]
    seen = set()
    for row in rows[1:]:
        assert len(row) == 13, row
        scope, p, status, enc, points, chart, name, first, last, count, share, code, error = row
        if scope == "total":
            if chart:
                facts.append(("total", key(name, first), int(count)))
            if "total" not in seen:
                facts.append(("total-code-points", int(points)))
                seen.add("total")
            continue
        assert scope == "file", row
        p = os.fsencode(p).hex()
        if p not in seen:
            facts.append(("file", p, status, int(code or 0), int(points)))
            seen.add(p)
        if chart:
            facts.append(("chart", p, key(name, first), int(count)))
for fact in facts:
    print("\t".join(str(x) for x in fact))
)PY";

struct SourceFacts {
    std::string status;
    int code = 0;
    uint64_t codePoints = 0;
    ChartCounts charts;
};

struct ReportFacts {
    std::map<std::string, SourceFacts> sources;  // by the path's bytes
    std::vector<std::string> order;               // the paths as the report lists them
    ChartCounts total;
    uint64_t totalCodePoints = 0;
    bool read = false;
};

std::string Unhex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

ReportFacts ReadWithPython(const TemporaryDirectory& scratch, const std::string& form,
                           const std::string& report) {
    ReportFacts facts;
    const std::string file = scratch.Write("report." + form, report);
    ProgramRun run = RunProgram(kPython, {"-c", kReadReport, form, file});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    if (run.exitCode != 0) return facts;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
        if (fields[0] == "file") {
            const std::string path = Unhex(fields[1]);
            facts.order.push_back(path);
            SourceFacts& source = facts.sources[path];
            source.status = fields[2];
            source.code = std::stoi(fields[3]);
            source.codePoints = std::stoull(fields[4]);
        } else if (fields[0] == "chart") {
            facts.sources[Unhex(fields[1])].charts[fields[2]] += std::stoull(fields[3]);
        } else if (fields[0] == "total") {
            facts.total[fields[1]] += std::stoull(fields[2]);
        } else if (fields[0] == "total-code-points") {
            facts.totalCodePoints = std::stoull(fields[1]);
        }
    }
    facts.read = true;
    return facts;
}

// A folder of files of every kind a corpus holds, and of what it must not follow.
class Corpus : public ::testing::Test {
protected:
    void SetUp() override {
        using reference::ByteOrder;
        const std::u32string text = U"Grüße, Ελλάδα! Привет 日本 \U00020000.";
        const std::string utf8 = "Grüße, Ελλάδα! Привет 日本 \U00020000.";
        root_ = tree_.path() + "/corpus";
        std::filesystem::create_directories(root_ + "/nested/deeper");
        Put("plain.txt", "Hello, world.\n");
        Put("utf8-marked.txt", kBom + utf8 + "\xE2\xBF\xA0");  // and a gap in every release
        Put("utf8-unmarked.txt", utf8);
        Put("utf16le.txt", reference::UTF16Bytes(U"\uFEFF" + text, ByteOrder::Little));
        Put("utf16be.txt", reference::UTF16Bytes(U"\uFEFF" + text, ByteOrder::Big));
        Put("utf32le.txt", reference::UTF32Bytes(U"\uFEFF" + text, ByteOrder::Little));
        Put("latin1.txt", "caf\xE9 cr\xE8me br\xFBl\xE9\x65");
        Put("caf\xE9-name.txt", "a name that is not UTF-8");
        Put("zero-inside.txt", std::string("ab\0cd", 5));
        Put("damaged.txt", kBom + "ab\xC3(cd");  // taken as UTF-8, broken in the middle
        Put("empty.txt", "");
        // UTF-16 that ends in half a pair, which does not convert, and a mark alone, which
        // converts to nothing: neither may print into the report.
        Put("utf16-half-pair.txt", std::string("\xFF\xFE" "A\0" "\0\xD8", 6));
        Put("mark-alone.txt", kBom);
        Put("nested/deeper/deep.txt", "Глубоко ∑ 😀");
        Put("nested/more.txt", std::string(70000, 'x') + "\xC3\xA9");
        // Unreadable whoever runs the tests: a link to nothing. Permissions are made to
        // apply to the runs too, so the locked file is unreadable even to root.
        symlink("no-such-file", (root_ + "/dangling").c_str());
        Put("locked.txt", "locked away");
        chmod((root_ + "/locked.txt").c_str(), 0);
        // Links that lead back up (a loop), to the folder itself, and out of the tree.
        symlink("..", (root_ + "/nested/deeper/up").c_str());
        symlink(".", (root_ + "/nested/self").c_str());
        std::filesystem::create_directories(tree_.path() + "/outside");
        Put("../outside/secret.txt", "not part of the corpus");
        symlink("../outside", (root_ + "/outside-link").c_str());
        mkfifo((root_ + "/nested/fifo").c_str(), 0600);
    }

    void Put(const std::string& name, const std::string& bytes) {
        FILE* file = std::fopen((root_ + "/" + name).c_str(), "wb");
        ASSERT_NE(file, nullptr) << name;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    ProgramRun Run(const std::vector<std::string>& arguments,
                   const std::vector<std::pair<std::string, std::string>>& environment = {}) {
        StartConditions conditions;
        conditions.permissionsApply = true;
        return RunProgramUnder(conditions, kChartStat, arguments, environment);
    }

    void ExpectTheSumOfRunsAlone(const std::vector<std::pair<std::string, std::string>>& environment,
                                 const std::vector<std::string>& options = {});

    TemporaryDirectory tree_;
    TemporaryDirectory scratch_;
    std::string root_;
};

const std::set<std::string> kCounted = {
    "latin1.txt",       "nested/deeper/deep.txt", "nested/more.txt", "plain.txt",
    "utf16be.txt",      "utf16le.txt",            "utf32le.txt",     "utf8-marked.txt",
    "utf8-unmarked.txt", "zero-inside.txt",       "caf\xE9-name.txt"};
const std::set<std::string> kFailed = {"damaged.txt",   "dangling",           "empty.txt",
                                       "locked.txt",    "utf16-half-pair.txt", "mark-alone.txt"};
const std::set<std::string> kSkipped = {"nested/deeper/up", "nested/fifo", "nested/self",
                                        "outside-link"};

using Environment = std::vector<std::pair<std::string, std::string>>;

// The corpus run's report on the folder against runs on each of its files alone, both
// under the same environment.
void Corpus::ExpectTheSumOfRunsAlone(const Environment& environment,
                                     const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {root_, "ALL", "JSON"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    ProgramRun run = Run(arguments, environment);
    ASSERT_EQ(run.exitCode, 10) << run.output;  // some files failed
    const ReportFacts json = ReadWithPython(scratch_, "json", run.output);
    ASSERT_TRUE(json.read);

    std::map<std::string, std::set<std::string>> byStatus;
    for (const auto& [path, source] : json.sources) {
        ASSERT_EQ(path.rfind(root_ + "/", 0), 0u) << path;
        byStatus[source.status].insert(path.substr(root_.size() + 1));
    }
    EXPECT_EQ(byStatus["counted"], kCounted);
    EXPECT_EQ(byStatus["failed"], kFailed);
    EXPECT_EQ(byStatus["skipped"], kSkipped);

    ChartCounts sum;
    uint64_t sumOfCodePoints = 0;
    for (const auto& [path, source] : json.sources) {
        if (source.status == "skipped") continue;
        SCOPED_TRACE(path);
        ProgramRun alone = Run({path}, environment);
        if (source.status == "failed") {
            // The code a failure carries is the exit code of the run on the file alone.
            EXPECT_EQ(source.code, alone.exitCode) << alone.output;
            continue;
        }
        ASSERT_EQ(alone.exitCode, 0) << alone.output;
        const ChartCounts counts = CountsOfSingleReport(alone.output);
        EXPECT_EQ(source.charts, counts);
        for (const auto& [chart, count] : counts) {
            sum[chart] += count;
            sumOfCodePoints += count;
        }
    }
    EXPECT_EQ(json.total, sum);
    EXPECT_EQ(json.totalCodePoints, sumOfCodePoints);
    EXPECT_GT(sum.count(" ----- U+2FE0"), 0u);
    // ü and ß in the five files of the same text, é è û é in the Latin-1 one, é in one more.
    EXPECT_EQ(sum["Latin-1 Supplement"], 2u * 5 + 4 + 1);
}

TEST_F(Corpus, TotalsAreTheSumOfRunsOnEachFileAlone) {
    ExpectTheSumOfRunsAlone({});
}

// OVIX_STREAM_CHUNK (in a build with test hooks) has every source read in chunks of that
// many bytes, a corpus's as a single run's: the chunks' edges fall inside characters,
// units, pairs and marks of every file, on several threads at once.
TEST_F(Corpus, InChunksTotalsAreTheSumOfRunsAloneInChunks) {
    for (const char* chunk : {"16", "23"}) {
        SCOPED_TRACE(std::string("chunks of ") + chunk);
        ExpectTheSumOfRunsAlone({{"OVIX_STREAM_CHUNK", chunk}}, {"THREADS=4"});
    }
}

TEST_F(Corpus, InChunksTheReportIsTheSameAsWhole) {
    for (const std::string form : {"JSON", "CSV"}) {
        const ProgramRun whole = Run({root_, "ALL", form});
        for (const char* chunk : {"16", "17", "29", "1024"}) {
            SCOPED_TRACE(form + " in chunks of " + chunk);
            const ProgramRun chunked = Run({root_, "ALL", form}, {{"OVIX_STREAM_CHUNK", chunk}});
            EXPECT_EQ(chunked.output, whole.output);
            EXPECT_EQ(chunked.exitCode, whole.exitCode);
        }
    }
}

TEST_F(Corpus, CSVHoldsWhatJSONHolds) {
    const ReportFacts json = ReadWithPython(scratch_, "json", Run({root_, "ALL", "JSON"}).output);
    ProgramRun run = Run({root_, "ALL", "CSV"});
    EXPECT_EQ(run.exitCode, 10);
    const ReportFacts csv = ReadWithPython(scratch_, "csv", run.output);
    ASSERT_TRUE(json.read && csv.read);
    EXPECT_EQ(csv.order, json.order);
    EXPECT_EQ(csv.total, json.total);
    EXPECT_EQ(csv.totalCodePoints, json.totalCodePoints);
    ASSERT_EQ(csv.sources.size(), json.sources.size());
    for (const auto& [path, source] : json.sources) {
        SCOPED_TRACE(path);
        const SourceFacts& row = csv.sources.at(path);
        EXPECT_EQ(row.status, source.status);
        EXPECT_EQ(row.code, source.code);
        EXPECT_EQ(row.codePoints, source.codePoints);
        EXPECT_EQ(row.charts, source.charts);
    }
}

TEST_F(Corpus, TotalOnlyKeepsTheFailuresAndTheSameTotal) {
    const ReportFacts all = ReadWithPython(scratch_, "json", Run({root_, "ALL", "JSON"}).output);
    for (const std::string form : {"json", "csv"}) {
        SCOPED_TRACE(form);
        std::string keyword = form == "json" ? "JSON" : "CSV";
        const ReportFacts total =
            ReadWithPython(scratch_, form, Run({root_, "ALL", keyword, "TOTAL"}).output);
        ASSERT_TRUE(total.read);
        EXPECT_EQ(total.total, all.total);
        std::set<std::string> listed;
        for (const auto& [path, source] : total.sources) {
            EXPECT_NE(source.status, "counted") << path;
            listed.insert(path.substr(root_.size() + 1));
        }
        std::set<std::string> notCounted = kFailed;
        notCounted.insert(kSkipped.begin(), kSkipped.end());
        EXPECT_EQ(listed, notCounted);
    }
}

TEST_F(Corpus, TheReportIsTheSameWhateverTheThreads) {
    for (const std::vector<std::string>& form : {std::vector<std::string>{},
                                                std::vector<std::string>{"JSON", "SORT"},
                                                std::vector<std::string>{"CSV"}}) {
        std::vector<std::string> arguments = {root_, "ALL"};
        arguments.insert(arguments.end(), form.begin(), form.end());
        const ProgramRun first = Run(arguments);
        for (const std::string threads : {"1", "2", "4"}) {
            SCOPED_TRACE(threads);
            std::vector<std::string> withThreads = arguments;
            withThreads.push_back("THREADS=" + threads);
            for (int again = 0; again < 3; ++again) {
                const ProgramRun run = Run(withThreads);
                EXPECT_EQ(run.output, first.output);
                EXPECT_EQ(run.exitCode, first.exitCode);
            }
        }
    }
}

TEST_F(Corpus, EachFilesPartOfTheTextReportIsItsRunAlone) {
    const std::string file = root_ + "/utf8-marked.txt";
    const ProgramRun alone = Run({file});
    ASSERT_EQ(alone.exitCode, 0);
    const ProgramRun both = Run({file, root_ + "/plain.txt"});
    EXPECT_EQ(both.exitCode, 0) << both.output;
    const std::string heading = "\"" + file + "\": 28 code points, UTF-8\n";
    EXPECT_EQ(both.output.rfind(heading + alone.output, 0), 0u) << both.output;
    EXPECT_NE(both.output.find("\nTotal: 2 files, 2 counted, 0 failed, 0 skipped; 42 code "
                               "points\n"),
              std::string::npos)
        << both.output;
}

// A file whose ill-formed parts count as U+FFFD is counted, its part of the report is its
// run alone with the line that says so, and the run fails as that run does.
TEST_F(Corpus, AFileWithIllFormedPartsIsCountedAndFailsTheRun) {
    const std::string file = scratch_.Write("overlong.txt", "a\xC0\xAF" "b");
    const ProgramRun alone = Run({file});
    ASSERT_EQ(alone.exitCode, 10);
    const ProgramRun both = Run({file, root_ + "/plain.txt"});
    EXPECT_EQ(both.exitCode, 10);
    EXPECT_EQ(both.output.rfind("\"" + file + "\": 4 code points, UTF-8 by guessing\n" + alone.output, 0), 0u)
        << both.output;
    const ProgramRun json = Run({file, root_ + "/plain.txt", "JSON"});
    EXPECT_EQ(json.exitCode, 10);
    EXPECT_NE(json.output.find("\"replaced\": {\"count\": 2, \"first_at\": 1}"), std::string::npos)
        << json.output;
    EXPECT_NE(json.output.find("\"replaced\": null"), std::string::npos) << json.output;
}

TEST_F(Corpus, WithoutAllOnlyTheFolderItselfIsRead) {
    const ReportFacts json =
        ReadWithPython(scratch_, "json", Run({root_ + "/nested", "JSON", "THREADS=2"}).output);
    ASSERT_TRUE(json.read);
    std::map<std::string, std::string> statuses;
    for (const auto& [path, source] : json.sources)
        statuses[path.substr(root_.size() + 1)] = source.status;
    const std::map<std::string, std::string> expected = {{"nested/deeper", "skipped"},
                                                         {"nested/fifo", "skipped"},
                                                         {"nested/more.txt", "counted"},
                                                         {"nested/self", "skipped"}};
    EXPECT_EQ(statuses, expected);
}

TEST_F(Corpus, ExitCodeIsZeroOnlyWhenEveryFileWasCountedWhole) {
    const struct {
        std::vector<std::string> files;
        int exitCode;
    } cases[] = {
        {{"plain.txt", "utf16le.txt"}, 0},
        {{"plain.txt", "damaged.txt"}, 10},
        {{"plain.txt", "empty.txt"}, 10},
        {{"plain.txt", "dangling"}, 10},
        {{"plain.txt", "locked.txt"}, 10},
        {{"plain.txt", "missing.txt"}, 10},
        {{"nested/more.txt", "nested/self"}, 0},  // a folder named twice: read twice
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments;
        for (const std::string& file : c.files) arguments.push_back(root_ + "/" + file);
        SCOPED_TRACE(c.files.back());
        const ProgramRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    }
}

TEST_F(Corpus, StandardInputIsOneOfTheSourcesOnce) {
    const std::string text = "Привет, мир";
    SeparateStreamsRun run = RunProgramWithStreams(kChartStat, {"-", root_ + "/plain.txt", "CSV"},
                                                   text);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(run.output.find("\r\nfile,-,counted,UTF-8 by guessing,11,8,Cyrillic,1024,1279,9,81.81,"
                              ",\r\n"),
              std::string::npos)
        << run.output;

    run = RunProgramWithStreams(kChartStat, {"-", root_ + "/plain.txt", "*"}, text);
    EXPECT_EQ(run.output, "Standard input can be named once only.\n");
    EXPECT_EQ(run.exitCode, 10);
}

// Sets environment variables for the runs this process starts, and takes them back.
class ScopedEnvironment {
public:
    void Set(const char* name, const std::string& value) {
        if (names_.insert(name).second) {
            const char* before = std::getenv(name);
            saved_.emplace_back(name, before != nullptr ? std::optional<std::string>(before)
                                                         : std::nullopt);
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    std::set<std::string> names_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Standard input read in chunks goes into a spool file, in a corpus as in a run alone:
// none is left behind, and where none can be made the source fails as the run alone does.
TEST_F(Corpus, StandardInputInChunksIsSpooledAsForARunAlone) {
    const std::string text = "Привет, мир";
    const std::string spool = scratch_.path() + "/spool";
    std::filesystem::create_directory(spool);
    ScopedEnvironment environment;
    environment.Set("OVIX_STREAM_CHUNK", "16");

    environment.Set("TMPDIR", spool);
    SeparateStreamsRun run =
        RunProgramWithStreams(kChartStat, {"-", root_ + "/plain.txt", "CSV"}, text);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\r\nfile,-,counted,UTF-8 by guessing,11,8,Cyrillic,1024,1279,9,"
                              "81.81,,\r\n"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(std::filesystem::is_empty(spool)) << "a spool file was left behind";

    environment.Set("TMPDIR", scratch_.path() + "/no-such-folder");
    const SeparateStreamsRun alone = RunProgramWithStreams(kChartStat, {"-"}, text);
    EXPECT_EQ(alone.output, "Can't access file: \"-\"\n");
    ASSERT_NE(alone.exitCode, 0);
    run = RunProgramWithStreams(kChartStat, {"-", root_ + "/plain.txt", "CSV"}, text);
    EXPECT_EQ(run.exitCode, 10) << run.output;
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(run.output.find("\r\nfile,-,failed,,0,,,,,,," + std::to_string(alone.exitCode) +
                              ",Can't access file: "),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\r\nfile," + root_ + "/plain.txt,counted,"), std::string::npos)
        << run.output;
}

// A file beyond what 32-bit sizes hold, made of a little text and a hole (which takes no
// disk): a corpus counts it in chunks, as a run on it alone does, and adds it to the total.
TEST_F(Corpus, AFileTooLargeToHoldWholeIsCountedInChunks) {
    const std::string large = root_ + "/large.txt";
    Put("large.txt", kBom + "Grüße 日本");
    ASSERT_EQ(truncate(large.c_str(), (off_t{1} << 32) + 4096), 0);
    struct stat info {};
    ASSERT_EQ(stat(large.c_str(), &info), 0);
    if (info.st_blocks > 1 << 16) GTEST_SKIP() << "this file system keeps no holes";

    const ProgramRun alone = Run({large});
    ASSERT_EQ(alone.exitCode, 0) << alone.output;
    const ProgramRun run = Run({large, root_ + "/plain.txt", "JSON"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const ReportFacts json = ReadWithPython(scratch_, "json", run.output);
    ASSERT_TRUE(json.read);
    ASSERT_EQ(json.sources.count(large), 1u);
    const SourceFacts& source = json.sources.at(large);
    EXPECT_EQ(source.status, "counted");
    EXPECT_EQ(source.codePoints, 8u);  // the text ends at the first zero byte of the hole
    EXPECT_EQ(source.charts, CountsOfSingleReport(alone.output));
    EXPECT_EQ(json.totalCodePoints, 8u + 14);
}

TEST_F(Corpus, ArgumentsThatDoNotFitTheTemplateAreRefused) {
    const std::string plain = root_ + "/plain.txt";
    const struct {
        std::vector<std::string> arguments;
        std::string output;
    } cases[] = {
        {{plain, "JSON", "CSV"}, "JSON, CSV, BARS: one of them at most: wrong number of arguments\n"},
        {{plain, "BARS", "JSON"}, "JSON, CSV, BARS: one of them at most: wrong number of arguments\n"},
        {{plain, "THREADS=0"}, "THREADS: bad number\n"},
        {{plain, "THREADS", "many"}, "bad number\n"},
        {{plain, "THREADS"}, "keyword needs an argument\n"},
        {{"JSON", "CSV"}, "required argument missing\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const ProgramRun run = Run(c.arguments);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.exitCode, 10);
    }
}

TEST_F(Corpus, ABreakStopsTheCountAndSaysWhichFilesWereNotRead) {
    StartConditions conditions;
    conditions.breakPending = true;
    const ProgramRun run =
        RunProgramUnder(conditions, kChartStat, {root_ + "/plain.txt", root_ + "/latin1.txt", "CSV"});
    if (run.exitCode == kStartConditionsUnavailable) GTEST_SKIP() << "no pending break here";
    EXPECT_EQ(run.exitCode, 10) << run.output;
    EXPECT_NE(run.output.find("plain.txt,failed,,0,,,,,,,304,Not read: ***Break\r\n"),
              std::string::npos)
        << run.output;
}

TEST_F(Corpus, BarsOnAPipeAreASCIIWhateverTheLocale) {
    const ProgramRun run = Run({root_ + "/plain.txt", root_ + "/latin1.txt", "BARS", "TOTAL"},
                               {{"COLUMNS", "50"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}});
    EXPECT_EQ(run.exitCode, 0);
    // Width 50: the names take 18 columns and a blank, count and share 2 and 11; 18 are
    // left for the bars. 4 of 27 is 21 eighths of 18 columns: two '#' and a ':'.
    EXPECT_EQ(run.output, "Total: 31 code points in 2 of 2 files\n"
                          "Basic Latin        " + std::string(18, '#') + " 27 ( 87.09%)\n" +
                          "Latin-1 Supplement ##:" + std::string(15, ' ') + "  4 ( 12.90%)\n");
}

}  // namespace
