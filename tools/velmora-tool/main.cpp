#include <cstdio>

int main() {
    std::fputs("usage: velmora-tool COMMAND ...\n", stderr);
    return 2;
}
