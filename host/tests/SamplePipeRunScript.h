// The cadhost script lines that fill the pipe module's start-data dialog with the sample steel
// set at 16 bar, DN 80. The host tests and the benchmarks draw their runs from the same start data,
// so it stands here once.
#pragma once

inline const char* const kSampleStartData =
    "@dialog 27257 select 3002 \"Rohrwerk Beispielstadt\"\n"
    "@dialog 27257 select 3001 \"16.0 bar\"\n"
    "@dialog 27257 select 3020 \"Rohr EN\"\n"
    "@dialog 27257 select 3004 \"Bogen 90\"\n"
    "@dialog 27257 select 3021 \"DN 80\"\n"
    "@dialog 27259 click IDOK\n";
