// ChartStat: how many of a file's code points fall into each Unicode code chart.
#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"
#include "platform/exec/exec.h"
#include "tools/chartstat/chart_count.h"
#include "tools/chartstat/count_charts.h"
#include "tools/pipeline/load_file.h"
#include "tools/pipeline/make_utf8.h"
#include "tools/pipeline/open_ovix.h"

namespace {

// The AmigaDOS error level: the run failed.
constexpr int32_t kFailed = 10;

int32_t Analyse(struct OvixIFace* ovix, const char* path) {
    TextBuffer buffer;
    if (int32_t error = LoadFile(path, &buffer)) {
        Printf("Can't access file: \"%s\"\n", path);
        // A file too large for 32-bit sizes is, to ChartStat, one it has no memory for.
        return error == ERROR_OBJECT_TOO_LARGE ? ERROR_NO_FREE_STORE : error;
    }
    EncodingId encoding = ovix->DetectEncoding(ovix, buffer.text, buffer.text + buffer.size);
    RemoveByteOrderMark(ovix, &buffer, encoding);

    int32_t result = 0;
    uint32_t length = MakeUTF8(ovix, &buffer, encoding);
    if (length == 0) {
        Printf("Ran out of RAM!\n");
        result = ERROR_NO_FREE_STORE;
    } else if (auto* table = static_cast<ChartCount*>(
                   AllocVec(sizeof(ChartCount) * kChartCount, MEMF_CLEAR))) {
        const char* text = reinterpret_cast<const char*>(buffer.text);
        if (!CountCharts(ovix, table, text, length)) result = kFailed;
        FreeVec(table);
    } else {
        Printf("Can't create character code chart...\n");
        result = ERROR_NO_FREE_STORE;
    }
    ReleaseText(&buffer);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    SetProgramArguments(argc, argv);
    if (argc < 2) {
        Printf("Usage: %s FILE/A\n", argv[0]);
        SetIoErr(kFailed);
        return IoErr();
    }

    OvixHandle handle;
    if (!OpenOvix(4, &handle)) return ERROR_INVALID_RESIDENT_LIBRARY;
    int32_t result = Analyse(handle.ovix, argv[1]);
    CloseOvix(&handle);
    SetIoErr(result);
    return IoErr();
}
