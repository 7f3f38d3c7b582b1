// A source's bytes taken along the programs' route: held whole or read in chunks, judged,
// decoded, the text that comes out gathered.
#ifndef FUZZ_FUZZ_ROUTE_H
#define FUZZ_FUZZ_ROUTE_H

#include <string>

#include "fuzz/fuzz_support.h"
#include "tests/pipeline/bytes_as_source.h"
#include "tools/pipeline/decode/judge_source.h"
#include "tools/pipeline/program/open_ovix.h"
#include "tools/pipeline/pump.h"

struct RouteRun {
    SourceVerdict verdict;
    StageAnswer answer;
    std::string text;
};

// The bytes held whole (chunk 0) or read in chunks of that size, judged and decoded with
// `settings`, whose encodings are the verdict's; `singleBytes` reads the text as single
// bytes whatever the verdict, as a user's override does.
inline RouteRun DecodeBytes(const OvixHandle& library, const std::string& bytes, uint32_t chunk,
                            DecodeSettings settings, bool singleBytes = false) {
    RouteRun run;
    Source source;
    FUZZ_CHECK(BytesAsSource(bytes, chunk, &source));
    FUZZ_CHECK(Goes(JudgeSource(library.ovix, &source, false, &run.verdict)));
    settings.detected = run.verdict.encoding;
    settings.type = singleBytes ? ENC_LATIN1_GUESSED : run.verdict.encoding;
    DecodeStage stage;
    StartDecoding(&stage, library.ovix, library.wellFormed, settings);
    SourcePieces pieces = PiecesOfJudged(library.ovix, &source, run.verdict);
    run.answer = Pump(&pieces, &stage, [&run](const DecodedPiece& piece) {
        run.text.append(reinterpret_cast<const char*>(piece.text), piece.length);
        return Answer(Status::kGoing, piece.length);
    });
    StopDecoding(&stage);
    CloseSource(&source);
    return run;
}

#endif
