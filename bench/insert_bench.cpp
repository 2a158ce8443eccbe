// Save & Quit's engine work: after RemoveUserWords, insert N distinct words
// in ascending order with the cheap renumbering, then write the headers
// back and close. The same run on the real disk and on a file in memory,
// side by side, shows what the one-node-at-a-time file access costs.
//
//   insert_bench [--benchmark_filter=...]
//
// Self-contained: the main stock and the user words are random words made
// here, the same ones every run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dict/builder.h"
#include "dict/dictionary.h"
#include "dict/insert.h"
#include "dict/node_store.h"
#include "dict/user_words.h"
#include "testing/faulty_file.h"

namespace lexidor {
namespace {

constexpr int kMainWords = 50000;

std::string RandomWord(std::mt19937& random) {
  std::string word(2 + random() % 11, ' ');
  for (char& c : word) c = static_cast<char>('A' + random() % 26);
  return word;
}

struct Fixture {
  std::vector<uint8_t> image;      // main sections only
  std::vector<std::string> words;  // 10,000 user words, none in the main stock
  std::string path;                // the image on disk

  Fixture() {
    std::mt19937 random(20261220);
    std::set<std::string> main_words;
    while (main_words.size() < kMainWords) main_words.insert(RandomWord(random));
    std::vector<std::string> list(main_words.begin(), main_words.end());
    BuildReport report;
    std::string err;
    if (!BuildDictionaryImage(list, BuildOptions{}, &image, &report, &err)) {
      std::fprintf(stderr, "insert_bench: %s\n", err.c_str());
      std::abort();
    }
    std::set<std::string> user;
    while (user.size() < 10000) {
      std::string word = RandomWord(random);
      if (!main_words.count(word)) user.insert(word);
    }
    words.assign(user.begin(), user.end());

    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp ? tmp : "/tmp") + "/insert_bench." + std::to_string(getpid());
  }
  ~Fixture() { std::remove(path.c_str()); }

  void PutOnDisk() const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(image.data(), 1, image.size(), f) != image.size() ||
        std::fclose(f) != 0) {
      std::perror(path.c_str());
      std::abort();
    }
  }
};

const Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

// One Save: open, reset, insert the first `count` words, flush and close.
void Save(FileSystem& files, const std::string& path, int count) {
  const Fixture& fixture = TheFixture();
  Engine engine;
  engine.Files = &files;
  InitEngine(engine);
  ReleaseNodeCache(engine);  // as the application runs
  if (!OpenDictionary(engine, path)) std::abort();
  RemoveUserWords(engine);
  for (int i = 0; i < count; ++i) InsertUserWord(engine, fixture.words[i], true);
  FlushAndClose(engine);
  if (engine.IoFailed) {
    std::fprintf(stderr, "insert_bench: %s\n", engine.IoError.c_str());
    std::abort();
  }
}

// File operations per word, counted once outside the timing.
double OperationsPerWord(int count) {
  MemoryFileSystem memory;
  memory.Put("D", TheFixture().image);
  FaultyFileSystem counting(memory);
  Save(counting, "D", count);
  return static_cast<double>(counting.counts().total()) / count;
}

void BM_SaveOnDisk(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    fixture.PutOnDisk();
    state.ResumeTiming();
    Save(RealFileSystem(), fixture.path, count);
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["ops_per_word"] = OperationsPerWord(count);
}

void BM_SaveInMemory(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    MemoryFileSystem memory;
    memory.Put("D", fixture.image);
    state.ResumeTiming();
    Save(memory, "D", count);
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["ops_per_word"] = OperationsPerWord(count);
}

BENCHMARK(BM_SaveOnDisk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveInMemory)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lexidor
