/*
 * Hands the process arguments to welldriver::Main and returns its exit code.
 */
#include "app/app.h"

int main(int argc, char** argv) { return welldriver::Main(argc, argv); }
