// The placing commands of the example session: pipe parts created from a parts set of the
// drawing through Tubecore's exported functions, in the order the pipe UI module uses.
#pragma once

// PIPESPLACE: a few straight pipes and a hose.
void placeSamplePipes();
