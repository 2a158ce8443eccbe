#include "app/safe_save.h"

#include <vector>

#include "dict/dictionary.h"
#include "dict/node_store.h"
#include "dict/user_words.h"
#include "dict/word_batch.h"
#include "platform/file.h"
#include "platform/signals.h"

namespace lexidor {

namespace {

constexpr char kDamaged[] =
    "the dictionary is damaged (lexidor-dict check names the fault); it was left as it is";

bool ReadImage(Engine& engine, std::vector<uint8_t>* image, std::string* err) {
  int64_t size = 0;
  if (!engine.DictionaryFile->Size(&size, err)) return false;
  image->resize(static_cast<size_t>(size));
  size_t got = 0;
  if (!engine.DictionaryFile->ReadAt(0, image->data(), image->size(), &got, err))
    return false;
  if (got != image->size()) {
    *err = "the dictionary could not be read whole";
    return false;
  }
  return true;
}

// The Save on a working copy: `image` becomes what the dictionary would
// hold after it.
// Why insertion left `word` out.
void CountLeftOut(Engine& work, WordBatch& batch, const std::string& word,
                  SaveReport& report) {
  if (word.size() < 2) {
    ++report.OneLetter;
  } else if (word.ends_with("'S") &&
             LookupInBatch(work, batch, word.substr(0, word.size() - 2))) {
    ++report.Possessives;
  } else if (LookupInBatch(work, batch, word)) {
    ++report.Present;
  } else {
    ++report.NoRoom;
  }
}

bool SaveIntoImage(const std::string& path, const WordList& words,
                   const SaveCountdown& countdown, std::vector<uint8_t>* image,
                   std::string* err, SaveReport& report) {
  MemoryFileSystem copy;
  copy.Put(path, std::move(*image));
  Engine work;
  work.Files = &copy;
  InitEngine(work);
  ReleaseNodeCache(work);
  if (!OpenDictionary(work, path)) {
    *err = "the dictionary could not be opened";
    return false;
  }
  RemoveUserWords(work);
  if (!work.FileIsOpen) {
    *err = "the dictionary could not be reopened after its user words were removed";
    return false;
  }
  size_t remaining = CountEntries(words);
  WordBatch batch;
  StartWordBatch(work, batch);
  for (const WordEntry* entry = words.First; entry != nullptr; entry = entry->Next) {
    if (TerminationPending()) {
      *err = "the Save was interrupted";
      return false;
    }
    if (countdown) countdown(remaining);
    --remaining;
    if (InsertInBatch(work, batch, entry->Text)) {
      ++report.Stored;
    } else {
      CountLeftOut(work, batch, entry->Text, report);
    }
  }
  EndWordBatch(work, batch);
  FlushAndClose(work);
  if (work.IoFailed) {
    *err = work.IoError;
    return false;
  }
  // The engine writes nothing to a damaged file, so such a Save would
  // silently drop the Word List.
  if (work.FileDamaged) {
    *err = kDamaged;
    return false;
  }
  *image = *copy.Get(path);
  return true;
}

}  // namespace

bool DictionaryChangedOnDisk(Engine& engine) {
  if (!engine.IdentityKnown) return false;
  FileIdentity now;
  std::string err;
  return !engine.Files->Identify(engine.OpenPath, &now, &err) || !(now == engine.OpenIdentity);
}

bool SafeSave(Engine& engine, const WordList& words, const SaveCountdown& countdown,
              std::string* err, SaveReport* report) {
  if (!engine.FileIsOpen || !engine.DictionaryFile) {
    *err = "no dictionary is open";
    return false;
  }
  if (engine.FileDamaged) {
    *err = kDamaged;
    return false;
  }
  // A read that failed since the dictionary was opened may have kept user
  // words out of the Word List; saving it would drop them.
  if (engine.IoFailed) {
    *err = engine.IoError +
           "; the dictionary could not be read whole, so the Word List may lack words: "
           "it was left as it is";
    return false;
  }
  std::vector<uint8_t> image;
  if (!ReadImage(engine, &image, err)) return false;

  DeferTermination(true);
  SaveReport counted;
  bool saved = SaveIntoImage(engine.OpenPath, words, countdown, &image, err, counted);
  if (saved && TerminationPending()) {
    *err = "the Save was interrupted";
    saved = false;
  }
  if (saved) saved = engine.Files->Replace(engine.OpenPath, image, err);
  if (saved && report) *report = counted;
  DeferTermination(false);
  EndByPendingSignal();
  return saved;
}

}  // namespace lexidor
