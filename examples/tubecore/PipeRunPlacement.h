// The placing commands of the example session: pipe parts created from a parts set of the
// drawing through Tubecore's exported functions, in the order the pipe UI module uses.
#pragma once

// PIPESPLACE: a few straight pipes and a hose.
void placeSamplePipes();

// PIPERUN: a DN 80 run with a tee, a bend, a flange pair and a dished end, and a DN 50 branch
// reduced to DN 32.
void placeSampleRun();
