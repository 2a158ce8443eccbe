#include "platform/faulty_file.h"

#include <string.h>

namespace lexidor {

struct FaultyFileSystem::State {
  FaultPlan plan;
  IoCounts counts;
  bool record_writes = false;
  std::vector<int64_t> write_offsets;

  // Counts one operation of `kind` and says whether the plan fails it; a
  // failure comes with the message the disk's error would give.
  bool Fails(unsigned kind, const char* what, std::string* err) {
    if (!(plan.targets & kind)) return false;
    int64_t ordinal = ++counts.targeted;
    bool fail = plan.first > 0 &&
                (ordinal == plan.first || (plan.from_then_on && ordinal > plan.first));
    if (!fail) return false;
    ++counts.failed;
    *err = std::string(what) + ": " + strerror(plan.error);
    return true;
  }
};

namespace {

class FaultyFile : public File {
 public:
  FaultyFile(std::unique_ptr<File> inner,
             std::shared_ptr<FaultyFileSystem::State> state)
      : inner_(std::move(inner)), state_(std::move(state)) {}

  bool ReadAt(int64_t offset, uint8_t* data, size_t count, size_t* got,
              std::string* err) override {
    ++state_->counts.reads;
    if (state_->Fails(kFaultReads, "read", err)) {
      *got = 0;
      return false;
    }
    return inner_->ReadAt(offset, data, count, got, err);
  }

  bool WriteAt(int64_t offset, const uint8_t* data, size_t count,
               std::string* err) override {
    ++state_->counts.writes;
    if (state_->Fails(kFaultWrites, "write", err)) return false;
    if (state_->record_writes) state_->write_offsets.push_back(offset);
    return inner_->WriteAt(offset, data, count, err);
  }

  bool Size(int64_t* size, std::string* err) override {
    ++state_->counts.others;
    return inner_->Size(size, err);
  }

  bool Truncate(int64_t size, std::string* err) override {
    ++state_->counts.truncates;
    if (state_->Fails(kFaultTruncates, "truncate", err)) return false;
    return inner_->Truncate(size, err);
  }

  bool Sync(std::string* err) override {
    ++state_->counts.syncs;
    if (state_->Fails(kFaultSyncs, "fsync", err)) return false;
    return inner_->Sync(err);
  }

  bool Close(std::string* err) override {
    ++state_->counts.others;
    return inner_->Close(err);
  }

 private:
  std::unique_ptr<File> inner_;
  std::shared_ptr<FaultyFileSystem::State> state_;
};

}  // namespace

FaultyFileSystem::FaultyFileSystem(FileSystem& inner, FaultPlan plan)
    : inner_(inner), state_(std::make_shared<State>()) {
  state_->plan = plan;
}

std::unique_ptr<File> FaultyFileSystem::Open(const std::string& path,
                                             OpenMode mode, std::string* err) {
  ++state_->counts.opens;
  std::unique_ptr<File> file = inner_.Open(path, mode, err);
  if (!file) return nullptr;
  return std::make_unique<FaultyFile>(std::move(file), state_);
}

void FaultyFileSystem::SetPlan(FaultPlan plan) { state_->plan = plan; }

const IoCounts& FaultyFileSystem::counts() const { return state_->counts; }

void FaultyFileSystem::ResetCounts() {
  state_->counts = IoCounts{};
  state_->write_offsets.clear();
}

void FaultyFileSystem::RecordWriteOffsets() { state_->record_writes = true; }

const std::vector<int64_t>& FaultyFileSystem::WriteOffsets() const {
  return state_->write_offsets;
}

}  // namespace lexidor
