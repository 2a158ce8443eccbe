#include "dict/safe_save.h"

#include <algorithm>
#include <vector>

#include "dict/checker.h"
#include "dict/node_store.h"
#include "dict/open_close.h"
#include "dict/user_word_merge.h"
#include "dict/user_words.h"
#include "dict/word_batch.h"
#include "platform/file.h"
#include "platform/signals.h"
#include "platform/writer_lock.h"

namespace lexidor {

namespace {

constexpr char kDamaged[] =
    "the dictionary is damaged (lexidor-dict check names the fault); it was left as it is";

// Why insertion left `word` out.
void CountLeftOut(Engine& work, WordBatch& batch, std::string_view word, SaveReport& report) {
  if (word.size() < 2) {
    ++report.OneLetter;
  } else if (word.ends_with("'S") && LookupInBatch(work, batch, word.substr(0, word.size() - 2))) {
    ++report.Possessives;
  } else if (LookupInBatch(work, batch, word)) {
    ++report.Present;
  } else {
    ++report.NoRoom;
  }
}

// The bytes a Save starts from: the open dictionary's up to where the
// reset cuts them, as the user sections behind would be dropped at once,
// with room for as many bytes as it has, which a Save of the same words
// fills again. Taken from the engine where it is closed after the Save.
std::vector<uint8_t> SaveStart(Engine& engine, EngineAfterSave after) {
  int64_t cut = UserWordsCut(engine);
  size_t keep =
      cut < 0 ? engine.Image.size() : std::min(engine.Image.size(), static_cast<size_t>(cut));
  std::vector<uint8_t> bytes;
  if (after == EngineAfterSave::Closed) {
    bytes = std::move(engine.Image);
    bytes.resize(keep);
  } else {
    bytes.reserve(engine.Image.size());
    bytes.assign(engine.Image.begin(), engine.Image.begin() + static_cast<ptrdiff_t>(keep));
  }
  return bytes;
}

// The Save on a working copy: `image` becomes what the dictionary, whose
// bytes `start` (SaveStart) holds, would hold after it.
bool SaveIntoImage(std::vector<uint8_t> start, std::span<const std::string_view> words,
                   const SaveCountdown& countdown, std::vector<uint8_t>* image, std::string* err,
                   SaveReport& report) {
  Engine work;
  InitEngine(work);
  if (!OpenDictionaryImage(work, std::move(start))) {
    *err = "the dictionary could not be opened";
    return false;
  }
  RemoveUserWords(work);
  if (!work.FileIsOpen) {
    *err = "the dictionary could not be reopened after its user words were removed";
    return false;
  }
  size_t remaining = words.size();
  // The words stay where they are while the batch runs, which keeps their
  // places; room for the byte it keeps of each, at once, spares it the
  // copies of a growing list.
  WordBatch batch;
  StartWordBatch(work, batch, words);
  batch.OnPaths.reserve(words.size());
  for (size_t place = 0; place < words.size(); ++place) {
    if (TerminationPending()) {
      *err = "the Save was interrupted";
      return false;
    }
    if (countdown) countdown(remaining);
    --remaining;
    if (InsertInBatch(work, batch, place)) {
      ++report.Stored;
    } else {
      CountLeftOut(work, batch, words[place], report);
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
  *image = std::move(work.Image);
  return true;
}

}  // namespace

std::string SaveOutcomeText(ReplaceResult result, const std::string& err) {
  switch (result) {
    case ReplaceResult::Replaced: return "saved";
    case ReplaceResult::Unsynced: return "saved, but " + err;
    case ReplaceResult::Changed: return "not saved: " + err;
    case ReplaceResult::Unchanged: return "not saved, the file is as it was: " + err;
    case ReplaceResult::Damaged:
      return "not saved, and the file could not be put back as it was: it is damaged: " + err;
  }
  return err;
}

bool DictionaryChangedOnDisk(Engine& engine) {
  if (!engine.IdentityKnown) return false;
  FileIdentity now;
  std::string err;
  return !engine.Files->Identify(engine.OpenTarget.Path, &now, &err) ||
         !(now == engine.OpenTarget.Identity);
}

namespace {

constexpr char kChanged[] = "the dictionary changed while it was saved";

// The words a Save puts in place: those it was given, or after a merge
// the merged ones, which it then holds itself.
struct SaveWords {
  std::span<const std::string_view> Given;
  bool Merged = false;
  std::vector<std::string> MergedWords{};
  std::vector<std::string_view> MergedViews{};
  bool Rebuild = true;  // the image is yet to be built from them
};

std::span<const std::string_view> WordsToSave(const SaveWords& words) {
  return words.Merged ? std::span<const std::string_view>(words.MergedViews) : words.Given;
}

// The user words a Save of `words` would leave, as a merge sees its side.
DictionaryWords OursOf(const SaveWords& words, std::vector<uint8_t> main_sections) {
  DictionaryWords ours{std::move(main_sections), {}};
  for (std::string_view word : WordsToSave(words)) ours.UserWords.emplace_back(word);
  std::sort(ours.UserWords.begin(), ours.UserWords.end());
  ours.UserWords.erase(std::unique(ours.UserWords.begin(), ours.UserWords.end()),
                       ours.UserWords.end());
  return ours;
}

// Reads the file at the dictionary's path now into `theirs`; false when
// it cannot be merged with: not read whole, damaged, or of other main
// sections than `base`.
bool ReadTheirs(Engine& engine, const DictionaryWords& base, Engine& theirs,
                DictionaryWords* words) {
  theirs.Files = engine.Files;
  if (!OpenDictionary(theirs, engine.OpenTarget.Path, OpenMode::ReadOnly) || theirs.IoFailed ||
      !theirs.IdentityKnown || !CheckBeforeWriting(theirs).empty())
    return false;
  *words = ReadEngineWords(theirs);
  return SameMainSections(base, *words);
}

// Makes the merge of `theirs` the words to save, and the file it was read
// from the dictionary open, so that a later merge starts from it.
void TakeMerge(Engine& engine, Engine& theirs, const DictionaryWords& base,
               const DictionaryWords& their_words, SaveWords& words) {
  std::string why;
  MergeUserWords(base, OursOf(words, base.MainSections), their_words, &words.MergedWords, &why);
  words.MergedViews.assign(words.MergedWords.begin(), words.MergedWords.end());
  words.Merged = true;
  words.Rebuild = true;
  FileIdentity identity = theirs.OpenTarget.Identity;
  OpenDictionaryImage(engine, std::move(theirs.Image));
  engine.OpenTarget.Identity = identity;
}

// The dictionary changed on disk: asks what to do, and on a merge or an
// overwrite makes the file there now the one to replace. False, with
// *result saying why, otherwise: Changed when the file is to be kept,
// Unchanged when nothing but a regular file may be overwritten.
bool SettleChange(Engine& engine, const ChangedFileQuestion& changed, SaveWords& words,
                  ReplaceResult* result, std::string* err) {
  *result = ReplaceResult::Changed;
  *err = kChanged;
  if (!changed) return false;
  DictionaryWords base = ReadEngineWords(engine);
  Engine theirs;
  InitEngine(theirs);
  DictionaryWords their_words;
  bool mergeable = ReadTheirs(engine, base, theirs, &their_words);
  WordChanges there = mergeable ? UserWordChanges(base, their_words) : WordChanges{};
  switch (changed(mergeable ? &there : nullptr)) {
    case ChangedFileAnswer::Merge:
      if (!mergeable) return false;
      TakeMerge(engine, theirs, base, their_words, words);
      return true;
    case ChangedFileAnswer::Overwrite:
      *result = ReplaceResult::Unchanged;
      return engine.Files->Identify(engine.OpenTarget.Path, &engine.OpenTarget.Identity, err);
    case ChangedFileAnswer::Keep: return false;
  }
  return false;
}

ReplaceResult SaveAndReplace(Engine& engine, std::span<const std::string_view> given,
                             const SaveCountdown& countdown, const ChangedFileQuestion& changed,
                             std::string* err, SaveReport* report, EngineAfterSave after) {
  if (!engine.FileIsOpen) {
    *err = "no dictionary is open";
    return ReplaceResult::Unchanged;
  }
  if (engine.FileDamaged) {
    *err = CheckBeforeWriting(engine);  // names the check's fault where it found one
    return ReplaceResult::Unchanged;
  }
  // A read that failed since the dictionary was opened may have kept user
  // words out of the Word List; saving it would drop them.
  if (engine.IoFailed) {
    *err = engine.IoError +
           "; the dictionary could not be read whole, so the Word List may lack words: "
           "it was left as it is";
    return ReplaceResult::Unchanged;
  }
  // Words in nodes that the walks cannot reach would be lost for good.
  if (std::string why = CheckBeforeWriting(engine); !why.empty()) {
    *err = why;
    return ReplaceResult::Unchanged;
  }
  if (!engine.IdentityKnown) {
    *err = "the dictionary's file could not be told apart from others, so it is not replaced";
    return ReplaceResult::Unchanged;
  }
  // Two writers that both start from the file as it is now would each
  // throw the other's words away: one at a time, from the look at the file
  // to its replacement.
  WriterLock lock;
  if (!engine.Files->LockWriters(engine.OpenTarget.Path, lock, err))
    return ReplaceResult::Unchanged;
  // Another run or program saved the dictionary meanwhile: replacing it
  // would silently throw its words away.
  SaveWords words{given};
  ReplaceResult result = ReplaceResult::Unchanged;
  if (DictionaryChangedOnDisk(engine) && !SettleChange(engine, changed, words, &result, err))
    return result;
  DeferTermination(true);
  SaveReport counted;
  std::vector<uint8_t> image;
  // The file is looked at once more right before it is replaced: a change
  // made while the image was built must not be lost either. A merge builds
  // the image again, from the merged words; an overwrite puts the same one
  // in place.
  for (;;) {
    if (words.Rebuild) {
      words.Rebuild = false;
      counted = {};
      result = ReplaceResult::Unchanged;
      if (!SaveIntoImage(SaveStart(engine, after), WordsToSave(words), countdown, &image, err,
                         counted))
        break;
      if (TerminationPending()) {
        *err = "the Save was interrupted";
        break;
      }
    }
    result = engine.Files->Replace(engine.OpenTarget, image, err);
    if (result != ReplaceResult::Changed || !SettleChange(engine, changed, words, &result, err))
      break;
  }
  if (report) {
    if (Saved(result)) *report = counted;
    report->Merged = words.Merged;
    report->MergedWords = words.MergedWords;
  }
  DeferTermination(false);
  ReleaseWriterLock(lock);  // before a pending signal ends the run
  EndByPendingSignal();
  return result;
}

}  // namespace

ReplaceResult SafeSave(Engine& engine, std::span<const std::string_view> words,
                       const SaveCountdown& countdown, const ChangedFileQuestion& changed,
                       std::string* err, SaveReport* report, EngineAfterSave after) {
  ReplaceResult result = SaveAndReplace(engine, words, countdown, changed, err, report, after);
  if (after == EngineAfterSave::Closed) CloseDictionary(engine);
  return result;
}

}  // namespace lexidor
