#include <cstdio>

int main() {
  std::puts("Loading words from dictionary...");
  return 0;
}
