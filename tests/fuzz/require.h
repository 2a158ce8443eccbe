// For the fuzz targets: a broken property ends the run as a crash, which
// libFuzzer keeps as a finding.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void Require(bool condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "broken: %s\n", what);
    abort();
  }
}
