/*
 * Turns tamberlo-catalog's argument vector into a CatalogArgs, or into one message saying what is
 * wrong. Run takes it in three stages: Global reads the options in front of the command, the
 * command word is looked up in kCommands, and Command reads the rest against the options that
 * command allows. Option stores a value as soon as it is met, while operands are collected and
 * judged at the end by Operands, once the options are known. The stages share args_, filled in
 * place, so after a failure it may hold part of the command line.
 */
#include "catalog_cli/catalog_args.h"

#include <string_view>

#include "catalog_cli/filter_values.h"
#include "platform/core/command_line.h"
#include "platform/core/translation.h"

namespace tamberlo {

// N_ only marks the text for translation; main passes it through Tr for --help. Nothing ties it to
// the option tables below, so a change there has to be made here as well.
const char kCatalogUsage[] = N_(
    "Usage: tamberlo-catalog [--catalog FILE] COMMAND [OPTION]... [ARGUMENT]...\n"
    "Keeps a catalogue of discs in one SQLite file and searches it offline.\n"
    "\n"
    "  add [--name NAME] FOLDER|IMAGE...  catalogue folders or disc images\n"
    "      --empty          record an empty FOLDER or IMAGE too (refused otherwise)\n"
    "  discs                              one line per disc: number, name, date added,\n"
    "                                     folders, files, bytes (tab-separated)\n"
    "  find [OPTION]... PATTERN           entries whose name holds PATTERN, any letter case\n"
    "      --path           match the whole path inside the disc instead of the name\n"
    "      --glob           PATTERN is a glob over the whole name: * and ?\n"
    "      --regex          PATTERN is a regular expression (RE2: no backreferences)\n"
    "      --disc N         search disc N only\n"
    "      --min-size BYTES, --max-size BYTES   files of that size (suffixes K, M, G)\n"
    "      --newer DATE, --older DATE           modified on or after / before DATE\n"
    "                                           (YYYY-MM-DD, UTC)\n"
    "      --long           size and modification time in front\n"
    "      --limit N        stop after N lines\n"
    "  show [-L N] [-d] [-f] [-R] [-k] [-e EXT]... [--format FORMAT] N\n"
    "                                     disc N's listing, as tamberlo-list writes it\n"
    "      --format FORMAT  text (the default), or json, csv or html: whole names,\n"
    "                       sizes and times\n"
    "  rename N NAME                      call disc N NAME\n"
    "  remove N                           take disc N out of the catalogue\n"
    "  watch [--eject] [--again]          add each disc as it is inserted (UDisks2),\n"
    "                                     one line a disc, until Ctrl+C\n"
    "      --eject          eject each disc once it is added\n"
    "      --again          add a disc already in the catalogue once more\n"
    "\n"
    "      --catalog FILE   the catalogue (default $TAMBERLO_CATALOG, else\n"
    "                       $XDG_DATA_HOME/tamberlo/catalog.sqlite)\n"
    "      --wait SECONDS   give up after waiting SECONDS for another program that\n"
    "                       is writing the catalogue (default: wait, Ctrl+C stops)\n"
    "      --help           show this help and exit\n"
    "      --version        show the program's name and version and exit\n"
    "\n"
    "Exit status: 0 on success; find: 1 when nothing matches; add: 1 when a folder\n"
    "could not be read or the disc not be added; 2 for a bad command line, a\n"
    "missing, unusable or busy catalogue; 130 after SIGINT, 143 after SIGTERM.\n");

namespace {

struct CommandName {
  std::string_view word;
  CatalogCommand command;
};

// The word has to match in full and in this letter case, or the command stays kNone, which Run
// refuses. A new command also needs its case in Operands, which fails for a value it does not
// list.
constexpr CommandName kCommands[] = {
    {"add", CatalogCommand::kAdd},   {"discs", CatalogCommand::kDiscs},
    {"find", CatalogCommand::kFind}, {"show", CatalogCommand::kShow},
    {"rename", CatalogCommand::kRename}, {"remove", CatalogCommand::kRemove},
    {"watch", CatalogCommand::kWatch},
};

// Taken after any command. Global compares these names by hand for the place before it, so an
// option added here is not known there by itself.
constexpr OptionSpec kCommon[] = {{'\0', "catalog", true}, {'\0', "wait", true}, {'\0', "help", false}};

// More than any wait anybody means, and its milliseconds still far from
// overflowing.
constexpr std::int64_t kLongestWait = 1'000'000'000;
constexpr OptionSpec kAddOptions[] = {{'\0', "name", true}, {'\0', "empty", false}};
constexpr OptionSpec kShowOptions[] = {{'\0', "format", true}};
constexpr OptionSpec kWatchOptions[] = {{'\0', "eject", false}, {'\0', "again", false}};
// Each name needs its branch in Option: one without would fall through to ApplyScanOption, which
// serves show's listing options.
constexpr OptionSpec kFindOptions[] = {
    {'\0', "path", false},    {'\0', "glob", false},     {'\0', "regex", false},
    {'\0', "disc", true},     {'\0', "min-size", true},  {'\0', "max-size", true},
    {'\0', "newer", true},    {'\0', "older", true},     {'\0', "long", false},
    {'\0', "limit", true},
};

class Parser {
 public:
  explicit Parser(CatalogArgs& args) : args_(args) {}

