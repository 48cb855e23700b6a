#include <cstdio>

int main() {
    std::fputs("usage: velmora-sim COMMAND ...\n", stderr);
    return 2;
}
