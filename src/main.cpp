// lodscan: QTL mapping by maximum likelihood with a permutation test.
#include "run/run_sequence.h"

int main(int argc, char** argv) { return lodscan::RunProgram(argc, argv); }
