// Opening and closing the dictionary: the chain of section headers, their
// write-back, and the exit hook that writes back at process end.
#pragma once

#include <string>

#include "dict/engine.h"

namespace lexidor {

// Opens an existing dictionary (never creates one) and reads its chain of
// headers into SectionList, the section last in the file at the head.
// Returns false when the file cannot be opened, or holds no complete header.
bool OpenDictionary(Engine& engine, const std::string& path, OpenMode mode = OpenMode::ReadWrite);

// Where the bytes that the sections hold end: the end of the last node
// array, or of its header when its Capacity is below 1, and never past the
// end of the file. No read of the engine reaches at or beyond it, so a
// copy of the file up to there serves every read, however large the file
// is (a sparse or zero-filled tail adds nothing).
int64_t ChainEnd(const Engine& engine);

// Writes every header back when DictionaryModified is set, then closes.
void FlushAndClose(Engine& engine);

// Closes the file and frees the sections without writing anything.
void CloseDictionary(Engine& engine);

// The offset where a section's header is written back. It is HeaderPos, as
// stored; a header whose HeaderPos disagrees with where the chain found it
// is damaged, and is written back where it was found, never elsewhere.
int64_t HeaderWritePos(Engine& engine, const Section& section);

// Writes one section's header at HeaderWritePos.
void WriteHeader(Engine& engine, const Section& section);

// Forgets the sticky I/O error and the damage mark.
void ClearEngineErrors(Engine& engine);

}  // namespace lexidor