  bool Run(int argc, const char* const* argv, std::string& error) {
    const int at = Global(argc, argv, error);
    if (at < 0) return false;
    // Either one ends the parse before a command is required. Global has gone over all the options
    // in front by then, so an unknown one after --help is still an error.
    if (args_.help || args_.version) return true;
    if (at >= argc) return Fail(error, Tr("no command given (add, discs, find, show, rename, remove, watch)"));
    for (const CommandName& name : kCommands)
      if (name.word == argv[at]) args_.command = name.command;
    if (args_.command == CatalogCommand::kNone)
      return Fail(error, Format(Tr("unknown command '%s'"), argv[at]));
    // The command word takes the place of the program name in the shorter argument vector.
    return Command(argc - at, argv + at, error);
  }

 private:
  // Returns false so that a caller can set the message and leave in one statement. Global returns
  // an index, so it drops that false with the comma operator and gives -1.
  static bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
  }

  // The options before the command: the index of the command, or -1.
  int Global(int argc, const char* const* argv, std::string& error) {
    int at = 1;
    // A value in an argument of its own moves at one further. With "--catalog a.db find x", at is
    // 1 for the option, 2 for its value and 3 for find, which ends the loop and is the index
    // returned.
    for (; at < argc; ++at) {
      const std::string_view arg = argv[at];
      if (arg == "--help") {
        args_.help = true;
      } else if (arg == "--version") {
        args_.version = true;
      } else if (arg.starts_with("--catalog=")) {
        args_.catalog = arg.substr(10);
      } else if (arg == "--catalog") {
        if (++at == argc) return Fail(error, Format(Tr("option '%s' needs a value"), "--catalog")), -1;
        args_.catalog = argv[at];
      } else if (arg.starts_with("--wait=")) {
        if (!Wait("--wait", arg.substr(7), error)) return -1;
      } else if (arg == "--wait") {
        if (++at == argc) return Fail(error, Tr("option '--wait' needs a value")), -1;
        if (!Wait("--wait", argv[at], error)) return -1;
      } else if (arg.starts_with('-') && arg != "-") {
        // A lone "-" does not come here and is looked up as a command; "--" does and is refused.
        return Fail(error, Format(Tr("unknown option '%s'"), std::string(arg).c_str())), -1;
      } else {
        break;
      }
    }
    return at;
  }

