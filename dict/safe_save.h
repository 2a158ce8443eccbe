// Save: making a sequence of words the dictionary's user words, safely.
//
// The reset and the insertions run exactly as they would on the dictionary
// itself, but on a working copy of its bytes in memory; only the finished
// image reaches the disk, in place of the dictionary, whole or not at all.
// A crash, a kill, a closed terminal or a full disk therefore leaves the
// dictionary either as it was or as saved, and a failure is reported
// instead of being passed off as success.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "dict/engine.h"

namespace lexidor {

// Told, before each word goes in, how many words are still to save, the
// current one included: the total first, 1 last.
using SaveCountdown = std::function<void(size_t remaining)>;

// Asked when the file at the dictionary's path is no longer the one that
// was opened (another program saved it, or changed it in place): true to
// overwrite it all the same.
using OverwriteQuestion = std::function<bool()>;

// Cuts the user sections behind the last main section off a copy of the
// open dictionary, inserts every word of `words` from first to last (with
// SubtreeRenumber; the Word List passes its entries in their ascending
// order, equal entries kept), writes the headers back and puts the result in place
// of the dictionary through the engine's file system. The engine itself is
// left open and unchanged, unless `after` says otherwise. A damaged
// dictionary, and one that the engine failed to read since it was opened
// (the Word List may then lack words), is refused. A termination signal
// that arrives meanwhile abandons the Save, then ends the run. `countdown`
// may be empty.
//
// Whether the dictionary was changed on disk is looked at before the Save
// begins and again right before its file is replaced; each time it was,
// `overwrite` is asked (no question refuses), and a yes makes the file on
// disk then the one to replace. A refusal is Changed, with *err
// "the dictionary changed while it was saved".
//
// The result says what the file holds (platform/file.h); *err says what
// failed, or for Unsynced what could not be synced.
// What a Save did with the words it was given: each is stored as a user
// word or left out for one of the reasons that insertion has.
struct SaveReport {
  size_t Stored = 0;
  size_t OneLetter = 0;    // a word of one letter always counts as present
  size_t Possessives = 0;  // ends in 'S and its stem is present
  size_t Present = 0;      // found already: a main word, or an equal entry before it
  size_t NoRoom = 0;       // no user section could take it
};

// What becomes of the engine: a run that goes on with the dictionary
// keeps it open as it was; one that closes it after the Save (a command of
// lexidor-dict) has it closed, and its image becomes the working copy
// instead of being copied.
enum class EngineAfterSave { KeptOpen, Closed };

// `report`, when given, is filled in when the Save is in place.
ReplaceResult SafeSave(Engine& engine, std::span<const std::string_view> words,
                       const SaveCountdown& countdown, const OverwriteQuestion& overwrite,
                       std::string* err, SaveReport* report = nullptr,
                       EngineAfterSave after = EngineAfterSave::KeptOpen);

// What a Save that ended with `result` (other than Replaced) left, for a
// message: "not saved, the file is as it was: ERR", "saved, but ERR", and
// so on.
std::string SaveOutcomeText(ReplaceResult result, const std::string& err);

// Whether the file at the dictionary's path is no longer the one that was
// opened: another file in its place, or other bytes (size or modification
// time). False where that cannot be told.
bool DictionaryChangedOnDisk(Engine& engine);

}  // namespace lexidor
