// The command functions of lexidor-dict (see tools/command.h); each lives in
// its own tools/*_command.cpp.
#pragma once

#include "tools/command.h"

namespace lexidor {

int BuildCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int InfoCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int WordsCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int LookupCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int DumpCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int CheckCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int InsertCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int ResetCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int SpellCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int SaveCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int ImportCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int ExportCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int PipeCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);

}  // namespace lexidor
