// The cadhost script lines that draw the benchmarks' building-scale run: the start data of the
// sample steel set at 16 bar, DN 80, then a straight run of N pipes of 3 m drawn with
// "startPiping", each pipe joined to the last with ROHR. Kept in one place so the session and
// the reopen benchmarks draw exactly the same run.
#pragma once

#include <string>

namespace bench {

inline std::string pipeRunScript(int pipes)
{
    std::string text =
        "NEW\n"
        "ARXLOAD Tubeplan\n"
        "@dialog 27257 select 3002 \"Rohrwerk Beispielstadt\"\n"
        "@dialog 27257 select 3001 \"16.0 bar\"\n"
        "@dialog 27257 select 3020 \"Rohr EN\"\n"
        "@dialog 27257 select 3004 \"Bogen 90\"\n"
        "@dialog 27257 select 3021 \"DN 80\"\n"
        "@dialog 27259 click IDOK\n"
        "startPiping\n0,0,0\nAchse\n";
    for (int i = 1; i <= pipes; ++i) {
        text += std::to_string(3000 * i) + ",0,0\n";
        text += i < pipes ? "ROHR\n" : "Ende\n";
    }
    return text;
}

}  // namespace bench
