// Word lookup across every section of the open dictionary.
#pragma once

#include <string_view>
#include <vector>

#include "dict/engine.h"

namespace lexidor {

// True when the word counts as present: a word of fewer than two
// characters, a word stored in any section, or a word ending in "'S" whose
// stem counts as present.
bool LookupWord(Engine& engine, std::string_view word);

// Whether a word is stored in user sections that are not in SectionList
// yet (those of a Save being laid out, dict/word_batch.h): Holds(Words,
// word). A pointer and a context, as a Save asks it for every word.
struct HeldElsewhere {
  const void* Words = nullptr;
  bool (*Holds)(const void* words, std::string_view word) = nullptr;
};

// What the sections answer for a word: whether one stores it, without the
// "'S" rule; Unknown where that was not found out.
enum class SectionsAnswer : uint8_t { Unknown, Stored, Absent };

// LookupWord of a word already in the form EngineWord gives it (at most 30
// characters, none of them a to z), where `held`, when it has a Holds,
// answers for words held elsewhere. It is asked before the sections, as
// the newest sections head the list; it gets words of two letters or more.
// `known`, where it is not Unknown, is what the sections answer for the
// word itself, so that they are searched only for its stems.
bool LookupEngineWord(Engine& engine, std::string_view word, const HeldElsewhere& held = {},
                      SectionsAnswer known = SectionsAnswer::Unknown);

// Lookups that several threads make at once, while nothing writes to the
// engine: each walk of the sections only reads it. ReadyForSharedLookup
// makes every section's filter and brings the index up to date, so that
// there is nothing left for a walk to write; it is false where a section
// can have no usable filter, the cache is on, or the engine is damaged or
// failed a read: such engines are looked up by LookupWord alone.
bool ReadyForSharedLookup(Engine& engine);

// A thread's own part of its shared walks: the path it took last in each
// section.
using SharedPaths = std::vector<LookupPath>;

// Whether a section stores `word` (two letters or more, in the form
// EngineWord gives it), on an engine made ready for it: Unknown where the
// walk would read a node outside the image or its section, which only a
// lookup that notes the damage may do.
SectionsAnswer LookInSections(const Engine& engine, std::string_view word, SharedPaths& paths);

}  // namespace lexidor
