// SPDX-License-Identifier: MIT
// Prints the path the compiler records for this source and for a file generated in the
// build folder, as the debug info records them too.
#include <cstdio>

extern const char* const kGeneratedFile;

int main() {
    std::printf("%s\n%s\n", __FILE__, kGeneratedFile);
    return 0;
}
