#include "tools/command_dictionary.h"

#include "dict/checker.h"
#include "dict/dictionary.h"
#include "dict/node_store.h"
#include "tools/command.h"
#include "tools/shown_text.h"

namespace lexidor {

bool OpenForCommand(Engine& engine, const std::string& path, OpenMode mode, std::ostream& err) {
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

bool OpenInMemoryForCommand(Engine& engine, MemoryFileSystem& memory, const std::string& path,
                            std::ostream& err) {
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

int CloseForCommand(Engine& engine, int code, std::ostream& err) {
  std::string path = engine.OpenPath;
  CloseDictionary(engine);
  if (engine.IoFailed) return CommandError(err, path + ": " + engine.IoError);
  if (engine.FileDamaged)
    err << "lexidor-dict: warning: " << ShownText(path)
        << ": the file is damaged; what was shown may be incomplete\n";
  return code;
}

namespace {

FileSystem* command_files = nullptr;

constexpr char kDamagedRefused[] =
    ": the dictionary is damaged (lexidor-dict check names the fault); it was left as it is";

}  // namespace

FileSystem& CommandFiles() { return command_files ? *command_files : RealFileSystem(); }

void SetCommandFiles(FileSystem* files) { command_files = files; }

bool OpenWorkingCopy(Engine& engine, WorkingCopy& copy, const std::string& path,
                     std::ostream& err) {
  engine.Files = &CommandFiles();
  if (!OpenForCommand(engine, path, OpenMode::ReadOnly, err)) return false;
  // Nothing is written to a damaged file: the engine would change nothing
  // and a command would say it did.
  bool damaged = engine.FileDamaged;
  int64_t size = 0;
  size_t got = 0;
  std::string why;
  bool read = engine.DictionaryFile->Size(&size, &why);
  if (read) {
    copy.Original.resize(static_cast<size_t>(size));
    read =
        engine.DictionaryFile->ReadAt(0, copy.Original.data(), copy.Original.size(), &got, &why) &&
        got == copy.Original.size();
  }
  if (read && engine.IoFailed) {
    read = false;
    why = engine.IoError;
  }
  copy.TargetKnown = engine.IdentityKnown;
  copy.Target = engine.OpenTarget;
  CloseDictionary(engine);
  if (!read) {
    CommandError(err, path + ": " + (why.empty() ? "the file could not be read whole" : why));
    return false;
  }
  if (damaged) {
    CommandError(err, path + kDamagedRefused);
    return false;
  }
  copy.Path = path;
  copy.Memory.Put(path, copy.Original);
  engine.Files = &copy.Memory;
  if (!OpenForCommand(engine, path, OpenMode::ReadWrite, err)) return false;
  ReleaseNodeCache(engine);  // every node is in memory already
  // A file that a kill left half written by an older version reads as
  // sound to the engine; insertion would then lose words without a sign.
  std::vector<Fault> faults = CheckDictionary(engine);
  if (!faults.empty()) {
    CloseDictionary(engine);
    CommandError(err, path + ": the dictionary is damaged (" + FormatFault(faults.front()) +
                          "); it was left as it is");
    return false;
  }
  return true;
}

int ReplaceByWorkingCopy(Engine& engine, WorkingCopy& copy, int code, std::ostream& err) {
  FlushAndClose(engine);
  if (engine.IoFailed) return CommandError(err, copy.Path + ": not changed: " + engine.IoError);
  if (engine.FileDamaged) return CommandError(err, copy.Path + kDamagedRefused);
  const std::vector<uint8_t>& image = *copy.Memory.Get(copy.Path);
  if (image == copy.Original) return code;
  if (!copy.TargetKnown)
    return CommandError(err, copy.Path +
                                 ": not changed: its file could not be told apart "
                                 "from others");
  std::string why;
  switch (CommandFiles().Replace(copy.Target, image, &why)) {
    case ReplaceResult::Replaced: return code;
    case ReplaceResult::Unsynced: return CommandError(err, copy.Path + ": changed, but " + why);
    case ReplaceResult::Changed:
      return CommandError(err, copy.Path + ": not changed: the dictionary changed meanwhile");
    case ReplaceResult::Unchanged: return CommandError(err, copy.Path + ": " + why);
    case ReplaceResult::Damaged:
      return CommandError(err, copy.Path +
                                   ": not changed, and the file could not be put back "
                                   "as it was: it is damaged: " +
                                   why);
  }
  return kExitError;
}

std::vector<const Section*> SectionsInFileOrder(const Engine& engine) {
  std::vector<const Section*> sections;
  for (auto it = engine.SectionList.rbegin(); it != engine.SectionList.rend(); ++it)
    sections.push_back(&*it);
  return sections;
}

int64_t SectionOffset(const Section& section) { return HeaderPosOf(section.NodeBase); }

}  // namespace lexidor
