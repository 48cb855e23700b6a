// Velmora: the program's entry point. The main window is being built; until then the
// program says so and ends.
#include <cstdio>

int main() {
    std::puts("Velmora: the main window is still being built.");
    return 0;
}
