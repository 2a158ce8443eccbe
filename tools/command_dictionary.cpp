#include "tools/command_dictionary.h"

#include "dict/dictionary.h"
#include "dict/node_store.h"
#include "tools/command.h"
#include "tools/shown_text.h"

namespace lexidor {

bool OpenForCommand(Engine& engine, const std::string& path, OpenMode mode,
                    std::ostream& err) {
  InitEngine(engine);
  if (OpenDictionary(engine, path, mode)) return true;
  // The engine only says that it failed; find out why for the user.
  std::string why;
  if (!engine.Files->Open(path, mode, &why)) {
    CommandError(err, why);
  } else if (engine.IoFailed) {
    CommandError(err, path + ": " + engine.IoError);
  } else {
    CommandError(err, path + ": not a dictionary: it does not hold one whole section header");
  }
  return false;
}

bool OpenInMemoryForCommand(Engine& engine, MemoryFileSystem& memory,
                            const std::string& path, std::ostream& err) {
  // The chain is walked on the file itself, and only the bytes that its
  // sections hold are copied: a sparse or zero-filled tail costs nothing.
  // What the walk found wrong stays noted for the copy.
  if (!OpenForCommand(engine, path, OpenMode::ReadOnly, err)) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(ChainEnd(engine)));
  size_t got = 0;
  std::string why;
  bool read = engine.DictionaryFile->ReadAt(0, bytes.data(), bytes.size(), &got, &why);
  CloseDictionary(engine);
  if (!read) {
    CommandError(err, path + ": " + why);
    return false;
  }
  bytes.resize(got);
  memory.Put(path, std::move(bytes));
  engine.Files = &memory;
  if (!OpenForCommand(engine, path, OpenMode::ReadOnly, err)) return false;
  // Every node is in memory already.
  ReleaseNodeCache(engine);
  return true;
}

namespace {

// Ends a command on a dictionary closed by `close`.
int FinishCommand(Engine& engine, void (*close)(Engine&), int code, std::ostream& err) {
  std::string path = engine.OpenPath;
  close(engine);
  if (engine.IoFailed) return CommandError(err, path + ": " + engine.IoError);
  if (engine.FileDamaged)
    err << "lexidor-dict: warning: " << ShownText(path)
        << ": the file is damaged; what was shown may be incomplete\n";
  return code;
}

}  // namespace

int CloseForCommand(Engine& engine, int code, std::ostream& err) {
  return FinishCommand(engine, CloseDictionary, code, err);
}

int FlushForCommand(Engine& engine, int code, std::ostream& err) {
  return FinishCommand(engine, FlushAndClose, code, err);
}

std::vector<const Section*> SectionsInFileOrder(const Engine& engine) {
  std::vector<const Section*> sections;
  for (auto it = engine.SectionList.rbegin(); it != engine.SectionList.rend(); ++it)
    sections.push_back(&*it);
  return sections;
}

int64_t SectionOffset(const Section& section) {
  return int64_t{section.NodeBase} - (kHeaderSize - 3);
}

}  // namespace lexidor
