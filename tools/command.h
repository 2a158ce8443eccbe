// The commands of lexidor-dict: one function each, found by name in one
// table. A command takes its arguments (without the program and command
// names) and two streams, and returns the exit code, so that a test runs it
// like the program does.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace lexidor {

constexpr int kExitOk = 0;
constexpr int kExitNo = 1;     // a question answered no (a word absent)
constexpr int kExitError = 2;  // bad arguments, a file that cannot be used
// Returned by a command for arguments it cannot use, after saying why; the
// dispatcher adds the command's usage line and exits with kExitError.
constexpr int kExitUsage = -1;

using CommandArgs = std::vector<std::string>;
using CommandFunction = int (*)(const CommandArgs& args, std::ostream& out, std::ostream& err);

struct Command {
  std::string_view Name;
  std::string_view Usage;    // the arguments, as "lexidor-dict NAME" is followed
  std::string_view Summary;  // what it does, in one line
  CommandFunction Run;
};

// Every command, in the order the usage text lists them.
const std::vector<Command>& Commands();

// Runs the command named by args[0] with the rest; the whole program.
int RunLexidorDict(const CommandArgs& args, std::ostream& out, std::ostream& err);

// Writes "lexidor-dict: message" to err and returns kExitError.
int CommandError(std::ostream& err, const std::string& message);

// A command's arguments read in order: one that begins with a dash is an
// option (a lone "-", standard input, is a name), until "--", which ends
// the options and makes every argument after it a name, so that a file
// named "-x" can be given as "-- -x".
enum class ArgumentKind { Option, Name, EndOfOptions };
struct ArgumentReader {
  bool OptionsEnded = false;
};
ArgumentKind ReadArgument(ArgumentReader& reader, const std::string& arg);

}  // namespace lexidor
