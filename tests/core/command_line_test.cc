/*
 * Runs argument lists through CommandLine and compares what it reads with one line of expected
 * text. Items pulls items until the end or the first error and writes them in order, so a row
 * checks kinds, spelling, values and sequence at once.
 */
#include "platform/core/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamberlo {
namespace {

constexpr OptionSpec kOptions[] = {
    {'L', "levels", true}, {'d', "folders-only", false}, {'k', "keep", false},
    {'\0', "help", false}, {'\0', "offset", true},
};

// Every item read, written as "-L=3", "--help", "@operand" or "!error".
std::string Items(std::vector<const char*> args) {
  // Takes the place of argv[0], ahead of the arguments under test; args is a copy, so the row's
  // own list stays unchanged.
  args.insert(args.begin(), "program");
  CommandLine line(static_cast<int>(args.size()), args.data(), kOptions);
  std::string items;
  for (;;) {
    const CommandLine::Item item = line.Next();
    if (item == CommandLine::Item::kEnd) return items;
    if (!items.empty()) items += ' ';
    // An error ends the text but keeps what was read before it: -dx gives -d, then the message.
    if (item == CommandLine::Item::kError) return items + "!" + line.Error();
    if (item == CommandLine::Item::kOperand) {
      items += "@" + std::string(line.Value());
    } else {
      items += line.Written();
      if (line.Spec().takes_value) items += "=" + std::string(line.Value());
    }
  }
}

TEST(CommandLineTest, ReadsOptionsTheWayBothProgramsWriteThem) {
  struct Row {
    std::vector<const char*> args;
    std::string items;
  };
  // A value may look like an option, so -L -3 reads as -L=-3; after -- even --help is an operand.
  const Row rows[] = {
      {{}, ""},
      {{"disc"}, "@disc"},
      {{"-L3", "-L", "-3", "--levels=4", "--levels", "5"}, "-L=3 -L=-3 --levels=4 --levels=5"},
      {{"-dk", "-dL2", "-kL", "7"}, "-d -k -d -L=2 -k -L=7"},
      {{"--levels="}, "--levels="},
      {{"-", "--", "-d", "--help"}, "@- @-d @--help"},
      {{"--offset", "-1,2"}, "--offset=-1,2"},
      {{"-dx"}, "-d !unknown option '-x'"},
      {{"--colour"}, "!unknown option '--colour'"},
      {{"-L"}, "!option '-L' needs a value"},
      {{"-dL"}, "-d !option '-L' needs a value"},
      {{"--levels"}, "!option '--levels' needs a value"},
      {{"--help=yes"}, "!option '--help' takes no value"},
      {{"--"}, ""},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Items(row.args), row.items) << ::testing::PrintToString(row.args);
}

}  // namespace
}  // namespace tamberlo
