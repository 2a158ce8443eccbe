#include "dict/dictionary.h"

#include <algorithm>
#include <cstdint>

#include "dict/interim_tail.h"
#include "dict/node_store.h"
#include "platform/exit_chain.h"

namespace lexidor {

namespace {

// Whether a section's header can describe what the engine relies on: node
// 1 holds the root run (a user section always uses it; with a UsedCount
// below 1 new nodes would land on the section's own header), every node
// index fits the 17 bits of a child index, the used nodes (UsedCount counted as the highest index
// in use, or as the next free one, as some builders of main sections do) lie inside the node array
// and inside the file, and the header lies where HeaderPos says. A file with a section that fails
// this is damaged: reading goes on as far as it can, but nothing is written to it, since a new
// section would be placed after a node array of any size the header claims.
bool HeaderIsPlausible(const Section& section, int64_t file_size) {
  const SectionHeader& header = section.Header;
  if (header.Capacity < 1 || header.Capacity > kMaxChildIndex) return false;
  int32_t least_used = header.MainFlag == 0 ? 1 : 0;
  if (header.UsedCount < least_used || header.UsedCount > int64_t{header.Capacity} + 1)
    return false;
  if (header.HeaderPos != HeaderPosOf(section.NodeBase)) return false;
  int64_t used = std::min(header.UsedCount, header.Capacity);
  return NodeOffset(section, static_cast<NodeIndex>(used)) + kNodeSize <= file_size;
}

}  // namespace

Engine::Engine() : Files(&RealFileSystem()) {}

Engine::~Engine() {
  if (ExitToken != 0) RemoveExitProcedure(ExitToken);
}

void NoteIoError(Engine& engine, const std::string& message) {
  if (engine.IoFailed) return;
  engine.IoFailed = true;
  engine.IoError = message;
}

void ClearEngineErrors(Engine& engine) {
  engine.IoFailed = false;
  engine.IoError.clear();
  engine.FileDamaged = false;
}

bool OpenDictionary(Engine& engine, const std::string& path, OpenMode mode) {
  engine.DictionaryModified = false;
  if (engine.FileIsOpen) CloseDictionary(engine);

  std::string err;
  std::unique_ptr<File> file = engine.Files->Open(path, mode, &err);
  if (!file) return false;
  int64_t size = 0;
  if (!file->Size(&size, &err)) {
    NoteIoError(engine, err);  // so that the caller can say why
    return false;
  }

  engine.DictionaryFile = std::move(file);
  engine.ReadOnly = mode == OpenMode::ReadOnly;
  engine.OpenPath = path;
  // The identity of the file opened, and the path resolved once, now: a
  // link put in its place later leads nowhere.
  engine.IdentityKnown = engine.DictionaryFile->Identify(&engine.OpenTarget.Identity, &err) &&
                         engine.Files->Resolve(path, &engine.OpenTarget.Path, &err);
  engine.OpenTarget.Tail = DictionaryInterimTail;
  engine.SectionList.clear();
  engine.Index.Stale = true;
  engine.FileIsOpen = true;
  engine.FileSize = size;

  // Walk the chain. A header that the file does not hold whole ends the
  // walk before it, and so does a header beyond the reach of the 32-bit
  // offsets. A Capacity below 1 ends it after the header: no section can
  // be without node 1, a negative one would put the next header inside
  // this one or before it, and with 0 every 86 bytes of a zero-filled
  // region (a preallocated or torn copy, a sparse file) would read as one
  // more section, millions of them in a large file. So the sections kept
  // are those the chain really links, and nothing after the node array of
  // the last of them is ever read.
  int64_t pos = 0;
  for (;;) {
    if (pos + kHeaderSize > size || pos + kHeaderSize > INT32_MAX) {
      engine.FileDamaged = true;
      break;
    }
    HeaderBytes bytes;
    size_t got = 0;
    if (!engine.DictionaryFile->ReadAt(pos, bytes.data(), bytes.size(), &got, &err) ||
        got != bytes.size()) {
      NoteIoError(engine, err.empty() ? "read: short read" : err);
      break;
    }
    Section section;
    section.Header = DecodeHeader(bytes);
    section.NodeBase = static_cast<int32_t>(NodeBaseOf(pos));
    engine.SectionList.push_front(section);

    if (section.Header.Capacity < 1) {
      engine.FileDamaged = true;
      break;
    }
    int64_t array_end = SectionEnd(section.NodeBase, section.Header.Capacity);
    if (!ChainGoesOn(array_end, size)) break;
    pos = array_end;
  }

  if (engine.SectionList.empty()) {
    CloseDictionary(engine);
    return false;
  }
  for (const Section& section : engine.SectionList)
    if (!HeaderIsPlausible(section, size)) engine.FileDamaged = true;
  return true;
}

int64_t ChainEnd(const Engine& engine) {
  if (engine.SectionList.empty()) return 0;
  const Section& last = engine.SectionList.front();
  int64_t end = SectionEnd(last.NodeBase, std::max(last.Header.Capacity, 0));
  return std::min(end, engine.FileSize);
}

int64_t HeaderWritePos(Engine& engine, const Section& section) {
  int64_t found = HeaderPosOf(section.NodeBase);
  if (section.Header.HeaderPos != found) engine.FileDamaged = true;
  return found;
}

void WriteHeader(Engine& engine, const Section& section) {
  HeaderBytes bytes = EncodeHeader(section.Header);
  std::string err;
  if (!engine.DictionaryFile || !engine.DictionaryFile->WriteAt(HeaderWritePos(engine, section),
                                                                bytes.data(), bytes.size(), &err)) {
    NoteIoError(engine, err.empty() ? "write: no dictionary is open" : err);
    return;
  }
  int64_t end = HeaderWritePos(engine, section) + kHeaderSize;
  if (end > engine.FileSize) engine.FileSize = end;
}

void FlushAndClose(Engine& engine) {
  if (engine.DictionaryModified) {
    for (const Section& section : engine.SectionList) WriteHeader(engine, section);
  }
  CloseDictionary(engine);
}

void CloseDictionary(Engine& engine) {
  if (engine.FileIsOpen && engine.DictionaryFile) {
    std::string err;
    if (!engine.DictionaryFile->Close(&err)) NoteIoError(engine, err);
  }
  engine.DictionaryFile.reset();
  engine.FileIsOpen = false;
  engine.SectionList.clear();
  engine.Index.Stale = true;
}

}  // namespace lexidor
