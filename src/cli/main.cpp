#include <cstdio>

int main() {
    std::fprintf(stderr, "usage: vexilo-cli COMMAND ...\n");
    return 2;
}