  bool Command(int argc, const char* const* argv, std::string& error) {
    std::vector<OptionSpec> specs(std::begin(kCommon), std::end(kCommon));
    std::span<const OptionSpec> own;
    if (args_.command == CatalogCommand::kAdd) own = kAddOptions;
    if (args_.command == CatalogCommand::kFind) own = kFindOptions;
    if (args_.command == CatalogCommand::kWatch) own = kWatchOptions;
    if (args_.command == CatalogCommand::kShow) own = ScanOptionSpecs();
    for (const OptionSpec& spec : own) specs.push_back(spec);
    if (args_.command == CatalogCommand::kShow)
      specs.insert(specs.end(), std::begin(kShowOptions), std::end(kShowOptions));
    CommandLine line(argc, argv, specs);
    std::vector<std::string> operands;
    for (;;) {
      const CommandLine::Item item = line.Next();
      if (item == CommandLine::Item::kEnd) break;
      if (item == CommandLine::Item::kError) return Fail(error, line.Error());
      if (item == CommandLine::Item::kOperand) {
        // Operands wait until the last option is read, because add's check of them depends on
        // --name.
        operands.emplace_back(line.Value());
        continue;
      }
      // Assigns and returns true: help ends the parse at once and Operands is not called, so "show
      // --help" passes without a disc number.
      if (line.Spec().name == "help") return args_.help = true;
      if (!Option(line.Spec(), line.Written(), line.Value(), error)) return false;
    }
    return Operands(operands, error);
  }

  // Serves --wait in front of the command and behind it; a later one replaces the earlier value.
  // Zero is accepted and differs from no --wait, which leaves wait_seconds unset.
  bool Wait(const std::string& written, std::string_view value, std::string& error) {
    const std::optional<std::int64_t> seconds = ParseCount(value);
    if (!seconds || *seconds > kLongestWait)
      return Fail(error, Format(Tr("option '%s' needs a number of seconds, not '%s'"), written.c_str(),
                                std::string(value).c_str()));
    args_.wait_seconds = seconds;
    return true;
  }

  bool Option(const OptionSpec& spec, const std::string& written, std::string_view value,
              std::string& error) {
    const std::string_view name = spec.name;
    // The texts given to bad need two %s, filled with the option as written and then its value, in
    // that order.
    const auto bad = [&](const char* what) {
      return Fail(error, Format(what, written.c_str(), std::string(value).c_str()));
    };
    EntryQuery& q = args_.query;
    if (name == "catalog") {
      args_.catalog = std::string(value);
    } else if (name == "wait") {
      return Wait(written, value, error);
    } else if (name == "name") {
      args_.name = std::string(value);
    } else if (name == "empty") {
      args_.record_empty = true;
    } else if (name == "path") {
      q.whole_path = true;
    } else if (name == "glob" || name == "regex") {
      const auto form = name == "glob" ? NamePattern::Form::kGlob : NamePattern::Form::kRegex;
      // kSubstring counts as no choice made yet, so --glob may be repeated and only the other form
      // is refused, whichever came first.
      if (q.form != NamePattern::Form::kSubstring && q.form != form)
        return Fail(error, Tr("options '--glob' and '--regex' exclude each other"));
      q.form = form;
    } else if (name == "format") {
      if (!ParseExportFormat(value, args_.format))
        return Fail(error, Format(Tr("option '--format' takes text, json, csv or html, not '%s'"),
                                  std::string(value).c_str()));
    } else if (name == "eject") {
      args_.eject = true;
    } else if (name == "again") {
      args_.again = true;
    } else if (name == "long") {
      args_.long_format = true;
    } else if (name == "disc") {
      // The assignment is also the test, and it asks whether there is a value, not whether it is
      // zero: "--disc 0" parses.
      if (!(q.disc = ParseCount(value))) return bad(Tr("option '%s' needs a disc number, not '%s'"));
    } else if (name == "limit") {
      if (!(q.limit = ParseCount(value))) return bad(Tr("option '%s' needs a count, not '%s'"));
    } else if (name == "min-size") {
      if (!(q.min_size = ParseByteCount(value)))
        return bad(Tr("option '%s' needs a size in bytes (K, M, G allowed), not '%s'"));
    } else if (name == "max-size") {
      if (!(q.max_size = ParseByteCount(value)))
        return bad(Tr("option '%s' needs a size in bytes (K, M, G allowed), not '%s'"));
    } else if (name == "newer") {
      if (!(q.newer = ParseDate(value))) return bad(Tr("option '%s' needs a date YYYY-MM-DD, not '%s'"));
    } else if (name == "older") {
      // Like --newer, this stores the first second of the day, so by the usage text's "on or
      // after" and "before" the named day falls to --newer and not to --older.
      if (!(q.older = ParseDate(value))) return bad(Tr("option '%s' needs a date YYYY-MM-DD, not '%s'"));
    } else {
      if (!ApplyScanOption(spec, written, value, args_.listing, error)) return false;
      // Every level of 0 or less lists the header alone, as tamberlo-list's
      // do; the walk counts levels down, so it starts from 0, not far below.
      std::int32_t& levels = args_.listing.options.Levels;
      if (levels < 0) levels = 0;
    }
    return true;
  }

