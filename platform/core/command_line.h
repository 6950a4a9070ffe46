// CommandLine: walks argv the way both command-line programs read theirs.
// A long option takes its value after "=" or as the next argument; short
// options may be bundled ("-dk"), and one that takes a value has it right
// after its letter ("-L3") or as the next argument ("-L 3", "-L -3"). "--"
// ends the options; "-" alone is an operand. What each option means, and
// what values it accepts, stays with the program.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tamberlo {

struct OptionSpec {
  char letter;  ///< '\0' for an option with a long name only
  std::string_view name;  ///< the long name without "--"; empty for none
  bool takes_value;
  /// What the program calls the option: tables of several units are joined
  /// into one command line, and each unit knows its own options by id.
  int id = 0;
};

class CommandLine {
 public:
  enum class Item { kOption, kOperand, kEnd, kError };

  CommandLine(int argc, const char* const* argv, std::span<const OptionSpec> options);

  /// Reads the next item. After kOption, Spec(), Written() and Value() tell
  /// it; after kOperand, Value(); after kError, Error() says what is wrong
  /// in one line ("unknown option '-x'", "option '-o' needs a value",
  /// "option '--help' takes no value").
  Item Next();

  const OptionSpec& Spec() const { return *spec_; }
  /// The option as the user wrote it: "-L" or "--levels".
  const std::string& Written() const { return written_; }
  std::string_view Value() const { return value_; }
  const std::string& Error() const { return error_; }

 private:
  Item Long(std::string_view arg);
  Item Short();
  Item Fail(std::string text);

  int argc_;
  const char* const* argv_;
  std::span<const OptionSpec> options_;
  int index_ = 0;  ///< the argument read last
  std::string_view bundle_;  ///< short letters still to read in argv_[index_]
  bool options_done_ = false;
  const OptionSpec* spec_ = nullptr;
  std::string written_;
  std::string_view value_;
  std::string error_;
};

}  // namespace tamberlo
