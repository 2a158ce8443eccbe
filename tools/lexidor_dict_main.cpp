#include <cstdio>

int main() {
  std::fputs("usage: lexidor-dict COMMAND ...\n", stderr);
  return 2;
}