  // Sets args_.disc for show, rename and remove. A number past 64 bits is refused like text that
  // is no number; whether the disc exists shows only when the command runs.
  bool DiscNumber(const std::string& text, std::string& error) {
    const std::optional<std::int64_t> number = ParseCount(text);
    if (!number) return Fail(error, Format(Tr("not a disc number: '%s'"), text.c_str()));
    args_.disc = *number;
    return true;
  }

  bool Operands(const std::vector<std::string>& operands, std::string& error) {
    // operands[wanted] is the first one too many, and is read only when there are more than
    // wanted: for "show 3 4" wanted is 1 and the message names 4.
    const auto count = [&](std::size_t wanted, const char* what) {
      if (operands.size() == wanted) return true;
      return Fail(error, operands.size() < wanted
                             ? Format(Tr("missing %s"), what)
                             : Format(Tr("too many arguments: '%s'"), operands[wanted].c_str()));
    };
    switch (args_.command) {
      case CatalogCommand::kAdd:
        if (operands.empty()) return Fail(error, Format(Tr("missing %s"), Tr("FOLDER or IMAGE")));
        // Add hands the same name to AddDisc for each source, so a name goes with a single source.
        if (args_.name && operands.size() > 1) return Fail(error, Tr("option '--name' names one disc only"));
        if (args_.name && args_.name->empty()) return Fail(error, Tr("a disc's NAME cannot be empty"));
        args_.sources = operands;
        return true;
      case CatalogCommand::kDiscs:
      case CatalogCommand::kWatch:
        // The empty text is never shown: no count is below 0, so only the message for too many can
        // come.
        return count(0, "");
      case CatalogCommand::kFind:
        if (!count(1, Tr("PATTERN"))) return false;
        args_.query.pattern = operands[0];
        return true;
      case CatalogCommand::kShow:
      case CatalogCommand::kRemove:
        return count(1, Tr("disc number N")) && DiscNumber(operands[0], error);
      case CatalogCommand::kRename:
        // The count is checked before operands[0] is read. Its message names both operands, even
        // when NAME alone is missing.
        if (!count(2, Tr("disc number N and NAME")) || !DiscNumber(operands[0], error)) return false;
        args_.new_name = operands[1];
        return !args_.new_name.empty() || Fail(error, Tr("a disc's NAME cannot be empty"));
      case CatalogCommand::kNone:
        break;
    }
    return false;
  }

  CatalogArgs& args_;
};

}  // namespace

bool ParseCatalogArgs(int argc, const char* const* argv, CatalogArgs& args, std::string& error) {
  return Parser(args).Run(argc, argv, error);
}

}  // namespace tamberlo
